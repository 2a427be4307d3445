/*
 * Keeps the wood helper's current state and runs the matching action on AIHelper once per change.
 * AIHelper::OnUpdate asks for changes, and the pick-up and hand-over actions ask for further ones
 * from inside EnterState.
 */
#include "game/helpers/HelperStates.h"

#include "game/helpers/AIHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

namespace tg
{

void HelperStates::ChangeState(HelperState newState)
{
    if (newState == m_CurrentHelperState)
        return;
    // Recorded first, so that a nested change is compared with the new state and its result is the
    // one that remains.
    m_CurrentHelperState = newState;
    EnterState(newState);
}

void HelperStates::EnterState(HelperState state)
{
    // The new state is already recorded at this point; without a helper just its action is
    // skipped.
    if (!m_HelperAI)
    {
        tl::Log::Error("HelperStates on ", GetGameObject().GetName(), ": m_HelperAI is not set");
        return;
    }
    AIHelper& helper = *m_HelperAI;
    switch (state)
    {
    case HelperState::IDLE:
        helper.StopAIAgent();
        // The timer is shared with WAITING_FOR_STALL, so each of the two starts its wait from
        // zero.
        helper.ResetTimer();
        helper.SetRun(false);
        break;
    case HelperState::WAITING_FOR_STALL:
        helper.ResetTimer();
        helper.SetRun(false);
        break;
    case HelperState::MOVE_TO_WOOD:
        helper.HideBubble();
        helper.MoveToTargetWood();
        helper.SetRun(true);
        break;
    case HelperState::PICKUP_WOOD:
        helper.HideBubble();
        helper.PickUpTargetWood();
        helper.SetRun(false);
        break;
    case HelperState::MOVE_TO_STALL:
        helper.HideBubble();
        helper.MoveToStall();
        helper.SetRun(true);
        break;
    case HelperState::GIVE_TO_CUSTOMER:
        helper.HideBubble();
        helper.GiveWoodToCustomer();
        helper.SetRun(false);
        break;
    case HelperState::MOVE_TO_IDLE:
        break;
    }
}

TL_REGISTER(HelperStates)
{
    type.Base<tl::Behaviour>()
        .Field("m_CurrentHelperState", &HelperStates::m_CurrentHelperState)
        .Field("m_HelperAI", &HelperStates::m_HelperAI);
}

} // namespace tg
