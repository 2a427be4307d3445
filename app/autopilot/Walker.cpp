/*
 * Steers the player one frame at a time along a planned list of corners, then straight to the
 * target. Step plans on its first call, skips corners already reached and pushes the joystick
 * towards the next one. At fixed intervals it compares the length still to go with the best so
 * far; too little gain starts a sidestep and then a new plan, until the tries run out. To and
 * Restart only set state, because planning needs the Sight that Step receives.
 */
#include "app/autopilot/Walker.h"

#include "app/autopilot/Hands.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationBackend.h"

#include <cmath>

namespace tl::autopilot
{

void Walker::To(Vector3 target, float radius)
{
    // A caller may repeat the same target every frame: within 0.05 and with the same radius, the
    // path and the count of tries are kept.
    if (m_Started && std::hypot(target.x - m_Target.x, target.z - m_Target.z) < 0.05f && radius == m_Radius)
        return;
    Restart(target, radius);
}

void Walker::Restart(Vector3 target, float radius)
{
    m_Target = target;
    m_Radius = radius;
    m_Started = false;
    m_Tries = 0;
    m_SidestepUntil = 0.0;
}

void Walker::Plan(const Sight& sight)
{
    m_Corners.clear();
    m_Corner = 0;
    m_Replan = false;
    const NavigationBackend* navigation = sight.world.GetSystem<NavigationBackend>();
    std::vector<Vector3> corners;
    // With no path the corner list stays empty, so Aim() gives the target and the walk goes
    // straight at it.
    if (navigation == nullptr || !navigation->CalculatePath(sight.position, m_Target, kSurfaceReach, corners))
        return;
    // The first corner is where the player stands.
    m_Corners.assign(corners.begin() + 1, corners.end());
}

bool Walker::Reachable(const Sight& sight, Vector3 target, float reach)
{
    const NavigationBackend* navigation = sight.world.GetSystem<NavigationBackend>();
    std::vector<Vector3> corners;
    // A target cut off from the player gives the walk to the nearest point that is reachable.
    return navigation != nullptr && navigation->CalculatePath(sight.position, target, reach, corners) &&
           std::hypot(corners.back().x - target.x, corners.back().z - target.z) <= reach;
}

float Walker::Remaining(const Sight& sight) const
{
    // With 2 to the next corner, 3 from there to the last and 1 on to the target, the sum is 6.
    // Measuring along the path keeps a detour that first leads away from the target from looking
    // like a stall.
    float remaining = sight.DistanceTo(Aim());
    for (size_t i = m_Corner; i < m_Corners.size(); ++i)
    {
        const Vector3 next = i + 1 < m_Corners.size() ? m_Corners[i + 1] : m_Target;
        remaining += std::hypot(next.x - m_Corners[i].x, next.z - m_Corners[i].z);
    }
    return remaining;
}

Walker::Status Walker::Step(const Sight& sight, Hands& hands)
{
    if (sight.DistanceTo(m_Target) <= m_Radius)
    {
        hands.Release();
        return Status::Arrived;
    }
    // The new plan waits for the sidestep to end, so that it starts from where the sidestep left
    // the player.
    const bool planning = !m_Started || (m_Replan && sight.time >= m_SidestepUntil);
    if (planning)
        Plan(sight);
    while (m_Corner < m_Corners.size() && sight.DistanceTo(m_Corners[m_Corner]) <= kCornerReach)
        ++m_Corner;
    const float distance = Remaining(sight);
    // A new plan is a new walk to measure progress on.
    if (planning)
    {
        m_Started = true;
        m_BestDistance = distance;
        m_CheckAt = sight.time + kCheckSeconds;
    }
    if (sight.time >= m_CheckAt)
    {
        // With a best of 10.0, anything above 9.7 is a stall. Tries are not given back after a
        // good stretch, only by Restart, so the seventh stall of a walk blocks it.
        if (distance > m_BestDistance - kMinGain)
        {
            if (++m_Tries > kTries)
            {
                hands.Release();
                return Status::Blocked;
            }
            // Turn away from the obstacle, further each try, to a side the seed picks.
            const float side = m_Random.Range(0, 2) == 0 ? -1.0f : 1.0f;
            // The first try turns 60 degrees, the sixth 135, which already leads backwards.
            m_SidestepTurn = side * (45.0f + 15.0f * static_cast<float>(m_Tries));
            m_SidestepUntil = sight.time + kSidestepSeconds;
            m_Replan = true;
        }
        m_BestDistance = std::min(m_BestDistance, distance);
        m_CheckAt = sight.time + kCheckSeconds;
    }
    const Vector3 aim = Aim();
    Vector3 direction{aim.x - sight.position.x, 0.0f, aim.z - sight.position.z};
    if (sight.time < m_SidestepUntil)
    {
        const float radians = m_SidestepTurn * 3.14159265f / 180.0f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        direction = {direction.x * c - direction.z * s, 0.0f, direction.x * s + direction.z * c};
    }
    hands.Walk(direction);
    return Status::Walking;
}

} // namespace tl::autopilot
