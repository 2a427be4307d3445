#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/math/Vector3.h"

namespace tg
{

/// The base of the components that read the on-screen joystick.
class JoystickInput : public tl::Behaviour
{
public:
    /// The joystick's reading as a direction on the ground.
    virtual tl::Vector3 InputDirection() = 0;

    tl::Ref<tl::VirtualJoystick> m_Joystick; ///< The on-screen joystick read for the direction.
};

} // namespace tg
