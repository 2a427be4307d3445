/*
 * Free functions that forward to the tween system of the current world, so callers need not hold a
 * TweenSystem. Calls that create a tween or sequence go through System(), which adds the system to
 * the world if it has none yet; calls that find tweens by id or target go through Existing() and
 * answer 0 or false without one. The world is looked up again on each call, so the same id can
 * match other tweens once World::Current() changes.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/PunchDriver.h"
#include "platform/tween/TweenSystem.h"

#include <memory>

namespace tl::Tweens
{

namespace
{

// Management never makes a system: with none there is nothing to find.
TweenSystem* Existing()
{
    return TweenSystem::Find(World::Current());
}

} // namespace

// The reference belongs to the world current at the time of the call; one kept across a change of
// world still addresses the earlier world's tweens.
TweenSystem& System()
{
    return TweenSystem::Of(World::Current());
}

// Empty functions are not checked here, because TweenSystem::To logs the error and returns an
// inert tween itself.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration)
{
    return System().To(std::move(getter), std::move(setter), end, duration);
}

Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration)
{
    return System().To(std::move(getter), std::move(setter), end, duration);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration)
{
    return System().To(std::move(getter), std::move(setter), end, duration);
}

Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration)
{
    return System().To(std::move(getter), std::move(setter), end, duration);
}

Tween Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
           std::vector<Vector3> waypoints, float duration, PathType type, int resolution)
{
    // Add sees only a finished driver and rejects only a null one, so empty functions must be
    // caught before they are moved into it. Returning here also avoids making a system for a
    // rejected call.
    if (!getter || !setter)
    {
        Log::Error("a path tween needs both a getter and a setter");
        return {};
    }
    // A single waypoint passes; only an empty list gives the inert tween.
    if (waypoints.empty())
    {
        Log::Error("a path tween needs at least one waypoint");
        return {};
    }
    return System().Add(std::make_unique<PathDriver>(std::move(getter), std::move(setter),
                                                     std::move(waypoints), type, resolution),
                        duration);
}

Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& punch,
            float duration, int vibrato, float elasticity)
{
    // Checked here for the same reason as in Path: Add cannot look inside the driver.
    if (!getter || !setter)
    {
        Log::Error("a punch tween needs both a getter and a setter");
        return {};
    }
    return System().Add(
        std::make_unique<ValuePunchDriver>(std::move(getter), std::move(setter), punch, vibrato, elasticity),
        duration);
}

Sequence NewSequence()
{
    return System().NewSequence();
}

int Kill(std::string_view id, bool complete)
{
    TweenSystem* system = Existing();
    // A result of 0 means either no system or no match.
    return system == nullptr ? 0 : system->Kill(id, complete);
}

int Kill(const Object& target, bool complete)
{
    TweenSystem* system = Existing();
    return system == nullptr ? 0 : system->Kill(target, complete);
}

int KillAll(bool complete)
{
    TweenSystem* system = Existing();
    return system == nullptr ? 0 : system->KillAll(complete);
}

bool IsTweening(std::string_view id, bool alsoPlaying)
{
    TweenSystem* system = Existing();
    // The null test must come first, as it short-circuits the call through the pointer.
    return system != nullptr && system->IsTweening(id, alsoPlaying);
}

bool IsTweening(const Object& target, bool alsoPlaying)
{
    TweenSystem* system = Existing();
    return system != nullptr && system->IsTweening(target, alsoPlaying);
}

int Pause(std::string_view id)
{
    TweenSystem* system = Existing();
    return system == nullptr ? 0 : system->Pause(id);
}

int Play(std::string_view id)
{
    TweenSystem* system = Existing();
    return system == nullptr ? 0 : system->Play(id);
}

} // namespace tl::Tweens
