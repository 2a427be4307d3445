#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/PathDriver.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <string_view>
#include <vector>

namespace tl
{

class Object;

/// Tweens in the current world, for game code: `Tweens::To(...)`, `Tweens::Kill("TimeSlow")`.
/// The current world must exist; its tween system is made on first use. Shorthands for engine
/// types live next to them (TransformTweens.h, and the presentation types' own headers).
namespace Tweens
{

/// The tween system of the current world, made on first use.
TweenSystem& System();

/// A tween of a value read by `getter` and written by `setter`, to `end` over `duration` seconds.
/// Give it the object the getter and setter touch with SetTarget, so that it stops when the
/// object is destroyed. Inert (error logged) when the getter or setter is empty.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

/// A point moved along `waypoints` from the value it has when the tween starts, at constant speed
/// along the path, over `duration` seconds. `resolution`: samples per segment measuring a curved
/// path. [Limit: >= 1]
Tween Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
           std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
           int resolution = 10);

/// A punch of a vector by `punch`, `vibrato` swings over `duration` seconds, ending on the start
/// value. `elasticity`: how far each swing goes back past the start, 0..1.
Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& punch,
            float duration, int vibrato = 10, float elasticity = 1.0f);

/// An empty sequence.
Sequence NewSequence();

/// Kills the tweens with this id (completing each first when `complete`); returns how many.
int Kill(std::string_view id, bool complete = false);
/// Kills the tweens whose target is `target`; returns how many.
int Kill(const Object& target, bool complete = false);
/// Kills every tween; returns how many.
int KillAll(bool complete = false);
/// A tween with this id is active and not complete (and playing, with `alsoPlaying`).
bool IsTweening(std::string_view id, bool alsoPlaying = false);
/// A tween with this target is active and not complete (and playing, with `alsoPlaying`).
bool IsTweening(const Object& target, bool alsoPlaying = false);
/// Pauses the tweens with this id; returns how many.
int Pause(std::string_view id);
/// Lets the tweens with this id run again; returns how many.
int Play(std::string_view id);

} // namespace Tweens
} // namespace tl
