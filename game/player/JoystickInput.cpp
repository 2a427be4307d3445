/*
 * Registers the joystick reader base and its m_Joystick field for reflection.
 */
#include "game/player/JoystickInput.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(JoystickInput)
{
    type.Base<tl::Behaviour>().Field("m_Joystick", &JoystickInput::m_Joystick);
}

} // namespace tg
