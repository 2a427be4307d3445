/*
 * Runs the wood helper's loop once per frame: find a log, walk to it, take it, then wait for the
 * stall's customer and hand the pile over. OnUpdate reads the state kept by HelperStates and
 * reacts to timers and arrivals. ChangeState passes through HelperStates, whose entry actions call
 * back into PickUpTargetWood or GiveWoodToCustomer, and these pick the next state before the outer
 * call returns. Walking, the pile and the hand-over come from HelperWorker.
 */
#include "game/helpers/AIHelper.h"

#include "game/helpers/HelperStates.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/nav/NavMeshAgent.h"

namespace tg
{

// Without a state record the helper reads as IDLE and ChangeState does nothing, so it never leaves
// IDLE.
HelperState AIHelper::CurrentState() const
{
    return m_StateManager ? m_StateManager->GetCurrentHelperState() : HelperState::IDLE;
}

void AIHelper::ChangeState(HelperState state)
{
    if (m_StateManager)
        m_StateManager->ChangeState(state);
}

void AIHelper::OnStart()
{
    HelperWorker::OnStart();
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
        if (Arrived())
            ChangeState(HelperState::PICKUP_WOOD);
        // Also right after every pick-up: the log just taken is no longer available.
        if (!m_TargetWood || !m_TargetWood->AvailableForPickup())
        {
            // Entering PICKUP_WOOD may already have moved a full helper on to WAITING_FOR_STALL.
            // This puts it back in IDLE in the same frame, and the next LookForWood sends it to
            // wait again.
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
        if (Arrived())
            ChangeState(HelperState::GIVE_TO_CUSTOMER);
        break;
    case HelperState::MOVE_TO_IDLE:
        if (Arrived())
            ChangeState(HelperState::IDLE);
        break;
    // Their entry actions pick the following state, so a frame has nothing to do here.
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
        // Entering WAITING_FOR_STALL leaves the bubble alone, so a helper can ask for wood while
        // it waits to serve.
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
    switch (LookForCustomerAtStall(true))
    {
    case CustomerLook::NothingCarried:
        ChangeState(HelperState::IDLE);
        break;
    case CustomerLook::Found:
        ChangeState(HelperState::MOVE_TO_STALL);
        break;
    case CustomerLook::NoCustomer:
        break;
    }
}

void AIHelper::PickUpTargetWood()
{
    if (!TakeTargetWood())
    {
        ChangeState(HelperState::IDLE);
        return;
    }
    // At capacity 3 the second log gives 2 < 3 and the helper idles to look for more; the third
    // gives 3 < 3, false, and it waits for a customer.
    ChangeState(CarriedCount() < m_MaxCapacity ? HelperState::IDLE : HelperState::WAITING_FOR_STALL);
}

void AIHelper::GiveWoodToCustomer()
{
    ChangeState(HandOverToCustomer() == HandOverEnd::Waiting ? HelperState::WAITING_FOR_STALL
                                                             : HelperState::IDLE);
}

TL_REGISTER(AIHelper)
{
    type.Base<HelperWorker>().Field("m_StateManager", &AIHelper::m_StateManager);
}

} // namespace tg
