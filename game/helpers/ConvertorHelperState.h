#pragma once

#include "game/helpers/HelperStatesConvertor.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class AIHelperConvertor;

/// A convertor helper's state and what it does on entering each state. A change made inside an
/// entry action runs its own entry first; the outer action then finishes.
class ConvertorHelperState : public tl::Behaviour
{
public:
    HelperStatesConvertor GetCurrentHelperState() const { return m_CurrentHelperState; }

    /// Enters `newState` and runs its entry action; a change to the current state does nothing.
    void ChangeState(HelperStatesConvertor newState);

    HelperStatesConvertor m_CurrentHelperState = HelperStatesConvertor::IDLE;
    tl::Ref<AIHelperConvertor> m_HelperAI; ///< The helper acted on; set in the template.

private:
    void EnterState(HelperStatesConvertor state);
};

} // namespace tg
