#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tl::test
{
namespace
{

class Runner : public Behaviour
{
public:
    std::vector<std::string> log;

    Routine WaitGame(float seconds)
    {
        co_await Wait(seconds);
        log.push_back("game");
    }
    Routine WaitReal(float seconds)
    {
        co_await WaitRealtime(seconds);
        log.push_back("real");
    }
    Routine Steps()
    {
        log.push_back("a");
        co_await NextFrame();
        log.push_back("b");
        co_await NextFrame();
        log.push_back("c");
    }
    Routine Until(const bool* flag)
    {
        auto raised = [flag] { return *flag; };
        co_await WaitUntil(raised);
        log.push_back("until");
    }
    Routine Child()
    {
        log.push_back("child-begin");
        co_await Wait(0.1f);
        log.push_back("child-end");
    }
    Routine Parent()
    {
        log.push_back("parent-begin");
        co_await Child();
        log.push_back("parent-end");
    }
    Routine Throws()
    {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Routine StopsItself(RoutineHandle* self)
    {
        co_await NextFrame();
        StopRoutine(*self);
        log.push_back("after-stop");
        co_await NextFrame();
        log.push_back("never");
    }
};

TEST(Routine, GameWaitFollowsTimeScaleRealWaitDoesNot)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    w->GetClock().SetTimeScale(0.5f);
    RoutineHandle game = r.StartRoutine(r.WaitGame(0.5f));
    RoutineHandle real = r.StartRoutine(r.WaitReal(0.5f));
    EXPECT_EQ(game.State(), RoutineState::Waiting);
    w.RunFrames(29);
    EXPECT_TRUE(r.log.empty());
    w.RunFrames(1); // 0.5 s real
    EXPECT_EQ(r.log, (std::vector<std::string>{"real"}));
    EXPECT_EQ(real.State(), RoutineState::Finished);
    EXPECT_EQ(game.State(), RoutineState::Waiting);
    w.RunFrames(29);
    EXPECT_EQ(game.State(), RoutineState::Waiting);
    w.RunFrames(1); // 1 s real, 0.5 s game
    EXPECT_EQ(r.log, (std::vector<std::string>{"real", "game"}));
    EXPECT_EQ(game.State(), RoutineState::Finished);
    EXPECT_NEAR(w->GetClock().RealTime(), 1.0, 1e-4);
    EXPECT_NEAR(w->GetClock().GameTime(), 0.5, 1e-4);
}

TEST(Routine, RunsAtOnceToItsFirstWaitThenOneStepPerFrame)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    RoutineHandle h = r.StartRoutine(r.Steps());
    EXPECT_EQ(r.log, (std::vector<std::string>{"a"}));
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"a", "b"}));
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(h.State(), RoutineState::Finished);
    EXPECT_EQ(w->Routines().Count(), 0u);
}

TEST(Routine, WaitUntilChecksOncePerFrame)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    bool flag = true;
    r.StartRoutine(r.Until(&flag));
    EXPECT_TRUE(r.log.empty()) << "never resumes in the frame it began";
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"until"}));
}

TEST(Routine, ChildSequenceHandsBackToItsParentWhenItEnds)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    RoutineHandle h = r.StartRoutine(r.Parent());
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    w.RunFor(0.1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
    EXPECT_EQ(h.State(), RoutineState::Finished);
}

TEST(Routine, StoppedByHandleByDisableByDeactivateAndByDestroy)
{
    struct Case
    {
        const char* name;
        std::function<void(Runner&, RoutineHandle&)> stop;
    };
    const Case cases[] = {
        {"handle", [](Runner& r, RoutineHandle& h) { r.StopRoutine(h); }},
        {"all", [](Runner& r, RoutineHandle&) { r.StopAllRoutines(); }},
        {"disable", [](Runner& r, RoutineHandle&) { r.SetEnabled(false); }},
        {"deactivate", [](Runner& r, RoutineHandle&) { r.GetGameObject().SetActive(false); }},
        {"destroy", [](Runner& r, RoutineHandle&) { Destroy(r.GetGameObject()); }},
    };
    for (const Case& c : cases)
    {
        TestWorld w;
        Runner& r = w.Add<Runner>();
        RoutineHandle h = r.StartRoutine(r.WaitGame(0.2f));
        w.Step();
        c.stop(r, h);
        w.RunFor(0.5);
        EXPECT_EQ(h.State(), RoutineState::Stopped) << c.name;
        EXPECT_EQ(w->Routines().Count(), 0u) << c.name;
        if (std::string(c.name) != "destroy")
        {
            EXPECT_TRUE(r.log.empty()) << c.name;
        }
    }
}

TEST(Routine, StopFromInsideEndsAtTheNextWait)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    RoutineHandle h;
    h = r.StartRoutine(r.StopsItself(&h));
    w.RunFrames(3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"after-stop"}));
    EXPECT_EQ(h.State(), RoutineState::Stopped);
}

TEST(Routine, AnErrorStopsTheSequenceAndIsLogged)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    RoutineHandle h = r.StartRoutine(r.Throws());
    w.Step();
    EXPECT_EQ(h.State(), RoutineState::Stopped);
    EXPECT_TRUE(w.LogContains("boom", LogLevel::Error));
}

TEST(Routine, InactiveBehaviourCannotStartOne)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    r.SetEnabled(false);
    RoutineHandle h = r.StartRoutine(r.Steps());
    EXPECT_EQ(h.State(), RoutineState::Stopped);
    EXPECT_TRUE(r.log.empty());
    EXPECT_TRUE(w.LogContains("cannot start a timed sequence", LogLevel::Error));
}

} // namespace
} // namespace tl::test
