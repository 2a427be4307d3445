#pragma once

#include "app/autopilot/Sight.h"
#include "platform/core/Random.h"

#include <vector>

namespace tl::autopilot
{

class Hands;

/// Walks the player to a ground point with the joystick, along the navigation surface's shortest
/// path when there is one (corner to corner, then straight onto the point). When the player stops
/// getting closer (a machine, a customer in the way) it sidesteps to a seeded side for a moment and
/// plans again; after a few tries it gives up.
class Walker
{
public:
    enum class Status
    {
        Walking,
        Arrived,
        Blocked,
    };

    explicit Walker(RandomSource& random) : m_Random(random) {}

    /// Walks to `target`; a walk already under way to the same point goes on.
    void To(Vector3 target, float radius);
    /// Starts a new walk to `target`, even to the point of the last one.
    void Restart(Vector3 target, float radius);
    /// One frame of the walk: arrived within the radius, still walking, or blocked for good.
    Status Step(const Sight& sight, Hands& hands);
    /// True when the walkable surface reaches within `reach` of `target` from where the player
    /// stands (a place on land not yet bought is not).
    static bool Reachable(const Sight& sight, Vector3 target, float reach = 1.0f);
    Vector3 Target() const { return m_Target; }

    static constexpr double kCheckSeconds = 1.0; ///< Every this long the walk must have got closer.
    static constexpr float kMinGain = 0.3f;      ///< By at least this much.
    static constexpr double kSidestepSeconds = 0.8;
    static constexpr int kTries = 6;
    static constexpr float kCornerReach = 0.35f; ///< A corner this near is passed.
    static constexpr float kSurfaceReach = 3.0f; ///< How far off the surface the ends may lie, each axis.

private:
    void Plan(const Sight& sight);
    /// The walk still to go: to the next corner, along the rest, and onto the target.
    float Remaining(const Sight& sight) const;
    Vector3 Aim() const { return m_Corner < m_Corners.size() ? m_Corners[m_Corner] : m_Target; }

    RandomSource& m_Random;
    std::vector<Vector3> m_Corners; ///< The planned path's corners after the start.
    size_t m_Corner = 0;
    bool m_Replan = false;
    Vector3 m_Target;
    float m_Radius = 0.5f;
    bool m_Started = false;
    double m_CheckAt = 0.0;
    float m_BestDistance = 0.0f;
    double m_SidestepUntil = 0.0;
    float m_SidestepTurn = 0.0f;
    int m_Tries = 0;
};

} // namespace tl::autopilot
