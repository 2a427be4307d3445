/*
 * Drives tweens through their handles in a test world and checks the animated float, the handle's
 * state and the order of callbacks. Most tests build a linear tween over a local float, advance
 * the world by frames and control the tween in between. The creating calls take no world, so a
 * TestWorld is set up before them. A finished or killed tween leaves its handle inactive, and
 * later calls on that handle must change nothing.
 */
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

// The getter and setter hold a reference to `value`, so the float must outlive the tween's run.
// Linear easing lets expected values be read straight from the time: from 0 to 1 over 1 s, 0.25 s
// gives 0.25.
Tween LinearTween(float& value, float end, float duration)
{
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
}

// Records the callbacks of one tween by name.
struct Calls
{
    std::vector<std::string> names;
    // The callbacks capture `this`, so the Calls object must stay in place while the tween can
    // still raise them.
    Tween Watch(Tween tween)
    {
        return tween.OnStart([this] { names.emplace_back("start"); })
            .OnStepComplete([this] { names.emplace_back("step"); })
            .OnComplete([this] { names.emplace_back("complete"); })
            .OnKill([this] { names.emplace_back("kill"); });
    }
};

TEST(TweenControl, PauseStopsTheClockAndPlayGoesOn)
{
    TestWorld w;
    float value = 0.0f;
    Tween tween = LinearTween(value, 1.0f, 1.0f);
    w.RunFor(0.25);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.IsActive());
    w.RunFor(1.0);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    tween.Play();
    w.RunFor(0.5);
    EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST(TweenControl, GotoJumpsAndPausesUnlessToldToPlay)
{
    TestWorld w;
    float value = 0.0f;
    Calls calls;
    Tween tween = calls.Watch(LinearTween(value, 10.0f, 1.0f).SetDelay(0.5f));
    // The position given to Goto leaves out the 0.5 s delay: 0.25 of 1 s on the way to 10 is 2.5.
    // The jump also raises the start callback, without waiting for the delay.
    tween.Goto(0.25f);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(calls.names, (std::vector<std::string>{"start"}));
    w.RunFor(0.5);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    tween.Goto(0.5f, true);
    w.RunFor(0.25);
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    tween.Goto(0.1f); // backwards
    EXPECT_NEAR(value, 1.0f, 1e-4f);
    tween.Goto(5.0f); // past the end: complete
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(tween.IsActive());
    // Start appears once despite the jump backwards, and going past the end raises the step and
    // complete callbacks before the kill.
    EXPECT_EQ(calls.names, (std::vector<std::string>{"start", "step", "complete", "kill"}));
}

TEST(TweenControl, RewindAndRestartReplayFromTheFirstStartValues)
{
    TestWorld w;
    float value = 1.0f;
    Calls calls;
    // Without auto-kill the finished tween stays active, which is what lets it be rewound and
    // restarted below.
    Tween tween = calls.Watch(LinearTween(value, 3.0f, 1.0f).SetAutoKill(false));
    w.RunFor(1.0);
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play(); // complete: nothing to play
    w.Step();
    EXPECT_EQ(value, 3.0f);

    tween.Rewind();
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_FALSE(tween.IsComplete());
    value = 5.0f; // not read again: the first start values are kept
    tween.Play();
    w.RunFor(0.5);
    // Halfway from the kept start of 1 to 3 is 2; had the 5 been read as a new start, this would
    // be 4.
    EXPECT_NEAR(value, 2.0f, 1e-4f);

    tween.Restart();
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(tween.IsPlaying());
    w.RunFor(1.0);
    EXPECT_EQ(value, 3.0f);
    // Playing after the rewind and restarting each raise start again. The half run cut off by
    // Restart adds neither a step nor a complete.
    EXPECT_EQ(calls.names,
              (std::vector<std::string>{"start", "step", "complete", "start", "start", "step", "complete"}));
    tween.Kill();
    EXPECT_EQ(calls.names.back(), "kill");
}

