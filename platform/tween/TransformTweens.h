#pragma once

#include "platform/math/Easing.h"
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
/// The shape of an item's arc flight to a point: x and z move straight to the point's while the
/// height rises to `peak` and then settles to the point's height. Heights and positions are in the
/// space the flight moves in (world, or local under the parent); `peak` is given as a height, so a
/// flight that rises 5 above where it starts passes the start height + 5.
struct ArcFlight
{
    float peak = 0.0f;
    /// Seconds of the x and z moves, each with `moveEase`.
    float moveSeconds = 0.2f;
    Ease moveEase = Ease::InOutSine;
    /// Seconds of the rise, then of the settle, each with `heightEase`.
    float riseSeconds = 0.1f;
    float settleSeconds = 0.1f;
    Ease heightEase = Ease::InOutSine;
    /// Moves the local position instead of the world position.
    bool local = false;
};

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
/// World rotation punched by `degrees` about the world axis `axis` (whatever the parents' turns)
/// and back to exactly the rotation it had. A zero axis is refused (inert tween, error logged).
Tween PunchRotationAround(Transform& transform, const Vector3& axis, float degrees, float duration,
                          int vibrato = 10, float elasticity = 1.0f);

/// Flies `transform` to `target` along `flight`: one sequence with the transform as its target,
/// complete when both the horizontal moves and the settle have ended. Start values are read as
/// each move starts.
Sequence Arc(Transform& transform, const Vector3& target, const ArcFlight& flight);

} // namespace Tweens
} // namespace tl
