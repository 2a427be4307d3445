/*
 * Reads the joystick of the world's Input afresh on each call and keeps no copy; both single axes
 * are taken from Direction().
 */
#include "platform/input/VirtualJoystick.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tl
{

Vector2 VirtualJoystick::Direction() const
{
    return GetGameObject().GetWorld().GetInput().Joystick();
}

float VirtualJoystick::Horizontal() const
{
    return Direction().x;
}

float VirtualJoystick::Vertical() const
{
    return Direction().y;
}

TL_REGISTER(VirtualJoystick)
{
    type.Base<Behaviour>();
}

} // namespace tl