TEST(TweenControl, CompleteJumpsToTheEndAndAnEndlessTweenEndsItsCurrentLoop)
{
    TestWorld w;
    float value = 0.0f;
    Calls calls;
    Tween tween = calls.Watch(LinearTween(value, 1.0f, 1.0f).SetLoops(3, LoopType::Yoyo).SetDelay(1.0f));
    // Complete skips the 1 s delay and raises a step for each of the three loops. The yoyo goes 0
    // to 1, back to 0 and again to 1, so it ends at 1.
    tween.Complete();
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(calls.names, (std::vector<std::string>{"start", "step", "step", "step", "complete", "kill"}));

    float endless = 0.0f;
    Tween sway = LinearTween(endless, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    w.RunFor(1.5); // in the second loop, on its way back
    // With no last loop to jump to, completing ends the current one, which runs from 1 back to 0.
    sway.Complete();
    EXPECT_EQ(endless, 0.0f);
    EXPECT_FALSE(sway.IsActive());
}

TEST(TweenControl, KillWithAndWithoutCompleting)
{
    TestWorld w;
    float a = 0.0f;
    float b = 0.0f;
    Calls callsA;
    Calls callsB;
    Tween first = callsA.Watch(LinearTween(a, 1.0f, 1.0f));
    Tween second = callsB.Watch(LinearTween(b, 1.0f, 1.0f));
    w.RunFor(0.5);
    first.Kill();
    second.Kill(true);
    // A plain kill leaves the value where it was, with no step or complete; killing with `true`
    // first jumps to the end and raises both.
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(callsA.names, (std::vector<std::string>{"start", "kill"}));
    EXPECT_EQ(callsB.names, (std::vector<std::string>{"start", "step", "complete", "kill"}));
    w.RunFor(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
}

TEST(TweenControl, AStaleHandleNeverReachesTheTweenThatReusedItsSlot)
{
    TestWorld w;
    float a = 0.0f;
    float b = 0.0f;
    Tween old = LinearTween(a, 1.0f, 1.0f);
    old.Kill();
    w.Step(); // the slot is freed after the step
    Tween fresh = LinearTween(b, 1.0f, 1.0f);
    // These calls go through the old handle, and none of them may stop or finish `fresh`, which
    // goes on to reach 0.5.
    old.Kill();
    old.Complete();
    old.Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old == fresh);
    EXPECT_TRUE(fresh.IsPlaying());
    w.RunFor(0.5);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
}

TEST(TweenControl, HandlesOutliveTheirWorld)
{
    // The handle and the float are declared outside the block so that both are still there after
    // the world is destroyed. Neither completing nor restarting may then move the value from 0.5.
    Tween kept;
    float value = 0.0f;
    {
        TestWorld w;
        kept = LinearTween(value, 1.0f, 1.0f);
        w.RunFor(0.5);
    }
    EXPECT_FALSE(kept.IsActive());
    kept.Kill(true);
    kept.Restart();
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST(TweenControl, BadInputIsRefusedWithAMessage)
{
    TestWorld w;
    Tween noSetter = Tweens::To([] { return 0.0f; }, nullptr, 1.0f, 1.0f);
    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_TRUE(w.LogContains("getter and a setter"));

    float value = 0.0f;
    Tween negative = LinearTween(value, 1.0f, -2.0f);
    EXPECT_TRUE(w.LogContains("duration must be zero or more"));
    w.Step();
    EXPECT_EQ(value, 1.0f); // taken as zero: done in one step

    Tween late = LinearTween(value, 0.0f, 1.0f);
    w.Step();
    late.SetDelay(1.0f).SetRelative();
    EXPECT_TRUE(w.LogContains("once it has started"));
    // The refused delay leaves the clock alone, so it still shows the one frame already played.
    EXPECT_NEAR(late.Elapsed(), w.FrameDt(), 1e-6f);
}

} // namespace
} // namespace tl::test
