#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

namespace tl
{

/// The on-screen stick as a control of the scene, for the components that steer with it: it reads
/// the world's Input joystick (the injected deflection, else the one the held touch drives).
class VirtualJoystick : public Behaviour
{
public:
    /// Deflection to the right, -1..1.
    float Horizontal() const;
    /// Deflection upwards, -1..1.
    float Vertical() const;
    /// Both, in the unit disc.
    Vector2 Direction() const;
};

} // namespace tl
