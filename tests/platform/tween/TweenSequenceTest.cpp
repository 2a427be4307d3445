/*
 * Checks how sequences place tweens, intervals and callbacks on one timeline and how they play,
 * loop, yoyo and die as a unit. A helper builds linear tweens that log their start and completion,
 * so tests can compare both the values at chosen times and the order of events. A sequence takes
 * steps only until it has started, and a tween inside one is controlled through it; calls that
 * break this are refused with a logged message.
 */
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/math/MathExpect.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

// Linear tween of one float that logs its start and completion under `name`.
Tween Logged(std::vector<std::string>& log, const std::string& name, float& value, float end, float duration)
{
    // The name is copied into the callbacks because the argument may be a temporary that dies when
    // this returns. The log and the value are kept by reference and must outlive the tween.
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart([&log, name] { log.emplace_back(name + " start"); })
        .OnComplete([&log, name] { log.emplace_back(name + " complete"); });
}

TEST(TweenSequences, AppendJoinInsertIntervalAndCallbacksKeepTheirPlaceOnTheTimeline)
{
    TestWorld w;
    std::vector<std::string> log;
    float a = 0, b = 0, c = 0, d = 0;
    Sequence seq = Tweens::NewSequence();
    // Resulting timeline: a runs 0 to 0.5, b 0.5 to 1, c joins at b's start and runs to 0.75, d is
    // inserted at 0.25 and runs to 0.75, and the interval fills 1 to 1.5. Join and Insert add no
    // length here because both end before b does.
    seq.Append(Logged(log, "a", a, 1.0f, 0.5f))
        .AppendCallback([&] { log.emplace_back("after a"); })
        .Append(Logged(log, "b", b, 1.0f, 0.5f))
        .Join(Logged(log, "c", c, 1.0f, 0.25f))
        .Insert(0.25f, Logged(log, "d", d, 1.0f, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.emplace_back("end"); })
        .OnComplete([&] { log.emplace_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);

    w.RunFor(0.25);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(d, 0.0f, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "d start"}));
    // At 0.5 s four events share one instant and must run in timeline order: a completes, the
    // callback after it runs, then b and c start.
    w.RunFor(0.25);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(d, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.0f, 1e-5f);
    EXPECT_EQ(
        log, (std::vector<std::string>{"a start", "d start", "a complete", "after a", "b start", "c start"}));
    // At 0.75 s c and d end together, and d, which started earlier, reports first.
    w.RunFor(0.25);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    w.RunFor(0.5);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log.back(), "b complete");
    EXPECT_TRUE(seq.IsPlaying()); // in the interval
    w.RunFor(0.25);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a start", "d start", "a complete", "after a", "b start", "c start",
                                        "d complete", "c complete", "b complete", "end", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

// Finished sequences leave their timelines to the next ones built: nothing of the old one may show.
TEST(TweenSequences, ASequenceBuiltAfterOthersFinishedPlaysOnlyItsOwnTimeline)
{
    TestWorld w;
    std::vector<std::string> log;
    float a = 0, b = 0, c = 0;
    Tweens::NewSequence()
        .Append(Logged(log, "a", a, 1.0f, 0.25f))
        .Append(Logged(log, "b", b, 1.0f, 0.25f))
        .AppendCallback([&] { log.emplace_back("old end"); });
    // Killed at 0.1 s, well before its callback at 0.5 s, so "killed" must not reach the log, not
    // even through a later sequence that takes over its timeline.
    Sequence killed = Tweens::NewSequence().AppendInterval(0.5f).AppendCallback([&] { log.emplace_back("killed"); });
    w.RunFor(0.1);
    killed.Kill();
    w.RunFor(0.6);
    ASSERT_EQ(log.back(), "old end");
    log.clear();

    for (int round = 0; round < 2; ++round)
    {
        // The tween reads its start value when it begins; left at 2 from the round before, c would
        // have nowhere to move.
        c = 0.0f;
        Sequence fresh = Tweens::NewSequence();
        fresh.Insert(0.1f, Logged(log, "c", c, 2.0f, 0.2f)).AppendCallback([&] { log.emplace_back("new end"); });
        EXPECT_FLOAT_EQ(fresh.Duration(), 0.3f);
        // 0.15 s is 0.05 s into a tween of 0.2 s, a quarter of the way to 2, which gives 0.5.
        w.RunFor(0.15);
        EXPECT_NEAR(c, 0.5f, 1e-3f) << "starts at its own insert time, round " << round;
        w.RunFor(0.3);
        EXPECT_EQ(c, 2.0f);
        EXPECT_FALSE(fresh.IsActive());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"c start", "c complete", "new end", "c start", "c complete",
                                             "new end"}));
}

