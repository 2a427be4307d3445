/*
 * Checks when tweens start, step and finish, counted in frames of 1/60 s. The tests start tweens
 * on a local float or a transform, advance the world by a set time and compare with values worked
 * out from the easing curve, so a step too early or too late shows up as a wrong number. Beyond
 * plain durations they cover delays, real time, speed, relative and reversed tweens, the place of
 * the tween step within a frame, and when the tween system is created.
 */
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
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

Tween FloatTween(float& value, float end, float duration)
{
    // No ease is set, so the default applies unless the caller chains one. The float is captured
    // by reference and must outlive the tween.
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
}

TEST(TweenTiming, LinearMoveIsHalfwayAtHalfTimeAndExactlyAtTheEndOnTime)
{
    TestWorld w;
    Transform& t = w.Create("mover").GetTransform();
    t.SetPosition({0.0f, 2.0f, 0.0f});
    Tween move = Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear);

    w.RunFor(0.5);
    EXPECT_NEAR(t.GetPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(move.Elapsed(), 0.5f, 1e-5f);
    EXPECT_NEAR(move.Progress(), 0.5f, 1e-5f);

    // This reaches frame 59 of 60, where x is 10 * 59 / 60, about 9.83, and the tween must not
    // have finished yet.
    w.RunFrames(29);
    EXPECT_NEAR(t.GetPosition().x, 10.0f * 59.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(move.IsPlaying());

    w.Step(); // the 60th frame: 1 s
    EXPECT_EQ(t.GetPosition().x, 10.0f);
    EXPECT_EQ(t.GetPosition().y, 2.0f);
    EXPECT_FALSE(move.IsActive());
}

// OutQuad is 1 - (1 - t)^2: at a quarter of the time 1 - 0.5625 = 0.4375 and at half 0.75, each
// times 100.
TEST(TweenTiming, WithoutAnEaseATweenIsOutQuad)
{
    TestWorld w;
    float value = 0.0f;
    FloatTween(value, 100.0f, 1.0f);
    w.RunFor(0.25);
    EXPECT_NEAR(value, 43.75f, 1e-3f);
    w.RunFor(0.25);
    EXPECT_NEAR(value, 75.0f, 1e-3f);
    w.RunFor(0.5);
    EXPECT_EQ(value, 100.0f);
}

TEST(TweenTiming, DelayWaitsAndTheStartValueIsReadWhenItEnds)
{
    TestWorld w;
    float value = 0.0f;
    int starts = 0;
    FloatTween(value, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });

    w.RunFor(0.25);
    EXPECT_EQ(value, 0.0f);
    value = 4.0f; // moved by something else while the tween waits
    w.RunFor(0.25);
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(value, 4.0f, 1e-4f);
    // Half of the way from 4 and not from 0: 4 + 6 * 0.5 = 7.
    w.RunFor(0.5);
    EXPECT_NEAR(value, 7.0f, 1e-4f);
    w.RunFor(0.5);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(starts, 1);
}

TEST(TweenTiming, ZeroDurationCompletesInItsFirstStep)
{
    TestWorld w;
    float value = 1.0f;
    std::vector<std::string> calls;
    FloatTween(value, 3.0f, 0.0f)
        .OnStart([&] { calls.emplace_back("start"); })
        .OnUpdate([&] { calls.emplace_back("update"); })
        .OnComplete([&] { calls.emplace_back("complete"); })
        .OnKill([&] { calls.emplace_back("kill"); });
    // Creating the tween writes nothing, even with no duration; the end value and all four
    // callbacks wait for the first step.
    EXPECT_EQ(value, 1.0f);
    w.Step();
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "complete", "kill"}));
}

