/*
 * Supplies what both kinds of helper share: walking, the pile on the head, the request bubble, the
 * timer, and finding and serving the stall's customer. The derived helpers decide when to act; the
 * methods here do one step and report the result. A stall has to be assigned before upgrades take
 * effect, since that sets the helper type and subscribes to the events. m_StackWood holds the
 * items in pick-up order and m_ArrangementCounter the next free slot, so the two must change
 * together.
 */
#include "game/helpers/HelperWorker.h"

#include "game/customers/CustomerStallManager.h"
#include "game/customers/IACustomer.h"
#include "game/customers/ICustomerStall.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace tg
{

namespace
{
// These names and the layer index have to match the helper's animator.
constexpr const char* kHelperRun = "Run";
constexpr const char* kHelperCarry = "Carry";
constexpr const char* kHelperAsk = "Ask";
constexpr int kHelperCarryLayer = 1;
// Frame times are float sums: thirty frames of 1/60 s may fall a hair short of 0.5 s.
constexpr float kHelperTimerTolerance = 1e-5f;
} // namespace

ICustomerStall* HelperWorker::GetCustomerStall() const
{
    return m_AssignedCustomerStall.Get();
}

// Counts just the items that still exist, so the result can be below m_StackWood.size() until
// DropGoneLogs runs.
int HelperWorker::CarriedCount() const
{
    return static_cast<int>(std::count_if(m_StackWood.begin(), m_StackWood.end(),
                                          [](const tl::Ref<IStackableItem>& item)
                                          { return static_cast<bool>(item); }));
}

// A missing holder counts as hidden, which lets HideBubble dereference it after this check.
bool HelperWorker::IsBubbleShown() const
{
    return m_BlobHolder && m_BlobHolder->GetGameObject().ActiveSelf();
}

void HelperWorker::AssigneSpecificStall(ICustomerStall& stall)
{
    m_AssignedCustomerStall = &stall;
    m_GetUpgrades = GetUpgrades::Instance;
    // Set before the two updates below, because they ignore calls for another helper type.
    m_HelperType = stall.GetHelperType();
    // The flag keeps a second stall assignment from subscribing twice.
    if (m_GetUpgrades && !m_ListensToUpgrades)
    {
        // Muted while the helper is disabled, gone with it.
        Listen(m_GetUpgrades->OnHelperUpgradeCapacityEvent, &HelperWorker::UpdateMaxCapacity);
        Listen(m_GetUpgrades->OnHelperUpgradeSpeedEvent, &HelperWorker::UpdateMaxSpeed);
        m_ListensToUpgrades = true;
    }
    // The events report later upgrades; these direct calls apply the levels already reached.
    UpdateMaxCapacity(m_HelperType);
    UpdateMaxSpeed(m_HelperType);
}

void HelperWorker::AssignWoodFinder(WoodFinder& woodFinder)
{
    m_WoodFinder = &woodFinder;
}

// Example: a starting capacity of 2 at level 3 wants 5, but with 4 slots the helper carries 4 and
// the warning is logged once.
void HelperWorker::UpdateMaxCapacity(HelperType helperType)
{
    if (helperType != m_HelperType || !m_GetUpgrades)
        return;
    const int wanted = m_StartingCapacity + m_GetUpgrades->GetHelperCapacityLevel(m_HelperType);
    const int slots = static_cast<int>(m_Arrangements.size());
    // A log past the last slot would have nowhere on the head to go.
    m_MaxCapacity = std::min(wanted, slots);
    if (wanted > slots && !m_WarnedShortOfSlots)
    {
        tl::Log::Warning("Helper on ", GetGameObject().GetName(), ": capacity ", wanted, " but only ",
                         slots, " m_Arrangements; carries ", slots);
        m_WarnedShortOfSlots = true;
    }
}

// The speed is worked out from the starting speed each time, so repeated events do not add up.
void HelperWorker::UpdateMaxSpeed(HelperType helperType)
{
    if (helperType != m_HelperType || !m_GetUpgrades || !m_AIAgent)
        return;
    m_AIAgent->SetSpeed(m_StartingSpeed +
                        kSpeedPerLevel *
                            static_cast<float>(m_GetUpgrades->GetHelperSpeedLevel(m_HelperType)));
}

// Wakes a stopped agent, then remembers the target so that a refused walk can be asked for again.
// Only the first of several refusals in a row is logged.
void HelperWorker::SetDestination(const tl::Vector3& position)
{
    if (!m_AIAgent)
        return;
    if (m_AIAgent->IsStopped())
        m_AIAgent->SetStopped(false);
    m_Destination = position;
    const bool refusedBefore = m_DestinationRefused;
    m_DestinationRefused = !m_AIAgent->SetDestination(position);
    if (m_DestinationRefused && !refusedBefore)
        tl::Log::Warning("Helper on ", GetGameObject().GetName(), ": cannot walk to (", position.x, ", ",
                         position.z, ") now; asks again every frame");
}

void HelperWorker::RetryRefusedDestination()
{
    // Off the surface (while it is rebuilt, say) the agent refuses a walk and would never arrive.
    if (m_DestinationRefused && m_AIAgent)
        m_DestinationRefused = !m_AIAgent->SetDestination(m_Destination);
}

void HelperWorker::StopAIAgent()
{
    // Otherwise the next Arrived call could ask again for the walk that was just given up.
    m_DestinationRefused = false;
    if (m_AIAgent)
        m_AIAgent->SetStopped(true);
}

void HelperWorker::SetAgentStoppingDistance(float distance)
{
    if (m_AIAgent)
        m_AIAgent->SetStoppingDistance(distance);
}

void HelperWorker::SetAgentStatus(bool enabled)
{
    if (m_AIAgent)
        m_AIAgent->SetEnabled(enabled);
}

// Without an agent this is false, so Arrived reports true at once.
bool HelperWorker::IsAgentMoving() const
{
    return m_AIAgent && !m_AIAgent->HasArrived();
}

void HelperWorker::SetRun(bool running)
{
    if (m_Animator)
        m_Animator->SetBool(kHelperRun, running);
}

void HelperWorker::ShowBubble()
{
    // With the bubble already shown the animator is left alone, so repeated calls while there is
    // no wood are harmless.
    if (!m_BlobHolder || IsBubbleShown())
        return;
    m_BlobHolder->GetGameObject().SetActive(true);
    if (m_Animator)
        m_Animator->SetBool(kHelperAsk, true);
}

void HelperWorker::HideBubble()
{
    if (!IsBubbleShown())
        return;
    m_BlobHolder->GetGameObject().SetActive(false);
    if (m_Animator)
        m_Animator->SetBool(kHelperAsk, false);
}

void HelperWorker::MoveToTargetWood()
{
    if (!m_TargetWood)
        return;
    const tl::Vector3 wood = m_TargetWood->GetTransform().GetPosition();
    // Takes x and z from the log but keeps the helper's own height: a log at (3, 0.2, 5) and a
    // helper at height 1 give (3, 1, 5).
    SetDestination({wood.x, GetTransform().GetPosition().y, wood.z});
}

void HelperWorker::MoveToStall()
{
    const tl::Transform* stop =
        m_AssignedCustomerStall ? m_AssignedCustomerStall->GetHelperStopPoint() : nullptr;
    if (stop == nullptr)
    {
        tl::Log::Error("Helper on ", GetGameObject().GetName(), ": no ",
                       m_AssignedCustomerStall ? "helper stop point" : "stall", " to walk to");
        // No destination is set, so an earlier one stays in force.
        return;
    }
    SetDestination(stop->GetPosition());
}

// Adds this frame's time, so call it at most once per frame. Time beyond the limit is dropped:
// with a limit of 0.5 s, 0.48 plus a frame of 0.05 gives 0.53, which returns true and restarts at
// 0, not 0.03.
bool HelperWorker::TimerReached(float seconds)
{
    m_Timer += tl::Time::DeltaTime();
    if (m_Timer + kHelperTimerTolerance < seconds)
        return false;
    m_Timer = 0.0f;
    return true;
}

void HelperWorker::OnStart()
{
    m_CustomerStallManager = CustomerStallManager::Instance;
}

// The retry comes first: a refused walk leaves the agent without a path to this target, and it
// could pass for arrived.
bool HelperWorker::Arrived()
{
    RetryRefusedDestination();
    return !IsAgentMoving();
}

// The log may have been taken or have vanished during the walk; then nothing changes and the
// result is false. On success m_TargetWood stays set, and the derived helper's OnUpdate clears it.
bool HelperWorker::TakeTargetWood()
{
    if (!m_TargetWood || !m_TargetWood->AvailableForPickup())
        return false;
    IStackableItem& item = *m_TargetWood;
    item.PickedByHelper();
    // Takes the log out of the stash so that the finder no longer offers it.
    if (m_WoodFinder)
        m_WoodFinder->RemoveItemFromStash(item);
    PileOntoHead(item);
    return true;
}

// The counter names the slot before it is raised, so the first item goes to slot 0 and the third
// to slot 2. An item without a usable slot still joins the pile and is counted; it just does not
// fly to the head.
void HelperWorker::PileOntoHead(IStackableItem& item)
{
    m_StackWood.emplace_back(&item);
    SetCarrying(true);
    const size_t slot = static_cast<size_t>(m_ArrangementCounter);
    if (slot < m_Arrangements.size() && m_Arrangements[slot])
        FlyOntoHead(item, *m_Arrangements[slot]);
    else
        tl::Log::Error("Helper on ", GetGameObject().GetName(), ": no arrangement slot ", slot,
                       " for a carried item");
    ++m_ArrangementCounter;
}

// The customer was chosen before the walk. By arrival it may be gone, no longer first in the
// queue, or already have all it needs.
bool HelperWorker::AssignedCustomerStillTheFront() const
{
    return m_AssignedCustomer && m_AssignedCustomerStall &&
           m_AssignedCustomer.Get() == m_AssignedCustomerStall->GetFirstCustomer() &&
           m_AssignedCustomer->RequiresMoreWood();
}

// Gives items from the top until the pile or the customer's need runs out. With 4 logs and a
// customer satisfied after 3, one log is left and the result is Waiting. If the fourth log is also
// taken, the pile is empty and the result is Idle.
HelperWorker::HandOverEnd HelperWorker::HandOverToCustomer()
{
    if (!AssignedCustomerStillTheFront())
        return HandOverEnd::Waiting;
    DropGoneLogs();
    while (!m_StackWood.empty())
    {
        IStackableItem& item = *m_StackWood.back();
        m_StackWood.pop_back();
        m_ArrangementCounter = std::max(m_ArrangementCounter - 1, 0);
        // An item still flying onto the head would fight the customer's flight to its pile.
        tl::Tweens::Kill(item.GetTransform());
        m_AssignedCustomer->TakeWoodFromHelper(item);
        OnHandedOver();
        // The next round dereferences back(), so entries whose item is gone must be removed first.
        DropGoneLogs();
        // Tested before the customer's need, so that a last log which also satisfies the customer
        // ends as Idle and the carry pose is switched off.
        if (m_StackWood.empty())
            break;
        if (!m_AssignedCustomer || !m_AssignedCustomer->RequiresMoreWood())
            return HandOverEnd::Waiting;
    }
    SetCarrying(false);
    return HandOverEnd::Idle;
}

// Records the front customer for HandOverToCustomer, which checks it again on arrival. With
// mustWait set, a customer still on its way to the queue point gives NoCustomer, and the caller
// asks again after its next waiting time.
HelperWorker::CustomerLook HelperWorker::LookForCustomerAtStall(bool mustWait)
{
    DropGoneLogs();
    if (CarriedCount() == 0)
        return CustomerLook::NothingCarried;
    if (!m_AssignedCustomerStall || !m_AssignedCustomerStall->HasCustomerAvailable())
        return CustomerLook::NoCustomer;
    m_AssignedCustomer = m_AssignedCustomerStall->GetFirstCustomer();
    if (m_AssignedCustomer && (!mustWait || m_AssignedCustomerStall->IsCustomerWaiting()))
        return CustomerLook::Found;
    return CustomerLook::NoCustomer;
}

// Flies the item to a point above its slot and then down into it, while it turns to the slot's
// angles.
void HelperWorker::FlyOntoHead(IStackableItem& item, const tl::Transform& slot)
{
    tl::Transform& carried = item.GetTransform();
    // Parented before the path is built, because the start and target are local positions. Without
    // m_Parent the helper's own transform takes its place.
    carried.SetParent(m_Parent ? m_Parent.Get() : &GetTransform(), true);
    carried.SetLocalScale(tl::Vector3::One() * kCarriedScale);
    const tl::Vector3 target = slot.GetLocalPosition();
    tl::Tweens::LocalPath(carried,
                          {carried.GetLocalPosition(), target + tl::Vector3::Up() * kPileRise, target},
                          kPileFlightSeconds, tl::PathType::Linear, 10)
        .SetEase(tl::Ease::InOutSine);
    tl::Tweens::LocalRotate(carried, slot.GetLocalEulerAngles(), kPileTurnSeconds)
        .SetEase(tl::Ease::InOutSine);
}

// Removes entries whose item no longer exists and keeps the order of the rest, so back() remains
// the last one picked. The counter is cut to the pile's size: with 4 entries and the top one gone
// it falls from 4 to 3.
void HelperWorker::DropGoneLogs()
{
    std::erase_if(m_StackWood, [](const tl::Ref<IStackableItem>& item) { return !item; });
    m_ArrangementCounter = std::min(m_ArrangementCounter, static_cast<int32_t>(m_StackWood.size()));
}

void HelperWorker::SetCarrying(bool carrying)
{
    // Skips the animator when the pose is already right, for example from the second item on.
    if (!m_Animator || m_Animator->GetBool(kHelperCarry) == carrying)
        return;
    m_Animator->SetBool(kHelperCarry, carrying);
    // The carry layer is weighted in or out together with the flag, so the two have to change in
    // the same call.
    m_Animator->SetLayerWeight(kHelperCarryLayer, carrying ? 1.0f : 0.0f);
}

// The bookkeeping for refused walks, the event subscription and the slot warning is not registered
// here.
TL_REGISTER(HelperWorker)
{
    type.Base<tl::Behaviour>()
        .Field("m_AIAgent", &HelperWorker::m_AIAgent)
        .Field("m_Animator", &HelperWorker::m_Animator)
        .Field("m_StartingCapacity", &HelperWorker::m_StartingCapacity)
        .Field("m_MaxCapacity", &HelperWorker::m_MaxCapacity)
        .Field("m_StartingSpeed", &HelperWorker::m_StartingSpeed)
        .Field("m_Parent", &HelperWorker::m_Parent)
        .Field("m_Arrangements", &HelperWorker::m_Arrangements)
        .Field("m_IsAssignedToStallHelper", &HelperWorker::m_IsAssignedToStallHelper)
        .Field("m_BlobHolder", &HelperWorker::m_BlobHolder)
        .Field("m_HelperType", &HelperWorker::m_HelperType)
        .Field("m_CurrentSpeed", &HelperWorker::m_CurrentSpeed)
        .Field("m_Timer", &HelperWorker::m_Timer)
        .Field("m_ArrangementCounter", &HelperWorker::m_ArrangementCounter)
        .Field("IsAvailable", &HelperWorker::IsAvailable)
        .Field("m_AssignedCustomerStall", &HelperWorker::m_AssignedCustomerStall)
        .Field("m_AssignedCustomer", &HelperWorker::m_AssignedCustomer)
        .Field("m_WoodFinder", &HelperWorker::m_WoodFinder)
        .Field("m_TargetWood", &HelperWorker::m_TargetWood)
        .Field("m_CustomerStallManager", &HelperWorker::m_CustomerStallManager)
        .Field("m_GetUpgrades", &HelperWorker::m_GetUpgrades);
}

} // namespace tg