TEST(TweenSequences, EachStepStartsFromWhereThePreviousLeftAndAnIdKillsTheWhole)
{
    TestWorld w;
    Transform& saw = w.Create("saw").GetTransform();
    const Vector3 target(2.0f, 2.0f, 2.0f);
    Sequence upgrade = Tweens::NewSequence()
                           .Append(Tweens::Scale(saw, target * 1.25f, 0.2f).SetEase(Ease::InOutSine))
                           .Append(Tweens::Scale(saw, target * 0.8f, 0.1f).SetEase(Ease::InOutSine))
                           .Append(Tweens::Scale(saw, target, 0.1f).SetEase(Ease::InOutSine))
                           .SetId("MachineUpgrade");
    w.RunFor(0.2);
    EXPECT_TRUE(VectorNear(saw.GetLocalScale(), target * 1.25f, 1e-4f));
    // Halfway through the second step: (2.5 + 1.6) / 2 = 2.05, which is 2 * 1.025. This holds only
    // if the step reads its start when it is reached and not when the sequence is built.
    w.RunFor(0.05);
    EXPECT_TRUE(VectorNear(saw.GetLocalScale(), target * 1.025f, 1e-3f));
    w.RunFor(0.15);
    EXPECT_EQ(saw.GetLocalScale(), target);
    EXPECT_FALSE(upgrade.IsActive());

    Tween first = Tweens::Scale(saw, 5.0f, 0.2f);
    Sequence again =
        Tweens::NewSequence().Append(first).Append(Tweens::Scale(saw, 1.0f, 0.2f)).SetId("MachineUpgrade");
    EXPECT_TRUE(first.IsNested());
    w.RunFor(0.1);
    const Vector3 halfway = saw.GetLocalScale();
    EXPECT_FALSE(Tweens::IsTweening(saw)); // nested tweens are found through their sequence
    EXPECT_TRUE(Tweens::IsTweening("MachineUpgrade"));
    // The sequence counts as one kill however many tweens it holds, and the handle of a nested
    // tween goes inactive with it.
    EXPECT_EQ(Tweens::Kill("MachineUpgrade"), 1);
    EXPECT_FALSE(again.IsActive());
    EXPECT_FALSE(first.IsActive());
    w.RunFor(0.5);
    EXPECT_EQ(saw.GetLocalScale(), halfway);
}

