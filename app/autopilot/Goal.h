#pragma once

#include "app/autopilot/Sight.h"

#include <string>
#include <string_view>

namespace tl::autopilot
{

class Hands;
class Tally;

/// How a goal's frame went.
enum class Progress
{
    Running, ///< Not there yet: the goal keeps the hands next frame.
    Done,    ///< Achieved: the planner chooses again.
    Failed,  ///< Cannot be achieved now: the planner rests the goal a while and chooses again.
};

/// One thing a good player does (ride a machine, serve a stall, buy a block...). A goal reads the
/// world to judge what it is worth now, and once chosen it plays through the hands alone: the
/// joystick and taps at screen points, never a call into the game. See docs/autopilot.md.
class Goal
{
public:
    virtual ~Goal() = default;

    /// A short fixed name ("serve", "ride"), shown on the progress line.
    virtual std::string_view Name() const = 0;
    /// What the goal is worth now; 0 or less: nothing to do. The planner takes the highest.
    virtual float Worth(const Sight& sight) = 0;
    /// Chosen: fixes its target from what Worth saw.
    virtual void Begin(const Sight& sight) = 0;
    /// One frame of input.
    virtual Progress Act(const Sight& sight, Hands& hands) = 0;
    /// What it is trying, with its target ("serve the stall at (6.0, -4.0)").
    virtual std::string Doing() const { return std::string(Name()); }
    /// Game seconds after which a goal still running has failed.
    virtual double Patience() const { return 60.0; }
    /// Tells the goal where the run's counts are kept, for what only a goal knows (an ad watched).
    void SetTally(Tally& tally) { m_Tally = &tally; }

protected:
    Tally* m_Tally = nullptr;
};

} // namespace tl::autopilot
