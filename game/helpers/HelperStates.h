#pragma once

#include "game/helpers/HelperState.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class AIHelper;

/// A wood helper's state and what it does on entering each state. A change made inside an entry
/// action (a pick-up or a hand-over picks the next state itself) runs its own entry first; the
/// outer action then finishes.
class HelperStates : public tl::Behaviour
{
public:
    HelperState GetCurrentHelperState() const { return m_CurrentHelperState; }

    /// Enters `newState` and runs its entry action; a change to the current state does nothing.
    void ChangeState(HelperState newState);

    HelperState m_CurrentHelperState = HelperState::IDLE;
    tl::Ref<AIHelper> m_HelperAI; ///< The helper acted on; set in the template.

private:
    void EnterState(HelperState state);
};

} // namespace tg
