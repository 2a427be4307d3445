/*
 * Turns the joystick reading into a rotation and a step of the navigation agent. Move reads the
 * joystick anew through InputDirection, which also stores the reading in m_JoystickInput.
 */
#include "game/player/MovementHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/nav/NavMeshAgent.h"

namespace tg
{

using tl::Vector3;

Vector3 MovementHandler::InputDirection()
{
    m_JoystickInput =
        m_Joystick ? Vector3(m_Joystick->Horizontal(), 0.0f, m_Joystick->Vertical()) : Vector3::Zero();
    return m_JoystickInput;
}

float MovementHandler::MovementMagnitude()
{
    return InputDirection().SqrMagnitude();
}

void MovementHandler::Move()
{
    const Vector3 direction = InputDirection();
    m_MovementDirection = direction;
    tl::Transform& transform = GetTransform();
    const float dt = tl::Time::DeltaTime();
    // A zero vector gives LookRotation no direction to face, so a centred joystick keeps the
    // present rotation. At 720 degrees per second and a frame of 1/60 s the turn is at most 12
    // degrees.
    if (direction != Vector3::Zero())
        transform.SetRotation(tl::Quaternion::RotateTowards(
            transform.GetRotation(), tl::Quaternion::LookRotation(direction), m_RotationSpeed * dt));
    // The step follows the facing, not the joystick, so a sharp turn walks a curve.
    if (m_Agent)
        m_Agent->Move(transform.Forward() * m_MoveSpeed * dt);
}

TL_REGISTER(MovementHandler)
{
    type.Base<JoystickInput>()
        .Field("m_Agent", &MovementHandler::m_Agent)
        .Field("m_RotationSpeed", &MovementHandler::m_RotationSpeed)
        .Field("m_MovementDirection", &MovementHandler::m_MovementDirection)
        .Field("m_JoystickInput", &MovementHandler::m_JoystickInput)
        .Field("m_MoveSpeed", &MovementHandler::m_MoveSpeed);
}

} // namespace tg
