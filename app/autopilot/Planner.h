#pragma once

#include "app/autopilot/Goal.h"

#include <memory>
#include <string>
#include <vector>

namespace tl::autopilot
{

/// Chooses what to do: the goal worth most now runs until it is done, fails or runs out of patience;
/// then the planner chooses again. A failed goal rests a while, so that the others get their turn.
class Planner
{
public:
    void Add(std::unique_ptr<Goal> goal);
    /// One frame: choose if nothing runs, then let the running goal act.
    void Step(const Sight& sight, Hands& hands);
    /// The running goal, or null while nothing is worth doing.
    const Goal* Current() const { return m_Current; }
    /// What the running goal is trying, or "looking for something to do".
    std::string Doing() const;
    /// What each goal is worth now, in plan order ("tutorial 0, buy land 50, ..."), resting ones marked.
    std::string Worths(const Sight& sight) const;
    /// The last goal that failed, with what it was trying; empty when none has.
    const std::string& LastFailure() const { return m_LastFailure; }

    static constexpr double kRestSeconds = 8.0; ///< A failed goal is not chosen for this long.

private:
    struct Entry
    {
        std::unique_ptr<Goal> goal;
        double restUntil = 0.0;
    };

    void Choose(const Sight& sight);

    std::vector<Entry> m_Goals;
    Goal* m_Current = nullptr;
    Entry* m_CurrentEntry = nullptr;
    double m_StartedAt = 0.0;
    std::string m_LastFailure;
};

} // namespace tl::autopilot
