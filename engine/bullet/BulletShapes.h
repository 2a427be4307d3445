#pragma once

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>
#include <memory>

namespace tl::bullet
{

inline btVector3 ToBt(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}

/// The world placement of a Transform, without its scale.
inline btTransform FrameOf(const Transform& t)
{
    return btTransform(ToBt(t.GetRotation()), ToBt(t.GetPosition()));
}

/// A Bullet shape for a scaled collider shape, centred on its own origin (the centre offset is the
/// caller's). Degenerate sizes are raised to a tenth of a millimetre.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape);
/// Cubic metres; splits a body's mass among its colliders.
float Volume(const ColliderShape& shape);
/// Equal up to the rounding that world matrices bring (a millionth, relative).
bool NearlyEqual(const ColliderShape& a, const ColliderShape& b);
bool NearlyEqual(const btTransform& a, const btTransform& b);

} // namespace tl::bullet
