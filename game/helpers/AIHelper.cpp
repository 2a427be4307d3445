#include "game/helpers/AIHelper.h"

#include "game/customers/CustomerStallManager.h"
#include "game/customers/IACustomer.h"
#include "game/customers/ICustomerStall.h"
#include "game/helpers/HelperStates.h"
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
constexpr const char* kHelperRun = "Run";
constexpr const char* kHelperCarry = "Carry";
constexpr const char* kHelperAsk = "Ask";
constexpr int kHelperCarryLayer = 1;
// Frame times are float sums: thirty frames of 1/60 s may fall a hair short of 0.5 s.
constexpr float kHelperTimerTolerance = 1e-5f;
} // namespace

ICustomerStall* AIHelper::GetCustomerStall() const
{
    return m_AssignedCustomerStall.Get();
}

int AIHelper::CarriedCount() const
{
    return static_cast<int>(std::count_if(m_StackWood.begin(), m_StackWood.end(),
                                          [](const tl::Ref<IStackableItem>& item)
                                          { return static_cast<bool>(item); }));
}

bool AIHelper::IsBubbleShown() const
{
    return m_BlobHolder && m_BlobHolder->GetGameObject().ActiveSelf();
}

void AIHelper::AssigneSpecificStall(ICustomerStall& stall)
{
    m_AssignedCustomerStall = &stall;
    m_GetUpgrades = GetUpgrades::Instance;
    m_HelperType = stall.GetHelperType();
    if (m_GetUpgrades && !m_ListensToUpgrades)
    {
        // Muted while the helper is disabled, gone with it.
        Listen(m_GetUpgrades->OnHelperUpgradeCapacityEvent, &AIHelper::UpdateMaxCapacity);
        Listen(m_GetUpgrades->OnHelperUpgradeSpeedEvent, &AIHelper::UpdateMaxSpeed);
        m_ListensToUpgrades = true;
    }
    UpdateMaxCapacity(m_HelperType);
    UpdateMaxSpeed(m_HelperType);
}

void AIHelper::AssignWoodFinder(WoodFinder& woodFinder)
{
    m_WoodFinder = &woodFinder;
}

void AIHelper::UpdateMaxCapacity(HelperType helperType)
{
    if (helperType != m_HelperType || !m_GetUpgrades)
        return;
    const int wanted = m_StartingCapacity + m_GetUpgrades->GetHelperCapacityLevel(m_HelperType);
    const int slots = static_cast<int>(m_Arrangements.size());
    // A log past the last slot would have nowhere on the head to go.
    m_MaxCapacity = std::min(wanted, slots);
    if (wanted > slots && !m_WarnedShortOfSlots)
    {
        tl::Log::Warning("AIHelper on ", GetGameObject().GetName(), ": capacity ", wanted, " but only ",
                         slots, " m_Arrangements; carries ", slots);
        m_WarnedShortOfSlots = true;
    }
}

void AIHelper::UpdateMaxSpeed(HelperType helperType)
{
    if (helperType != m_HelperType || !m_GetUpgrades || !m_AIAgent)
        return;
    m_AIAgent->SetSpeed(m_StartingSpeed +
                        kSpeedPerLevel *
                            static_cast<float>(m_GetUpgrades->GetHelperSpeedLevel(m_HelperType)));
}

void AIHelper::SetDestination(const tl::Vector3& position)
{
    if (!m_AIAgent)
        return;
    if (m_AIAgent->IsStopped())
        m_AIAgent->SetStopped(false);
    m_Destination = position;
    const bool refusedBefore = m_DestinationRefused;
    m_DestinationRefused = !m_AIAgent->SetDestination(position);
    if (m_DestinationRefused && !refusedBefore)
        tl::Log::Warning("AIHelper on ", GetGameObject().GetName(), ": cannot walk to (", position.x, ", ",
                         position.z, ") now; asks again every frame");
}

void AIHelper::RetryRefusedDestination()
{
    // Off the surface (while it is rebuilt, say) the agent refuses a walk and would never arrive.
    if (m_DestinationRefused && m_AIAgent)
        m_DestinationRefused = !m_AIAgent->SetDestination(m_Destination);
}

void AIHelper::StopAIAgent()
{
    m_DestinationRefused = false;
    if (m_AIAgent)
        m_AIAgent->SetStopped(true);
}

void AIHelper::SetAgentStoppingDistance(float distance)
{
    if (m_AIAgent)
        m_AIAgent->SetStoppingDistance(distance);
}

void AIHelper::SetAgentStatus(bool enabled)
{
    if (m_AIAgent)
        m_AIAgent->SetEnabled(enabled);
}

bool AIHelper::IsAgentMoving() const
{
    return m_AIAgent && !m_AIAgent->HasArrived();
}

void AIHelper::SetRun(bool running)
{
    if (m_Animator)
        m_Animator->SetBool(kHelperRun, running);
}

