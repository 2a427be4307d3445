/*
 * Keeps the convertor helper's current state and turns each change of state into calls on the
 * helper. ChangeState records the new state and EnterState runs its action once; the per-frame
 * work is done by AIHelperConvertor::OnUpdate. Actions such as DropInConvertor call ChangeState
 * again from inside, so the state may already be a later one when EnterState returns.
 */
#include "game/helpers/ConvertorHelperState.h"

#include "game/helpers/AIHelperConvertor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

namespace tg
{

void ConvertorHelperState::ChangeState(HelperStatesConvertor newState)
{
    if (newState == m_CurrentHelperState)
        return;
    // Stored before the entry action runs. PICKUP_WOOD, for instance, changes to IDLE from inside;
    // storing afterwards would overwrite that IDLE and leave the helper stuck in PICKUP_WOOD.
    m_CurrentHelperState = newState;
    EnterState(newState);
}

void ConvertorHelperState::EnterState(HelperStatesConvertor state)
{
    if (!m_HelperAI)
    {
        tl::Log::Error("ConvertorHelperState on ", GetGameObject().GetName(), ": m_HelperAI is not set");
        return;
    }
    AIHelperConvertor& helper = *m_HelperAI;
    using S = HelperStatesConvertor;
    switch (state)
    {
    case S::IDLE:
    case S::WAITING_FOR_STALL:
        // Unlike the wood helper's idle, the agent is not stopped: it ends its walk where it is.
        helper.ResetTimer();
        helper.SetRun(false);
        break;
    case S::MOVE_TO_WOOD:
        helper.HideBubble();
        helper.MoveToTargetWood();
        helper.SetRun(true);
        break;
    case S::PICKUP_WOOD:
        helper.HideBubble();
        helper.PickUpTargetWood();
        helper.SetRun(false);
        break;
    case S::MOVE_TO_STALL:
        helper.HideBubble();
        helper.MoveToStall();
        helper.SetRun(true);
        break;
    case S::GIVE_TO_CUSTOMER:
        helper.HideBubble();
        helper.GiveToCustomer();
        helper.SetRun(false);
        break;
    case S::DROP_IN_CONVERTOR:
        helper.HideBubble();
        // Must precede the drop: DropInConvertor can enter MOVE_TO_PICKUP, which turns running on,
        // and a later SetRun(false) would cancel it during the walk.
        helper.SetRun(false);
        helper.DropInConvertor();
        break;
    case S::PICKUP_FROM_CONVERTOR:
        helper.HideBubble();
        helper.SetRun(false);
        helper.PickupFromConvertor();
        break;
    case S::MOVE_TO_DROP:
        helper.HideBubble();
        helper.MoveToDrop();
        helper.SetRun(true);
        break;
    case S::MOVE_TO_PICKUP:
        helper.HideBubble();
        helper.MoveToPickup();
        helper.SetRun(true);
        break;
    // No action: the walk under way, if there is one, goes on.
    case S::MOVE_TO_IDLE:
        break;
    }
}

TL_REGISTER(ConvertorHelperState)
{
    type.Base<tl::Behaviour>()
        .Field("m_CurrentHelperState", &ConvertorHelperState::m_CurrentHelperState)
        .Field("m_HelperAI", &ConvertorHelperState::m_HelperAI);
}

} // namespace tg
