#pragma once

#include "game/helpers/HelperState.h"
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
class HelperStates;
class IACustomer;
class ICustomerStall;
class WoodFinder;

/// A worker that serves one stall on its own: it walks to the loose wood closest to it, piles logs
/// on its head up to its capacity, walks to its stall's helper stop point and hands them to the
/// front customer. With no loose wood left it shows its request bubble. Its speed and capacity are
/// its helper slot's upgrades. The state record and the entry actions are its HelperStates.
///
/// Customers, the target log and the carried logs are held by Ref: a customer that left, or a log
/// someone else took, is noticed and the helper goes on with the next.
class AIHelper : public tl::Behaviour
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

    // The entry actions of HelperStates.
    void ResetTimer() { m_Timer = 0.0f; }
    void SetRun(bool running);
    void ShowBubble();
    void HideBubble();
    /// Walks to the target log's x and z, at the helper's own height.
    void MoveToTargetWood();
    /// Walks to the stall's helper stop point.
    void MoveToStall();
    /// Takes the target log onto the head, then idles (or waits for a customer when full).
    void PickUpTargetWood();
    /// Hands the last-picked logs to the assigned customer while it needs them.
    void GiveWoodToCustomer();

    void UpdateMaxCapacity(HelperType helperType);
    void UpdateMaxSpeed(HelperType helperType);

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<tl::NavMeshAgent> m_AIAgent;
    tl::Ref<tl::Animator> m_Animator;
    tl::Ref<HelperStates> m_StateManager;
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

private:
    HelperState CurrentState() const;
    void ChangeState(HelperState state);
    /// From IDLE: sets off for the closest log, or waits for a customer when full or out of wood.
    void LookForWood();
    /// From WAITING_FOR_STALL: sets off to the stall once its front customer waits.
    void LookForCustomer();
    /// Forgets carried logs that are gone.
    void DropGoneLogs();
    /// The customer assigned is still the one to serve: the stall's front customer, waiting there
    /// and wanting more. Customers are pooled: one that left may be back in the queue, or back in
    /// its pool, under the same reference.
    bool AssignedCustomerStillWaiting() const;
    void RetryRefusedDestination();
    void FlyOntoHead(IStackableItem& item, const tl::Transform& slot);
    void SetCarrying(bool carrying);
    /// Counts `dt` into m_Timer; true, with the timer reset, once it reaches `seconds`.
    bool TimerReached(float seconds);

    tl::Vector3 m_Destination;
    bool m_DestinationRefused = false;
    bool m_ListensToUpgrades = false;
    bool m_WarnedShortOfSlots = false;
};

} // namespace tg
