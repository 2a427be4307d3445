/*
 * Splits a goal into a walk and a stay, with m_There telling which one is on. Act moves the walker
 * until the radius or Inside reports arrival, notes the time, and from then on passes each frame
 * to Stay.
 */
#include "app/autopilot/VisitGoal.h"

#include "app/autopilot/Hands.h"

#include <cmath>

namespace tl::autopilot
{

void VisitGoal::Visit(Vector3 spot, float radius)
{
    m_Walker.Restart(spot, radius);
    m_There = false;
}

void VisitGoal::Follow(Vector3 spot, float radius)
{
    // The kept spot is the one last walked to, so small moves of the target add up until they
    // exceed the radius.
    if (m_There && std::hypot(spot.x - Spot().x, spot.z - Spot().z) <= radius)
        return;
    m_Walker.To(spot, radius);
    m_There = false;
}

Progress VisitGoal::Act(const Sight& sight, Hands& hands)
{
    if (!StillThere(sight))
    {
        hands.Release();
        return Progress::Done;
    }
    // Asked before the walker steps, so a place with a solid middle counts as reached instead of
    // blocked.
    if (!m_There && Inside(sight))
    {
        hands.Release();
        m_There = true;
        m_ArrivedAt = sight.time;
    }
    if (!m_There)
    {
        switch (m_Walker.Step(sight, hands))
        {
        case Walker::Status::Walking:
            return Progress::Running;
        case Walker::Status::Blocked:
            return Blocked();
        case Walker::Status::Arrived:
            m_There = true;
            m_ArrivedAt = sight.time;
            break;
        }
    }
    return Stay(sight, hands, m_ArrivedAt);
}

} // namespace tl::autopilot
