#pragma once

#include "platform/math/Vector3.h"
#include "platform/tween/PathDriver.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace tl
{

class Transform;

/// Tweens of a transform in the current world. Each has the transform as its target, so kill and
/// is-tweening by target find it, and it stops without touching the transform once destroyed.
/// Start values are read when the tween starts, after its delay.
namespace Tweens
{

/// World position to `end`.
Tween Move(Transform& transform, const Vector3& end, float duration);
/// One axis of the world position; the other two are left to whatever else moves them.
Tween MoveX(Transform& transform, float end, float duration);
Tween MoveY(Transform& transform, float end, float duration);
Tween MoveZ(Transform& transform, float end, float duration);

/// Local position to `end`.
Tween LocalMove(Transform& transform, const Vector3& end, float duration);
/// One axis of the local position.
Tween LocalMoveX(Transform& transform, float end, float duration);
Tween LocalMoveY(Transform& transform, float end, float duration);
Tween LocalMoveZ(Transform& transform, float end, float duration);

/// World rotation to Euler angles in degrees, each axis turning the short way; ends exactly on
/// the rotation of `eulerDegrees`. With SetRelative, turns by the angles given, however large.
Tween Rotate(Transform& transform, const Vector3& eulerDegrees, float duration);
/// Local rotation to Euler angles in degrees, as Rotate.
Tween LocalRotate(Transform& transform, const Vector3& eulerDegrees, float duration);

/// Local scale to `end`.
Tween Scale(Transform& transform, const Vector3& end, float duration);
/// Local scale to (end, end, end).
Tween Scale(Transform& transform, float end, float duration);

/// World position along a path from where the transform is through `waypoints` (full 3D).
Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration,
           PathType type = PathType::Linear, int resolution = 10);
/// Local position along a path from where the transform is through `waypoints` (full 3D).
Tween LocalPath(Transform& transform, std::vector<Vector3> waypoints, float duration,
                PathType type = PathType::Linear, int resolution = 10);

/// Local scale punched by `punch` and back to where it was.
Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
/// Local position punched by `punch` and back to where it was.
Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
/// Local rotation punched by Euler angles `punch` (degrees, about the transform's own axes) and
/// back to exactly the rotation it had.
Tween PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);

} // namespace Tweens
} // namespace tl
