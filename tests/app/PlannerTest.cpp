#include "app/autopilot/Planner.h"

#include "app/autopilot/Hands.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tl::autopilot
{
namespace
{

/// A goal of fixed worth that plays out a script of frames and records when it began.
class ScriptedGoal : public Goal
{
public:
    ScriptedGoal(std::string name, float worth, std::vector<Progress> script, std::vector<std::string>& log)
        : m_Name(std::move(name)), m_Worth(worth), m_Script(std::move(script)), m_Log(log)
    {
    }

    std::string_view Name() const override { return m_Name; }
    float Worth(const Sight&) override { return m_Worth; }
    void Begin(const Sight& sight) override
    {
        m_Frame = 0;
        m_Log.push_back(m_Name + "@" + std::to_string(static_cast<int>(sight.time)));
    }
    Progress Act(const Sight&, Hands&) override
    {
        return m_Frame < m_Script.size() ? m_Script[m_Frame++] : Progress::Running;
    }
    double Patience() const override { return 5.0; }

private:
    std::string m_Name;
    float m_Worth;
    std::vector<Progress> m_Script;
    std::vector<std::string>& m_Log;
    size_t m_Frame = 0;
};

class PlannerTest : public ::testing::Test
{
protected:
    /// Steps the planner once a game second from `from` to `to` seconds.
    void StepSeconds(int from, int to)
    {
        for (int second = from; second < to; ++second)
        {
            Sight sight{.world = world};
            sight.time = second;
            planner.Step(sight, hands);
        }
    }

    World world;
    Hands hands{world.GetInput()};
    Planner planner;
    std::vector<std::string> log;
};

TEST_F(PlannerTest, TheGoalWorthMostRunsUntilDoneAndIsChosenAgain)
{
    planner.Add(std::make_unique<ScriptedGoal>("low", 1.0f, std::vector<Progress>{Progress::Done}, log));
    planner.Add(std::make_unique<ScriptedGoal>(
        "high", 2.0f, std::vector<Progress>{Progress::Running, Progress::Done}, log));
    StepSeconds(0, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"high@0", "high@2"}));
    EXPECT_TRUE(planner.LastFailure().empty());
}

TEST_F(PlannerTest, AFailedGoalRestsWhileTheNextBestRunsThenComesBack)
{
    planner.Add(std::make_unique<ScriptedGoal>("low", 1.0f, std::vector<Progress>{}, log));
    planner.Add(std::make_unique<ScriptedGoal>("high", 2.0f, std::vector<Progress>{Progress::Failed}, log));
    // "high" fails at 0 and rests until 8; "low" never ends on its own, runs out of its 5 s of
    // patience at 7 and rests until 15; "high" fails again at 8; at 9 both rest.
    StepSeconds(0, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"high@0", "low@1", "high@8"}));
    EXPECT_EQ(planner.Current(), nullptr);
    EXPECT_NE(planner.LastFailure().find("high (gave up at 8.0 s)"), std::string::npos)
        << planner.LastFailure();
}

TEST_F(PlannerTest, NothingWorthDoingLeavesTheHandsOffAndSaysSo)
{
    planner.Add(std::make_unique<ScriptedGoal>("idle", 0.0f, std::vector<Progress>{}, log));
    StepSeconds(0, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(planner.Current(), nullptr);
    EXPECT_EQ(planner.Doing(), "looking for something to do");
}

} // namespace
} // namespace tl::autopilot
