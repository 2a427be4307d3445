#pragma once

#include "platform/core/Behaviour.h"

#include <cstdint>

namespace tg
{

/// The buttons of the machine selector (MachineButton::ButtonCategory).
enum class ButtonCategory : int32_t
{
    A = 0,
    B = 1,
    C = 2,
    D = 3,
    E = 4,
};

/// A machine the selector can switch between its options.
class IMachine : public tl::Behaviour
{
public:
    virtual void SelectButton(ButtonCategory category) = 0;
};

} // namespace tg
