#pragma once

#include "game/helpers/HelperType.h"
#include "game/player/IStackableItem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace tl
{
class Animator;
class NavMeshAgent;
} // namespace tl

namespace tg
{

class CustomerStallManager;
class GetUpgrades;
class IACustomer;
class ICustomerStall;
class WoodFinder;

/// What every helper has: its stall and helper slot (speed and capacity are the slot's upgrades), the
/// pile on its head, the request bubble and the walk. The helpers' state machines are built on it.
///
/// Customers, the target log and the carried items are held by Ref: a customer that left, or a log
/// someone else took, is noticed and the helper goes on with the next.
class HelperWorker : public tl::Behaviour
{
public:
    /// Seconds an idle helper waits before it looks for wood.
    static constexpr float kIdleSeconds = 0.5f;
    /// Seconds between two looks for a waiting customer.
    static constexpr float kWaitingSeconds = 0.2f;
    /// Walking speed added per speed level, in units per second.
    static constexpr float kSpeedPerLevel = 0.75f;
    /// Scale of a log on the helper's head.
    static constexpr float kCarriedScale = 0.7f;
    /// Height above its slot a log rises to on its way onto the head.
    static constexpr float kPileRise = 4.0f;
    /// Seconds of a log's flight onto the head, and of its turn to the slot's angles.
    static constexpr float kPileFlightSeconds = 0.3f;
    static constexpr float kPileTurnSeconds = 0.2f;

    tl::Animator* GetAnimator() const { return m_Animator.Get(); }
    IStackableItem* GetTargetWood() const { return m_TargetWood.Get(); }
    /// The stall served; null before binding. Use it at once.
    ICustomerStall* GetCustomerStall() const;
    /// The stall's front customer this helper last set off to serve; null when none or gone.
    IACustomer* GetAssignedCustomer() const { return m_AssignedCustomer.Get(); }
    int GetMaxCapacity() const { return m_MaxCapacity; }
    /// Logs on the head now.
    int CarriedCount() const;
    bool IsBubbleShown() const;

    /// Binds the helper to `stall`: takes its helper type and applies that slot's speed and capacity
    /// levels, now and at every upgrade of the slot. A helper may be bound again (to another stall);
    /// it listens to the upgrades once.
    void AssigneSpecificStall(ICustomerStall& stall);
    void AssignWoodFinder(WoodFinder& woodFinder);

    /// Walks to `position`, un-stopping the agent first. A walk the agent refuses (off the surface)
    /// is asked for again every frame while the helper is on its way.
    void SetDestination(const tl::Vector3& position);
    void StopAIAgent();
    void SetAgentStoppingDistance(float distance);
    void SetAgentStatus(bool enabled);
    /// Walking: the path is pending, or the agent has not arrived. A path dropped while the surface
    /// is rebuilt is not an arrival.
    bool IsAgentMoving() const;

    // Entry actions shared by the helpers' state records.
    void ResetTimer() { m_Timer = 0.0f; }
    void SetRun(bool running);
    void ShowBubble();
    void HideBubble();
    /// Walks to the target log's x and z, at the helper's own height.
    void MoveToTargetWood();
    /// Walks to the stall's helper stop point.
    void MoveToStall();

    void UpdateMaxCapacity(HelperType helperType);
    void UpdateMaxSpeed(HelperType helperType);

    void OnStart() override;

    tl::Ref<tl::NavMeshAgent> m_AIAgent;
    tl::Ref<tl::Animator> m_Animator;
    int32_t m_StartingCapacity = 2;                     ///< Logs before upgrades.
    int32_t m_MaxCapacity = 0;                          ///< Logs now: start + level, at most the slots.
    float m_StartingSpeed = 3.0f;                       ///< Units per second before upgrades.
    tl::Ref<tl::Transform> m_Parent;                    ///< On the head: carried logs hang here.
    std::vector<tl::Ref<tl::Transform>> m_Arrangements; ///< Under m_Parent: slot i holds the i-th log.
    bool m_IsAssignedToStallHelper = false;             ///< False: never looks for a customer.
    tl::Ref<tl::Transform> m_BlobHolder;                ///< The request bubble.
    HelperType m_HelperType = HelperType::Helper_1;     ///< Taken from the stall.
    float m_CurrentSpeed = 0.0f;                        ///< Declared; the agent's speed is the one used.
    float m_Timer = 0.0f;                               ///< Seconds; the idle and the waiting timer.
    int32_t m_ArrangementCounter = 0;                   ///< The next free slot.
    bool IsAvailable = true;                            ///< For the roster; the helper does not read it.
    std::vector<tl::Ref<IStackableItem>> m_StackWood;   ///< Carried logs, in pick-up order.
    tl::Ref<ICustomerStall> m_AssignedCustomerStall;
    tl::Ref<IACustomer> m_AssignedCustomer;
    tl::Ref<WoodFinder> m_WoodFinder;
    tl::Ref<IStackableItem> m_TargetWood;
    tl::Ref<CustomerStallManager> m_CustomerStallManager; ///< Taken before the first frame.
    tl::Ref<GetUpgrades> m_GetUpgrades;

protected:
    /// How a hand-over ended: items left and the customer served or gone, or nothing left.
    enum class HandOverEnd
    {
        Waiting,
        Idle,
    };
    /// What a look for a customer found.
    enum class CustomerLook
    {
        NothingCarried,
        NoCustomer,
        Found,
    };

    /// Takes the target log onto the head: out of the finder, out of physics. False when it is gone.
    bool TakeTargetWood();
    /// Puts `item` on the next slot of the head and keeps it in m_StackWood.
    void PileOntoHead(IStackableItem& item);
    /// Hands the last-picked items to the assigned customer while it needs them.
    HandOverEnd HandOverToCustomer();
    /// The customer assigned is still the stall's front one and wants more. Customers are pooled: one
    /// that left may be back in its pool, or in the queue again, under the same reference.
    bool AssignedCustomerStillTheFront() const;
    /// Called for each item a customer took from this helper.
    virtual void OnHandedOver() {}
    /// Takes the stall's front customer as the assigned one; `mustWait`: only once it stands waiting.
    CustomerLook LookForCustomerAtStall(bool mustWait);
    /// Forgets carried items that are gone.
    void DropGoneLogs();
    /// On the way to a walk's end: asks again for a refused walk; true once arrived.
    bool Arrived();
    void SetCarrying(bool carrying);
    /// Counts `dt` into m_Timer; true, with the timer reset, once it reaches `seconds`.
    bool TimerReached(float seconds);

private:
    void RetryRefusedDestination();
    void FlyOntoHead(IStackableItem& item, const tl::Transform& slot);

    tl::Vector3 m_Destination;
    bool m_DestinationRefused = false;
    bool m_ListensToUpgrades = false;
    bool m_WarnedShortOfSlots = false;
};

} // namespace tg
