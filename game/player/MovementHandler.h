#pragma once

#include "game/player/JoystickInput.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

namespace tl
{
class NavMeshAgent;
}

namespace tg
{

/// Walks the character on the navigation surface where it faces; the joystick turns it, with a
/// turning limit. The joystick's deflection only steers: the speed is m_MoveSpeed.
class MovementHandler : public JoystickInput
{
public:
    /// (horizontal, 0, vertical) of the joystick; also kept in m_JoystickInput. Zero without one.
    tl::Vector3 InputDirection() override;
    /// The squared length of InputDirection().
    float MovementMagnitude();
    /// One frame of walking: turn towards the joystick by at most m_RotationSpeed × frame time
    /// degrees, then move the agent along the character's forward by m_MoveSpeed × frame time.
    void Move();

    tl::NavMeshAgent* Agent() const { return m_Agent.Get(); }

    tl::Ref<tl::NavMeshAgent> m_Agent; ///< Moves the character on the navigation surface.
    float m_RotationSpeed = 720.0f;    ///< Degrees per second the character turns towards the joystick.
    tl::Vector3 m_MovementDirection;   ///< The last direction walked (unit length or zero).
    tl::Vector3 m_JoystickInput; ///< The last joystick reading, (horizontal, 0, vertical), each -1 to 1.
    float m_MoveSpeed = 0.0f;    ///< Metres per second; set by the controller from the speed upgrade.
};

} // namespace tg
