/*
 * Runs one goal at a time and picks the next by comparing what each is worth. Step chooses when
 * nothing is running, lets the chosen goal act and clears it once it is done or has failed.
 * m_Current and m_CurrentEntry point into m_Goals and are set and cleared together.
 */
#include "app/autopilot/Planner.h"

#include "app/autopilot/Hands.h"

#include <fmt/format.h>

namespace tl::autopilot
{

void Planner::Add(std::unique_ptr<Goal> goal)
{
    m_Goals.push_back({std::move(goal)});
    // Growing the vector can move its entries and leave m_CurrentEntry dangling, so the running
    // goal is dropped and chosen again at the next step.
    m_Current = nullptr;
    m_CurrentEntry = nullptr;
}

void Planner::Choose(const Sight& sight)
{
    m_Current = nullptr;
    m_CurrentEntry = nullptr;
    // Starting at zero with a strict comparison means a goal worth 0 or less is never chosen.
    float best = 0.0f;
    for (Entry& entry : m_Goals)
    {
        if (sight.time < entry.restUntil)
            continue;
        const float worth = entry.goal->Worth(sight);
        // Ties go to the goal added first: the order of the plan is its tie-break.
        if (worth > best)
        {
            best = worth;
            m_CurrentEntry = &entry;
        }
    }
    if (m_CurrentEntry == nullptr)
        return;
    m_Current = m_CurrentEntry->goal.get();
    m_StartedAt = sight.time;
    m_Current->Begin(sight);
}

void Planner::Step(const Sight& sight, Hands& hands)
{
    if (m_Current == nullptr)
        Choose(sight);
    if (m_Current == nullptr)
    {
        hands.Release();
        return;
    }
    Progress progress = m_Current->Act(sight, hands);
    // Patience overrides only Running, so a goal that finishes on its last frame still counts as
    // done.
    if (progress == Progress::Running && sight.time - m_StartedAt > m_Current->Patience())
        progress = Progress::Failed;
    if (progress == Progress::Running)
        return;
    if (progress == Progress::Failed)
    {
        m_LastFailure = fmt::format("{} (gave up at {:.1f} s)", m_Current->Doing(), sight.time);
        // A failure at 20 s rests the goal until 28 s, when it may compete again. A goal that is
        // done gets no rest.
        m_CurrentEntry->restUntil = sight.time + kRestSeconds;
    }
    m_Current = nullptr;
    m_CurrentEntry = nullptr;
}

std::string Planner::Worths(const Sight& sight) const
{
    std::string worths;
    for (const Entry& entry : m_Goals)
    {
        if (!worths.empty())
            worths += ", ";
        // Resting goals are asked for their worth here too, unlike in Choose.
        worths += fmt::format("{} {:g}{}", entry.goal->Name(), entry.goal->Worth(sight),
                              sight.time < entry.restUntil ? " (resting)" : "");
    }
    return worths;
}

std::string Planner::Doing() const
{
    return m_Current != nullptr ? m_Current->Doing() : std::string("looking for something to do");
}

} // namespace tl::autopilot
