/*
 * Keeps one button of a row selected and tells the machine which category that is. Button presses
 * and the default choice at start take the same route through SelectButton.
 */
#include "game/wood/MachineSelector.h"

#include "game/wood/IMachine.h"
#include "game/wood/MachineButton.h"
#include "platform/data/Reflection.h"

namespace tg
{

void MachineSelector::OnStart()
{
    // Heard while the selector is enabled, muted while it is not.
    for (const tl::Ref<MachineButton>& button : m_AllButtonsAttached)
        if (button)
            Listen(button->OnButtonPressedEvent, &MachineSelector::SelectButton);
    // An empty list or an unset first entry leaves nothing selected until a button is pressed.
    if (!m_AllButtonsAttached.empty() && m_AllButtonsAttached.front())
        SelectButton(*m_AllButtonsAttached.front());
}

void MachineSelector::SelectButton(MachineButton& button)
{
    for (const tl::Ref<MachineButton>& each : m_AllButtonsAttached)
    {
        if (!each)
            continue;
        // Buttons are compared by address, so two buttons with the same category are still told
        // apart.
        if (each.Get() != &button)
        {
            each->SetButtonInactive();
            continue;
        }
        each->SetButtonActive();
        if (m_Machine)
            m_Machine->SelectButton(button.GetButtonCategory());
    }
}

TL_REGISTER(MachineSelector)
{
    type.Base<tl::Behaviour>()
        .Field("m_Machine", &MachineSelector::m_Machine)
        .Field("m_AllButtonsAttached", &MachineSelector::m_AllButtonsAttached);
}

} // namespace tg
