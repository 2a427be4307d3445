#pragma once

#include "game/customers/CustomerRequestHandler.h"
#include "game/customers/IACustomer.h"
#include "game/customers/ICustomerStall.h"
#include "game/player/StandTimer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace tg
{

class CashCounter;
class PlayerStackManager;

/// A stall where customers queue: it spawns them at random intervals at its entry point, lines them
/// up on its queue points, and while the player stands in its zone hands the front customer one
/// matching item from the player's stack every 0.05 s. A served customer leaves the queue for the
/// stall's cash counter and the customers behind it move up.
///
/// The queue never holds more customers than the stall has queue points, whatever
/// m_MaxAllowedInQueue says. Customers leave by themselves: the queue holds them by Ref and forgets
/// one that is gone or inactive.
///
/// Customers come from a pool per template: one that reaches the exit is deactivated and sent again
/// later, so a busy stall makes no new objects once it has made as many as are about at once.
class CustomerStall : public ICustomerStall
{
public:
    /// Seconds between two hand-overs while the player stands in the zone.
    static constexpr float kHandOverInterval = 0.05f;
    /// Seconds after start-up of the first spawn check.
    static constexpr float kFirstSpawnDelay = 0.5f;
    /// Seconds between spawns during the timed sale.
    static constexpr float kSaleSpawnInterval = 0.5f;
    /// Queue limits of the normal mode and of the timed sale.
    static constexpr int32_t kNormalQueue = 1;
    static constexpr int32_t kSaleQueue = 3;

    void BeginZoneInteraction() override { StartPlayerCheck(); }
    void EndZoneInteraction() override { StopPlayerCheck(); }
    WoodFinder* GetWoodFinder() const override;
    int32_t GetMoneyMultiplier() const override { return m_MoneyValueMultiplier; }
    IACustomer* GetFirstCustomer() const override;
    bool HasCustomerAvailable() const override { return GetFirstCustomer() != nullptr; }
    bool IsCustomerWaiting() const override;
    tl::Transform* GetHelperStopPoint() const override { return m_helperStopPoint.Get(); }
    HelperType GetHelperType() const override { return m_HelperType; }

    /// The player stepped into the zone: the first item passes 0.05 s later.
    void StartPlayerCheck();
    void StopPlayerCheck();
    /// Spawns one customer when the queue has room.
    void CheckForCustomerSpawn();
    /// The timed sale: up to 3 customers, one every 0.5 s.
    void UpgradeMaxAllowedPeople();
    void ResetMaxAllowedPeople();
    void Customer_OnServed(IACustomer& customer);

    /// Customers the queue may hold now: m_MaxAllowedInQueue, at most one per queue point.
    int32_t QueueLimit() const;
    int QueuedCustomers() const { return static_cast<int>(m_CustomersInQueue.size()); }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    /// Removes the customers waiting in the pools; those about remove themselves at the exit.
    void OnDestroy() override;

    std::vector<tl::Ref<tl::Transform>> m_QueueArrangements;
    std::vector<tl::Ref<IACustomer>> m_CustomerTemplates;
    tl::Ref<tl::Transform> m_EntryPoint;
    tl::Ref<tl::Transform> m_ExitPoint;
    tl::Ref<CashCounter> m_CashCounter;
    tl::Ref<tl::Transform> m_helperStopPoint;
    RequestType m_RequestType = RequestType::WOOD;
    tl::Vector2 m_CustomerRandomtTime{3.0f, 7.0f};
    bool m_HasHelperAvailable = false;
    /// The stall's own helpers come with the helper work; until then these stay unread.
    tl::Ref<tl::GameObject> m_HelperTemplate;
    tl::Ref<tl::Transform> m_HelperSpawnPoint;
    int32_t m_MoneyValueMultiplier = 1;
    tl::Ref<WoodFinder> m_AttachedWoodFinder;
    tl::Ref<CustomerRequestHandler> m_CustomerRequestHandler;
    HelperType m_HelperType = HelperType::Helper_1;
    bool m_IsConvertorMachineStall = false;
    tl::Ref<tl::GameObject> m_AIHelperConvertor;
    tl::Ref<tl::GameObject> m_ConvertorMachine;
    int32_t m_MaxAllowedInQueue = kNormalQueue;
    int32_t m_QueueArrangementCounter = 0;
    bool m_IsPlayerAvailable = false;
    bool m_IsBlackFridaySale = false;
    float m_Timer = 0.0f; ///< Seconds counted towards the next hand-over.
    float m_CustomerSpawnTimer = 0.0f;
    float m_SpawnTimeSelector = 0.0f;
    std::vector<tl::Ref<IACustomer>> m_CustomersInQueue;
    tl::Ref<PlayerStackManager> m_PlayerStackManager;

private:
    void SpawnCustomer();
    void AdvanceHandOver(float dt);
    void HandOver();
    float DrawSpawnInterval() const;
    /// Forgets customers that are gone and moves the rest up; true when any was gone.
    bool ForgetGoneCustomers();
    void Rearrange();

    /// A customer of template `index` from its pool, inactive, or null.
    IACustomer* TakeFromPool(size_t index);

    StandTimer m_HandOverTimer;
    std::vector<tl::ObjectPool<IACustomer>> m_CustomerPools; ///< One per template, filled as needed.
};

} // namespace tg