TEST(TweenSequences, NestedSequencesLoopAndYoyoAsOne)
{
    TestWorld w;
    std::vector<std::string> log;
    float x = 0, y = 0;
    Sequence inner = Tweens::NewSequence()
                         .Append(Logged(log, "x", x, 1.0f, 0.25f))
                         .Append(Logged(log, "y", y, 1.0f, 0.25f));
    int laps = 0;
    // One lap is 0.25 s of waiting plus the 0.5 s of inner, 0.75 s in all, so two laps last 1.5 s.
    Sequence outer = Tweens::NewSequence()
                         .AppendInterval(0.25f)
                         .Append(inner)
                         .AppendCallback([&] { ++laps; })
                         .SetLoops(2, LoopType::Restart);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    w.RunFor(0.5);
    EXPECT_EQ(x, 1.0f);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
    w.RunFor(0.25);
    EXPECT_EQ(laps, 1);
    // 1.15 s in total is 0.4 s into the second lap, so x is 0.15 s into its 0.25 s, which is 0.6.
    w.RunFor(0.4); // second lap: x plays again from its first start value
    EXPECT_NEAR(x, 0.6f, 1e-4f);
    EXPECT_EQ(y, 1.0f); // untouched until reached again
    w.RunFor(0.35);
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(outer.IsActive());
    // Start values are read once; every start and completion of a lap is reported.
    EXPECT_EQ(log, (std::vector<std::string>{"x start", "x complete", "y start", "y complete", "x complete",
                                             "y complete"}));

    float p = 0, q = 0;
    int marks = 0;
    Sequence yoyo = Tweens::NewSequence()
                        .Append(Logged(log, "p", p, 1.0f, 0.5f))
                        .AppendCallback([&] { ++marks; })
                        .Append(Logged(log, "q", q, 2.0f, 0.5f))
                        .SetLoops(2, LoopType::Yoyo);
    // The way out takes 1 s, so 1.25 s is position 0.75 on the timeline, where q is halfway to 2.
    // At 1.75 s the position is 0.25, where p is at half.
    w.RunFor(1.25); // on the way back: q unwinds first
    EXPECT_NEAR(q, 1.0f, 1e-4f);
    EXPECT_EQ(p, 1.0f);
    w.RunFor(0.5);
    EXPECT_NEAR(p, 0.5f, 1e-4f);
    EXPECT_EQ(q, 0.0f);
    w.RunFor(0.25);
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(marks, 2); // passed once each way
    EXPECT_FALSE(yoyo.IsActive());
}

TEST(TweenSequences, ACallbackThatKillsItsSequenceStopsTheRest)
{
    TestWorld w;
    float a = 0, b = 0;
    std::vector<std::string> log;
    Sequence seq;
    seq = Tweens::NewSequence()
              .Append(Logged(log, "a", a, 1.0f, 0.25f))
              .AppendCallback([&] { seq.Kill(); })
              .Append(Logged(log, "b", b, 1.0f, 0.25f))
              .OnKill([&] { log.emplace_back("killed"); })
              .OnComplete([&] { log.emplace_back("done"); });
    // The callback sits between the two tweens, so a has completed, b never starts, and OnKill
    // runs in place of OnComplete.
    w.RunFor(1.0);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a complete", "killed"}));
}

TEST(TweenSequences, DelayRealtimeAndZeroLengthSequences)
{
    TestWorld w;
    // Game time runs at half speed, so SetRealtime has to cover both the delay and the nested
    // tween. At 0.75 s the tween is then 0.25 s in and halfway; in game time only 0.375 s would
    // have passed, still within the delay.
    w->GetClock().SetTimeScale(0.5f);
    float value = 0;
    Tweens::NewSequence()
        .Append(
            Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f).SetEase(Ease::Linear))
        .SetDelay(0.5f)
        .SetRealtime();
    int called = 0;
    Tweens::NewSequence().AppendCallback([&] { ++called; });
    w.Step();
    EXPECT_EQ(called, 1);
    w.RunFor(0.75 - w.FrameDt());
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    w.RunFor(0.25);
    EXPECT_EQ(value, 1.0f);
}

// A refused call has to log a message. The checks match parts of the wording, so changing a
// message breaks them.
TEST(TweenSequences, StartedSequencesAndNestedTweensRefuseChanges)
{
    TestWorld w;
    float a = 0, b = 0;
    Tween child = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Sequence seq = Tweens::NewSequence().Append(child);
    child.Pause();
    child.Kill();
    EXPECT_TRUE(w.LogContains("control the sequence"));
    EXPECT_TRUE(child.IsActive());

    Sequence other = Tweens::NewSequence().Append(child);
    EXPECT_TRUE(w.LogContains("one sequence only"));
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);

    // This step starts the sequence, which from here on must keep its duration of 1.
    w.Step();
    seq.Append(Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f));
    EXPECT_TRUE(w.LogContains("cannot change once it has started"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);

    Tween started = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f);
    // A single step is enough to count as started, after which the tween can no longer be moved
    // into a sequence.
    w.Step();
    Tweens::NewSequence().Append(started);
    EXPECT_TRUE(w.LogContains("has started cannot join"));
    EXPECT_FALSE(started.IsNested());

    Sequence self = Tweens::NewSequence();
    self.Append(self);
    EXPECT_TRUE(w.LogContains("cannot contain itself"));
}

} // namespace
} // namespace tl::test