void AIHelper::ShowBubble()
{
    if (!m_BlobHolder || IsBubbleShown())
        return;
    m_BlobHolder->GetGameObject().SetActive(true);
    if (m_Animator)
        m_Animator->SetBool(kHelperAsk, true);
}

void AIHelper::HideBubble()
{
    if (!IsBubbleShown())
        return;
    m_BlobHolder->GetGameObject().SetActive(false);
    if (m_Animator)
        m_Animator->SetBool(kHelperAsk, false);
}

void AIHelper::MoveToTargetWood()
{
    if (!m_TargetWood)
        return;
    const tl::Vector3 wood = m_TargetWood->GetTransform().GetPosition();
    SetDestination({wood.x, GetTransform().GetPosition().y, wood.z});
}

void AIHelper::MoveToStall()
{
    const tl::Transform* stop =
        m_AssignedCustomerStall ? m_AssignedCustomerStall->GetHelperStopPoint() : nullptr;
    if (stop == nullptr)
    {
        tl::Log::Error("AIHelper on ", GetGameObject().GetName(), ": no ",
                       m_AssignedCustomerStall ? "helper stop point" : "stall", " to walk to");
        return;
    }
    SetDestination(stop->GetPosition());
}

HelperState AIHelper::CurrentState() const
{
    return m_StateManager ? m_StateManager->GetCurrentHelperState() : HelperState::IDLE;
}

void AIHelper::ChangeState(HelperState state)
{
    if (m_StateManager)
        m_StateManager->ChangeState(state);
}

bool AIHelper::TimerReached(float seconds)
{
    m_Timer += tl::Time::DeltaTime();
    if (m_Timer + kHelperTimerTolerance < seconds)
        return false;
    m_Timer = 0.0f;
    return true;
}

void AIHelper::OnStart()
{
    m_CustomerStallManager = CustomerStallManager::Instance;
    if (!m_StateManager)
        tl::Log::Error("AIHelper on ", GetGameObject().GetName(),
                       ": m_StateManager is not set; it stands still");
}

void AIHelper::OnUpdate()
{
    switch (CurrentState())
    {
    case HelperState::IDLE:
        if (TimerReached(kIdleSeconds))
            LookForWood();
        break;
    case HelperState::MOVE_TO_WOOD:
        RetryRefusedDestination();
        if (!IsAgentMoving())
            ChangeState(HelperState::PICKUP_WOOD);
        // Also right after every pick-up: the log just taken is no longer available.
        if (!m_TargetWood || !m_TargetWood->AvailableForPickup())
        {
            m_TargetWood = nullptr;
            StopAIAgent();
            ChangeState(HelperState::IDLE);
        }
        break;
    case HelperState::WAITING_FOR_STALL:
        if (TimerReached(kWaitingSeconds))
            LookForCustomer();
        break;
    case HelperState::MOVE_TO_STALL:
        RetryRefusedDestination();
        if (!IsAgentMoving())
            ChangeState(HelperState::GIVE_TO_CUSTOMER);
        break;
    case HelperState::MOVE_TO_IDLE:
        RetryRefusedDestination();
        if (!IsAgentMoving())
            ChangeState(HelperState::IDLE);
        break;
    case HelperState::PICKUP_WOOD:
    case HelperState::GIVE_TO_CUSTOMER:
        break;
    }
}

void AIHelper::LookForWood()
{
    DropGoneLogs();
    const int carried = CarriedCount();
    if (!m_WoodFinder || !m_WoodFinder->IsWoodAvailable())
    {
        if (carried > 0)
            ChangeState(HelperState::WAITING_FOR_STALL);
        ShowBubble();
        return;
    }
    // Full, or over a capacity that fell: serve what is carried instead of standing idle for ever.
    if (carried >= m_MaxCapacity)
    {
        ChangeState(HelperState::WAITING_FOR_STALL);
        return;
    }
    if (IStackableItem* closest = m_WoodFinder->GetClosestItemFromStash(GetTransform()))
    {
        m_TargetWood = closest;
        ChangeState(HelperState::MOVE_TO_WOOD);
    }
    else if (carried > 0)
        ChangeState(HelperState::WAITING_FOR_STALL);
}

void AIHelper::LookForCustomer()
{
    if (!m_IsAssignedToStallHelper)
        return;
    DropGoneLogs();
    if (CarriedCount() == 0)
    {
        ChangeState(HelperState::IDLE);
        return;
    }
    if (!m_AssignedCustomerStall || !m_AssignedCustomerStall->HasCustomerAvailable())
        return;
    m_AssignedCustomer = m_AssignedCustomerStall->GetFirstCustomer();
    if (m_AssignedCustomer && m_AssignedCustomerStall->IsCustomerWaiting())
        ChangeState(HelperState::MOVE_TO_STALL);
}

