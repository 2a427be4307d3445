#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <vector>

namespace tg
{

class IMachine;
class MachineButton;

/// A row of floor buttons choosing what a machine makes: the button stepped on becomes the selected
/// one and its category goes to the machine; the first button is the choice before any is pressed.
class MachineSelector : public tl::Behaviour
{
public:
    void OnStart() override;

    /// Shows `button` selected and the others not, and passes its category to the machine. Pressing
    /// the selected button again replays it.
    void SelectButton(MachineButton& button);

    tl::Ref<IMachine> m_Machine;
    std::vector<tl::Ref<MachineButton>> m_AllButtonsAttached; ///< The first one is the default choice.
};

} // namespace tg
