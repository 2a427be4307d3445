#pragma once

#include "game/customers/IACustomer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace tg
{

/// A stand-alone spawner of customers without requests: it makes one at the entry point at random
/// intervals while fewer than m_MaxQueueCapacity of its own are about. Its customers get no request,
/// queue point or counter, and stay where they appear.
class CustomerSpawner : public tl::Behaviour
{
public:
    /// Makes one customer now and draws the next interval.
    void SpawnCustomer();
    /// Only its own customers free a place: a customer served at some stall is none of its business.
    void Customer_OnServed(IACustomer& customer);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    std::vector<tl::Ref<IACustomer>> m_CustomerTemplates;
    tl::Ref<tl::Transform> m_EntryPoint;
    tl::Ref<tl::Transform> m_ExitPoint;
    tl::Vector2 m_RandomSpawnTime{3.0f, 7.0f};
    int32_t m_MaxQueueCapacity = 1;
    int32_t m_CustomersInQueue = 0;
    float m_TimeToSpawnNextCustomer = 0.0f;
    float m_Timer = 0.0f;
    bool m_CanSpawn = false;
    std::vector<tl::Ref<IACustomer>> m_CustomersWaitingList;
};

} // namespace tg
