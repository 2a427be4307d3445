#include "app/autopilot/Walker.h"

#include "app/autopilot/Hands.h"

#include <cmath>

namespace tl::autopilot
{

void Walker::To(Vector3 target, float radius)
{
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
}

Walker::Status Walker::Step(const Sight& sight, Hands& hands)
{
    const float distance = sight.DistanceTo(m_Target);
    if (distance <= m_Radius)
    {
        hands.Release();
        return Status::Arrived;
    }
    if (!m_Started)
    {
        m_Started = true;
        m_BestDistance = distance;
        m_CheckAt = sight.time + kCheckSeconds;
        m_SidestepUntil = 0.0;
    }
    if (sight.time >= m_CheckAt)
    {
        if (distance > m_BestDistance - kMinGain)
        {
            if (++m_Tries > kTries)
            {
                hands.Release();
                return Status::Blocked;
            }
            // Turn away from the obstacle, further each try, to a side the seed picks.
            const float side = std::uniform_int_distribution<int>(0, 1)(m_Random) == 0 ? -1.0f : 1.0f;
            m_SidestepTurn = side * (45.0f + 15.0f * static_cast<float>(m_Tries));
            m_SidestepUntil = sight.time + kSidestepSeconds;
        }
        m_BestDistance = std::min(m_BestDistance, distance);
        m_CheckAt = sight.time + kCheckSeconds + (sight.time < m_SidestepUntil ? kSidestepSeconds : 0.0);
    }
    Vector3 direction{m_Target.x - sight.position.x, 0.0f, m_Target.z - sight.position.z};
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