void AIHelper::PickUpTargetWood()
{
    if (!m_TargetWood || !m_TargetWood->AvailableForPickup())
    {
        ChangeState(HelperState::IDLE);
        return;
    }
    IStackableItem& item = *m_TargetWood;
    item.PickedByHelper();
    m_StackWood.emplace_back(&item);
    if (m_WoodFinder)
        m_WoodFinder->RemoveItemFromStash(item);
    SetCarrying(true);
    const size_t slot = static_cast<size_t>(m_ArrangementCounter);
    if (slot < m_Arrangements.size() && m_Arrangements[slot])
        FlyOntoHead(item, *m_Arrangements[slot]);
    else
        tl::Log::Error("AIHelper on ", GetGameObject().GetName(), ": no arrangement slot ", slot,
                       " for a carried log");
    ++m_ArrangementCounter;
    ChangeState(CarriedCount() < m_MaxCapacity ? HelperState::IDLE : HelperState::WAITING_FOR_STALL);
}

void AIHelper::FlyOntoHead(IStackableItem& item, const tl::Transform& slot)
{
    tl::Transform& carried = item.GetTransform();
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

bool AIHelper::AssignedCustomerStillWaiting() const
{
    return m_AssignedCustomer && m_AssignedCustomerStall &&
           m_AssignedCustomer.Get() == m_AssignedCustomerStall->GetFirstCustomer() &&
           m_AssignedCustomerStall->IsCustomerWaiting() && m_AssignedCustomer->RequiresMoreWood();
}

void AIHelper::GiveWoodToCustomer()
{
    if (!AssignedCustomerStillWaiting())
    {
        ChangeState(HelperState::WAITING_FOR_STALL);
        return;
    }
    DropGoneLogs();
    if (m_StackWood.empty())
    {
        SetCarrying(false);
        ChangeState(HelperState::IDLE);
        return;
    }
    while (!m_StackWood.empty())
    {
        IStackableItem& item = *m_StackWood.back();
        m_StackWood.pop_back();
        m_ArrangementCounter = std::max(m_ArrangementCounter - 1, 0);
        // A log still flying onto the head would fight the customer's flight to its pile.
        tl::Tweens::Kill(item.GetTransform());
        m_AssignedCustomer->TakeWoodFromHelper(item);
        DropGoneLogs();
        if (m_StackWood.empty())
            break;
        if (!m_AssignedCustomer || !m_AssignedCustomer->RequiresMoreWood())
        {
            ChangeState(HelperState::WAITING_FOR_STALL);
            return;
        }
    }
    SetCarrying(false);
    ChangeState(HelperState::IDLE);
}

void AIHelper::DropGoneLogs()
{
    std::erase_if(m_StackWood, [](const tl::Ref<IStackableItem>& item) { return !item; });
    m_ArrangementCounter = std::min(m_ArrangementCounter, static_cast<int32_t>(m_StackWood.size()));
}

void AIHelper::SetCarrying(bool carrying)
{
    if (!m_Animator || m_Animator->GetBool(kHelperCarry) == carrying)
        return;
    m_Animator->SetBool(kHelperCarry, carrying);
    m_Animator->SetLayerWeight(kHelperCarryLayer, carrying ? 1.0f : 0.0f);
}

TL_REGISTER(AIHelper)
{
    type.Base<tl::Behaviour>()
        .Field("m_AIAgent", &AIHelper::m_AIAgent)
        .Field("m_Animator", &AIHelper::m_Animator)
        .Field("m_StateManager", &AIHelper::m_StateManager)
        .Field("m_StartingCapacity", &AIHelper::m_StartingCapacity)
        .Field("m_MaxCapacity", &AIHelper::m_MaxCapacity)
        .Field("m_StartingSpeed", &AIHelper::m_StartingSpeed)
        .Field("m_Parent", &AIHelper::m_Parent)
        .Field("m_Arrangements", &AIHelper::m_Arrangements)
        .Field("m_IsAssignedToStallHelper", &AIHelper::m_IsAssignedToStallHelper)
        .Field("m_BlobHolder", &AIHelper::m_BlobHolder)
        .Field("m_HelperType", &AIHelper::m_HelperType)
        .Field("m_CurrentSpeed", &AIHelper::m_CurrentSpeed)
        .Field("m_Timer", &AIHelper::m_Timer)
        .Field("m_ArrangementCounter", &AIHelper::m_ArrangementCounter)
        .Field("IsAvailable", &AIHelper::IsAvailable)
        .Field("m_AssignedCustomerStall", &AIHelper::m_AssignedCustomerStall)
        .Field("m_AssignedCustomer", &AIHelper::m_AssignedCustomer)
        .Field("m_WoodFinder", &AIHelper::m_WoodFinder)
        .Field("m_TargetWood", &AIHelper::m_TargetWood)
        .Field("m_CustomerStallManager", &AIHelper::m_CustomerStallManager)
        .Field("m_GetUpgrades", &AIHelper::m_GetUpgrades);
}

} // namespace tg