TEST(TweenTiming, RealtimeTweensIgnoreTheTimeScale)
{
    TestWorld w;
    float game = 0.0f;
    float real = 0.0f;
    FloatTween(game, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween realtime = FloatTween(real, 1.0f, 1.0f).SetEase(Ease::Linear).SetRealtime();
    // RunFor is not slowed by this: after 0.5 s the game tween has seen 0.25 s and the realtime
    // one the full 0.5 s.
    w->GetClock().SetTimeScale(0.5f);

    w.RunFor(0.5);
    EXPECT_NEAR(game, 0.25f, 1e-4f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    w.RunFor(0.5);
    EXPECT_NEAR(game, 0.5f, 1e-4f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_FALSE(realtime.IsActive());

    w->GetClock().SetTimeScale(0.0f);
    w.RunFor(1.0);
    EXPECT_NEAR(game, 0.5f, 1e-4f);
}

TEST(TweenTiming, SpeedBasedDurationFollowsTheDistance)
{
    TestWorld w;
    float value = 2.0f;
    // Here the last argument is a speed: 10 units at 5 a second make 2 s. The distance needs the
    // start value, so the duration reads 0 until the first step.
    Tween tween = FloatTween(value, 12.0f, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
    EXPECT_EQ(tween.Duration(), 0.0f); // not known before the start
    w.Step();
    EXPECT_FLOAT_EQ(tween.Duration(), 2.0f);
    // The Step above already spent one frame, which is taken off to land on 1 s.
    w.RunFor(1.0 - w.FrameDt());
    EXPECT_NEAR(value, 7.0f, 1e-4f);
    w.RunFor(1.0);
    EXPECT_EQ(value, 12.0f);
}

TEST(TweenTiming, RelativeAndFromEndsAreTakenFromTheCurrentValue)
{
    TestWorld w;
    Transform& t = w.Create("mover").GetTransform();
    t.SetLocalPosition({2.0f, 0.0f, 0.0f});
    // The delay keeps the start value unread while the position changes, so the end is 4 + 3 = 7
    // and not 2 + 3 = 5.
    Tweens::LocalMoveX(t, 3.0f, 0.5f).SetRelative().SetDelay(0.25f);
    t.SetLocalPosition({4.0f, 0.0f, 0.0f}); // before the start: the offset applies to this
    w.RunFor(1.0);
    EXPECT_EQ(t.GetLocalPosition().x, 7.0f);

    float value = 1.0f;
    FloatTween(value, 9.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_EQ(value, 9.0f); // jumps to the value given at once
    w.RunFor(0.5);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    w.RunFor(0.5);
    EXPECT_EQ(value, 1.0f);

    float offset = 1.0f;
    // The offset is added first, so the value jumps to 1 + 2 = 3 and then runs back to 1.
    FloatTween(offset, 2.0f, 1.0f).SetRelative().From();
    EXPECT_EQ(offset, 3.0f);
    w.RunFor(1.0);
    EXPECT_EQ(offset, 1.0f);
}

// Records the frame's phases around the tween step.
class PhaseRecorder : public Behaviour
{
public:
    // This pointer and the next are used unchecked from the first update on, so both must be set
    // before a frame runs.
    std::vector<std::string>* log = nullptr;
    float* value = nullptr;
    void OnUpdate() override
    {
        const auto frame = Time::FrameCount();
        log->emplace_back("update " + std::to_string(frame));
        if (frame == 1)
            Tweens::To([this] { return *value; }, [this](float v) { *value = v; }, 1.0f, 3.0f / 60.0f)
                .SetEase(Ease::Linear)
                .SetTarget(*this)
                .OnComplete([this] { log->emplace_back("complete " + std::to_string(Time::FrameCount())); });
    }
    void OnLateUpdate() override
    {
        // The last number is 1 once the tween has written a value above 0, which in frame 1 proves
        // that its step came before the late update.
        log->emplace_back("late " + std::to_string(Time::FrameCount()) + " " + std::to_string(*value > 0.0f));
    }
};

TEST(TweenTiming, TweensStepAfterUpdatesAndBeforeLateUpdates)
{
    TestWorld w;
    std::vector<std::string> log;
    float value = 0.0f;
    PhaseRecorder& recorder = w.Add<PhaseRecorder>("recorder");
    recorder.log = &log;
    recorder.value = &value;
    w.RunFrames(4);
    // Started in the first update, the tween has stepped by that frame's late update and completes
    // in the third frame's tween step.
    EXPECT_EQ(log, (std::vector<std::string>{"update 1", "late 1 1", "update 2", "late 2 1", "update 3",
                                             "complete 3", "late 3 1", "update 4", "late 4 1"}));
    EXPECT_EQ(value, 1.0f);
}

TEST(TweenTiming, ATweenMadeByACallbackTakesItsFirstStepNextFrame)
{
    TestWorld w;
    float first = 0.0f;
    float second = 0.0f;
    Tween next;
    // Ends in its first frame, so the callback makes the second tween while tweens are being
    // stepped. That one must wait for the next frame, unlike a tween made in an update, which
    // steps in the same frame.
    FloatTween(first, 1.0f, 1.0f / 60.0f)
        .OnComplete([&] { next = FloatTween(second, 1.0f, 2.0f / 60.0f).SetEase(Ease::Linear); });
    w.Step();
    EXPECT_EQ(first, 1.0f);
    ASSERT_TRUE(next.IsActive());
    EXPECT_EQ(second, 0.0f);
    EXPECT_EQ(next.Elapsed(), 0.0f);
    w.Step();
    EXPECT_NEAR(second, 0.5f, 1e-4f);
    w.Step();
    EXPECT_EQ(second, 1.0f);
}

TEST(TweenTiming, TheSystemIsMadeOnFirstUseInTheCurrentWorld)
{
    TestWorld w;
    // Find returns null while the world has no system; making the first tween is what creates one.
    EXPECT_EQ(TweenSystem::Find(w.Get()), nullptr);
    EXPECT_FALSE(Tweens::IsTweening("none"));
    EXPECT_EQ(TweenSystem::Find(w.Get()), nullptr); // management alone makes no system
    float value = 0.0f;
    FloatTween(value, 1.0f, 0.5f);
    ASSERT_NE(TweenSystem::Find(w.Get()), nullptr);
    EXPECT_EQ(&Tweens::System(), TweenSystem::Find(w.Get()));
    EXPECT_EQ(Tweens::System().ActiveCount(), 1u);
    w.RunFor(0.5);
    EXPECT_EQ(Tweens::System().ActiveCount(), 0u);
}

} // namespace
} // namespace tl::test
