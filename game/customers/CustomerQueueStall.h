#pragma once

#include "game/customers/CustomerRequestHandler.h"
#include "game/customers/IACustomer.h"
#include "game/customers/ICustomerStall.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace tg
{

class AIHelper;
class CashCounter;
class PlayerStackManager;

/// What every stall with a queue of customers shares: spawning a customer with a request from the
/// request table at its entry point, lining customers up on the queue points, moving the queue up
/// when the front one is served or gone, and the helper-facing queries. How items reach the front
/// customer is each stall's own.
///
/// Customers leave by themselves: the queue holds them by Ref and forgets one that is gone or
/// inactive. They come from a pool per template: one that reaches the exit is deactivated and sent
/// again later, so a busy stall makes no new objects once it has made as many as are about at once.
class CustomerQueueStall : public ICustomerStall
{
public:
    WoodFinder* GetWoodFinder() const override;
    int32_t GetMoneyMultiplier() const override { return m_MoneyValueMultiplier; }
    IACustomer* GetFirstCustomer() const override;
    bool HasCustomerAvailable() const override { return GetFirstCustomer() != nullptr; }
    bool IsCustomerWaiting() const override;
    tl::Transform* GetHelperStopPoint() const override { return m_helperStopPoint.Get(); }
    HelperType GetHelperType() const override { return m_HelperType; }

    /// Spawns one customer when the queue has room.
    void CheckForCustomerSpawn();
    void Customer_OnServed(IACustomer& customer);

    /// Customers the queue may hold now; never more than the stall has queue points.
    virtual int32_t QueueLimit() const { return static_cast<int32_t>(m_QueueArrangements.size()); }
    int QueuedCustomers() const { return static_cast<int>(m_CustomersInQueue.size()); }

    void OnCreate() override;
    /// Removes the customers waiting in the pools; those about remove themselves at the exit.
    void OnDestroy() override;

    std::vector<tl::Ref<tl::Transform>> m_QueueArrangements;
    std::vector<tl::Ref<IACustomer>> m_CustomerTemplates;
    tl::Ref<tl::Transform> m_EntryPoint;
    tl::Ref<tl::Transform> m_ExitPoint;
    tl::Ref<CashCounter> m_CashCounter;
    tl::Ref<tl::Transform> m_helperStopPoint;
    RequestType m_RequestType = RequestType::WOOD;
    tl::Vector2 m_CustomerRandomtTime{3.0f, 7.0f}; ///< Seconds between spawns: drawn in this range.
    bool m_HasHelperAvailable = false; ///< Creates its own helper before its first frame.
    tl::Ref<AIHelper> m_HelperTemplate;
    tl::Ref<tl::Transform> m_HelperSpawnPoint;
    int32_t m_MoneyValueMultiplier = 1;
    tl::Ref<WoodFinder> m_AttachedWoodFinder;
    tl::Ref<CustomerRequestHandler> m_CustomerRequestHandler;
    HelperType m_HelperType = HelperType::Helper_1;
    int32_t m_QueueArrangementCounter = 0;
    bool m_IsPlayerAvailable = false;
    float m_Timer = 0.0f; ///< Seconds counted towards the next hand-over.
    float m_CustomerSpawnTimer = 0.0f;
    float m_SpawnTimeSelector = 0.0f;
    std::vector<tl::Ref<IACustomer>> m_CustomersInQueue;
    tl::Ref<PlayerStackManager> m_PlayerStackManager;

protected:
    /// Seconds after start-up of the first spawn check.
    static constexpr float kFirstSpawnDelay = 0.5f;

    /// Takes the player's stack, draws the first spawn interval and schedules the first spawn check.
    void StartQueue();
    float DrawSpawnInterval() const;
    /// Forgets customers that are gone and moves the rest up; true when any was gone.
    bool ForgetGoneCustomers();

private:
    void SpawnCustomer();
    void Rearrange();
    /// A customer of template `index` from its pool, inactive, or null.
    IACustomer* TakeFromPool(size_t index);

    std::vector<tl::ObjectPool<IACustomer>> m_CustomerPools; ///< One per template, filled as needed.
};

} // namespace tg
