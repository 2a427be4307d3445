#pragma once

#include "app/autopilot/Hands.h"
#include "app/autopilot/Planner.h"
#include "app/autopilot/Strategy.h"
#include "app/autopilot/Tally.h"
#include "platform/core/Random.h"

#include <cstdint>

namespace tl
{
class World;
}

namespace tl::autopilot
{

/// The player that plays itself: each frame it looks at the world, lets the planner's goal act
/// through the hands (the joystick and screen taps of the world's input), and after the frame
/// counts what happened. The same seed, content and start give the same run.
class Autopilot
{
public:
    /// With the standard plan (AddStandardGoals), spending as `strategy` says.
    Autopilot(World& world, uint64_t seed, Strategy strategy = Strategy::Good);
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    /// Before World::Tick: chooses and injects this frame's input.
    void BeforeFrame();
    /// After World::Tick: counts the frame.
    void AfterFrame();

    /// Adds `goal` to the plan (ties go to the goal added first).
    void Add(std::unique_ptr<Goal> goal);
    /// The seeded source the goals draw on.
    RandomSource& Random() { return m_Random; }
    const Planner& GetPlanner() const { return m_Planner; }
    const Tally& GetTally() const { return m_Tally; }
    Tally& GetTally() { return m_Tally; }
    Strategy GetStrategy() const { return m_Strategy; }

private:
    World& m_World;
    Strategy m_Strategy;
    RandomSource m_Random;
    Hands m_Hands;
    Planner m_Planner;
    Tally m_Tally;
};

/// The plan of a good player: follow the tutorial, buy land and upgrades it can afford, collect the
/// coins, serve the stalls, pick up the wood, ride the machines. A goal for a new mechanic is added
/// here (docs/autopilot.md).
void AddStandardGoals(Autopilot& autopilot);

} // namespace tl::autopilot
