#pragma once

#include "app/autopilot/Goal.h"
#include "app/autopilot/Walker.h"

namespace tl::autopilot
{

/// A goal played at a place: walk there, then stay and do the thing. Most of the plan is made of
/// these (a stall, a counter, a zone, a log); a goal for a new mechanic usually is one too.
class VisitGoal : public Goal
{
public:
    explicit VisitGoal(RandomSource& random) : m_Walker(random) {}

    Progress Act(const Sight& sight, Hands& hands) final;

protected:
    /// Sets out for `spot`; arrived within `radius` (ground distance).
    void Visit(Vector3 spot, float radius);
    /// Keeps after a target that moves (a rolling log): an arrival stands while it stays within
    /// `radius`, and the walk goes on towards the new point otherwise.
    void Follow(Vector3 spot, float radius);
    /// Checked every frame on the way: false gives the walk up as done (the target went).
    virtual bool StillThere(const Sight& sight) = 0;
    /// Every frame once there; `since` is the game time of arrival.
    virtual Progress Stay(const Sight& sight, Hands& hands, double since) = 0;
    /// True once the game sees the player inside the place (its trigger is wider than the radius,
    /// or the middle is solid): the walk ends there. By default only the radius counts.
    virtual bool Inside(const Sight&) const { return false; }
    /// The walk was blocked for good; by default the goal fails.
    virtual Progress Blocked() { return Progress::Failed; }
    Vector3 Spot() const { return m_Walker.Target(); }

private:
    Walker m_Walker;
    bool m_There = false;
    double m_ArrivedAt = 0.0;
};

} // namespace tl::autopilot
