/*
 * Drives timed sequences, written as coroutines, through worlds stepped at 60 frames a second, so
 * 30 frames make 0.5 s. A test starts sequences on a Runner, steps the world, then compares the
 * shared log and the handle states with what should have happened by that frame. StartRoutine runs
 * a sequence up to its first wait; later parts run inside a world step. The log therefore shows
 * both the order of resumption and the exact frame of waking.
 */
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
    // The sequence keeps the pointer, not the value, so the caller's flag must outlive the wait.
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
    // Awaiting another Routine runs it in place: its first part follows at once, and the parent
    // goes on when the child has ended.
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
    // The tag is taken by value so that the coroutine holds its own copy. A reference to the
    // caller's temporary string would dangle after the first wait.
    Routine Tagged(std::string tag, WaitAwaiter wait)
    {
        co_await wait;
        log.push_back(tag);
    }
    // The victim's handle is read only after the wait, so a test may fill it in after starting
    // this sequence.
    Routine Stopper(RoutineHandle* victim, bool* raised)
    {
        co_await Wait(0.1f);
        StopRoutine(*victim);
        *raised = true;
        log.push_back("stopper");
    }
    // Reads its own handle after the first wait, because StartRoutine has not yet returned that
    // handle while the opening part runs.
    Routine StopsItself(RoutineHandle* self)
    {
        co_await NextFrame();
        StopRoutine(*self);
        log.push_back("after-stop");
        co_await NextFrame();
        log.push_back("never");
    }
};

// At time scale 0.5 a game wait of 0.5 s takes 60 frames, while the real one takes 30. Stopping at
// frames 29 and 59 first proves that neither ends a frame early.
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
    // A finished sequence leaves the world's list, while its handle can still be asked for its
    // state.
    EXPECT_EQ(w->Routines().Count(), 0u);
}

// The flag is true before the start, yet the sequence still waits for the next frame: the
// condition is not tested on the spot.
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
    // Both endings fall within the same 0.1 s run, so the parent needs no further wait after its
    // child.
    w.RunFor(0.1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
    EXPECT_EQ(h.State(), RoutineState::Finished);
}

// Each way of stopping gets its own world. The wait of 0.2 s is cut off after one frame, and the
// run of 0.5 s then goes well past the time it would have woken.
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
        // After the destroy case the Runner no longer exists, so its log must not be read. The
        // handle stays valid and is checked for every case.
        if (std::string(c.name) != "destroy")
        {
            EXPECT_TRUE(r.log.empty()) << c.name;
        }
    }
}

// Stopping does not unwind the running code: it carries on to its next co_await and is dropped
// there. Hence "after-stop" is logged and "never" is not.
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

// The throw comes after a wait, so it happens inside Step. It must end there as a logged error and
// not escape into the frame loop.
TEST(Routine, AnErrorStopsTheSequenceAndIsLogged)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    RoutineHandle h = r.StartRoutine(r.Throws());
    w.Step();
    EXPECT_EQ(h.State(), RoutineState::Stopped);
    EXPECT_TRUE(w.LogContains("boom", LogLevel::Error));
}

TEST(Routine, SequencesDueInOneFrameResumeInStartOrderWhateverTheirWait)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    const Clock& clock = w->GetClock();
    // Captures the clock by reference, so each call sees the current frame count.
    auto sixth = [&clock] { return clock.FrameCount() >= 6; };
    // Every one is due in frame 6 (0.1 s); by wake time the order would be c, b, a.
    r.StartRoutine(r.Tagged("a", Wait(0.1f)));
    // At 60 frames a second 0.09 s is 5.4 frames and 0.085 s is 5.1, so both round up to frame 6.
    r.StartRoutine(r.Tagged("b", Wait(0.09f)));
    r.StartRoutine(r.Tagged("c", WaitRealtime(0.085f)));
    r.StartRoutine(r.Tagged("d", WaitUntil(sixth)));
    w.RunFrames(5);
    EXPECT_TRUE(r.log.empty());
    // Started after frame 5, this one is due in frame 6 as well, and comes last because it was
    // started last.
    r.StartRoutine(r.Tagged("e", NextFrame()));
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// Sequences due in one frame run one after another, and the effects of an earlier one count at
// once. The stopper, started first, cancels the victim before its turn and sets the flag that the
// waiter's condition then reads.
TEST(Routine, AnEarlierSequenceSeesToLaterOnesDueInTheSameFrame)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    RoutineHandle victim;
    bool raised = false;
    auto isRaised = [&raised] { return raised; };
    r.StartRoutine(r.Stopper(&victim, &raised)); // due in frame 6
    w.RunFrames(3);
    // Begun after frame 3, a wait of 0.05 s lasts 3 frames and so meets the stopper in frame 6.
    victim = r.StartRoutine(r.Tagged("victim", Wait(0.05f))); // due in frame 6 too
    r.StartRoutine(r.Tagged("waiter", WaitUntil(isRaised)));
    w.RunFrames(2);
    EXPECT_TRUE(r.log.empty());
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"stopper", "waiter"}))
        << "stopped before its turn; the predicate asked after the stopper ran";
    EXPECT_EQ(victim.State(), RoutineState::Stopped);
}

// Starts one sequence from within the frame itself, on its first update; the flag keeps later
// updates from starting more.
class StartsInUpdate : public Runner
{
public:
    void OnUpdate() override
    {
        if (!started)
            handle = StartRoutine(Tagged("zero", Wait(0.0f)));
        started = true;
    }
    bool started = false;
    RoutineHandle handle;
};

// Even a wait of 0 s may not end in the frame that began it. Otherwise a loop around such a wait
// could spin without ever letting the frame finish.
TEST(Routine, AWaitBegunInAFrameEndsInTheNextAtTheEarliest)
{
    TestWorld w;
    auto& r = w.Add<StartsInUpdate>();
    w.Step();
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.log.empty()) << "a wait of 0 s begun in OnUpdate";
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"zero"}));
}

// Forty stopped waits surround the live ones, and dropping them must not disturb the wake times of
// the rest. The counts add up to 600 frames, or 10 s: 29 + 1 to the short wake, then 569 + 1 to
// the long one.
TEST(Routine, LongWaitsAndWaitsAmongManyStoppedOnesWakeOnTime)
{
    TestWorld w;
    Runner& r = w.Add<Runner>();
    std::vector<RoutineHandle> stopped;
    for (int i = 0; i < 40; ++i)
        stopped.push_back(r.StartRoutine(r.Tagged("never", Wait(1.0f))));
    RoutineHandle longWait = r.StartRoutine(r.Tagged("long", Wait(10.0f)));
    r.StartRoutine(r.Tagged("short", Wait(0.5f)));
    for (RoutineHandle& h : stopped)
        r.StopRoutine(h);
    w.RunFrames(29);
    EXPECT_TRUE(r.log.empty());
    w.Step(); // 0.5 s
    EXPECT_EQ(r.log, (std::vector<std::string>{"short"}));
    w.RunFrames(569);
    EXPECT_EQ(r.log, (std::vector<std::string>{"short"})) << "a wait beyond a few seconds ends no sooner";
    w.Step(); // 10 s
    EXPECT_EQ(r.log, (std::vector<std::string>{"short", "long"}));
    EXPECT_EQ(longWait.State(), RoutineState::Finished);
    EXPECT_EQ(w->Routines().Count(), 0u);
}

// Calling Steps only creates the coroutine. Its body, which would log "a" at once, never runs
// because StartRoutine refuses it and returns a handle that is already stopped.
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
