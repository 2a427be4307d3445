/*
 * Checks how repeated tweens count their loops, where they stand inside a loop and on which side
 * they end. Restarting loops jump back to the start value, while yoyo loops run alternately
 * forwards and backwards. The tests cover fixed counts, endless loops, loops shorter than a frame,
 * and a tween that its own step callback pauses at each loop end. Expected values follow from
 * dividing the elapsed time by the loop length.
 */
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/math/MathExpect.h"
#include "tests/support/LinearTween.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

struct LoopCase
{
    int loops;
    LoopType type;
    // The reading at 0.6 s is 0.1 s into the second 0.5 s loop, a fifth of the way: 0.2 when
    // restarting, 1 - 0.2 = 0.8 on a yoyo's way back. A single loop is already over by then and
    // holds 1.
    float secondLoopFifth; // value a fifth into the second loop
    // A yoyo ends at 1 after an odd number of loops and at 0 after an even number; a restarting
    // tween ends at 1 either way.
    float last;            // value once every loop has played
};

TEST(TweenLoops, YoyoLoopsEndOnTheSideTheirCountGives)
{
    const LoopCase cases[] = {
        {1, LoopType::Yoyo, 1.0f, 1.0f}, {2, LoopType::Restart, 0.2f, 1.0f},
        {2, LoopType::Yoyo, 0.8f, 0.0f}, {3, LoopType::Yoyo, 0.8f, 1.0f},
        {4, LoopType::Yoyo, 0.8f, 0.0f}, {3, LoopType::Restart, 0.2f, 1.0f},
    };
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        TestWorld w;
        float value = 0.0f;
        int steps = 0;
        int completes = 0;
        Tween tween = LinearTween(value, 1.0f, 0.5f)
                          .SetLoops(c.loops, c.type)
                          .OnStepComplete([&] { ++steps; })
                          .OnComplete([&] { ++completes; });
        // The duration covers the loops together, so three loops of 0.5 s report 1.5 s.
        EXPECT_FLOAT_EQ(tween.Duration(), 0.5f * static_cast<float>(c.loops));
        w.RunFor(0.6);
        EXPECT_NEAR(value, c.secondLoopFifth, 1e-4f);
        w.RunFor(0.5 * c.loops - 0.6);
        EXPECT_EQ(value, c.last);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST(TweenLoops, EndlessLoopsKeepTheirPhaseOverManyLoops)
{
    TestWorld w;
    float yoyo = 0.0f;
    float restart = 0.0f;
    int yoyoSteps = 0;
    Tween a = LinearTween(yoyo, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++yoyoSteps; });
    // With no loop type given, the loops restart from the beginning.
    Tween b = LinearTween(restart, 1.0f, 0.5f).SetLoops(-1);
    w.RunFor(10.6); // loop 21 (backwards for the yoyo), 0.1 s into it
    EXPECT_NEAR(yoyo, 0.8f, 1e-3f);
    EXPECT_NEAR(restart, 0.2f, 1e-3f);
    EXPECT_EQ(yoyoSteps, 21);
    EXPECT_EQ(a.CompletedLoops(), 21);
    // Passing false leaves out finished loops: 10.6 s less 21 loops of 0.5 s is 0.1 s, or 0.2 of a
    // loop.
    EXPECT_NEAR(a.Elapsed(false), 0.1f, 1e-3f);
    EXPECT_NEAR(a.Progress(), 0.2f, 1e-3f);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(std::isinf(b.Duration()));
}

TEST(TweenLoops, LoopsShorterThanAFrameStillEndEveryLoop)
{
    TestWorld w;
    float value = 0.0f;
    int steps = 0;
    LinearTween(value, 1.0f, 0.004f).SetLoops(9, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    w.Step();
    EXPECT_EQ(steps, 4); // 16.7 ms holds four 4 ms loops
    w.Step();
    // Two frames come to 33.3 ms, past the eighth loop's end at 32 ms. The third frame passes 36
    // ms, where the ninth and last loop ends, going forwards and so at 1.
    EXPECT_EQ(steps, 8);
    w.Step();
    EXPECT_EQ(steps, 9);
    EXPECT_EQ(value, 1.0f);
}

TEST(TweenLoops, StackSwaySwingsBetweenItsAnglesUntilKilled)
{
    TestWorld w;
    Transform& stack = w.Create("stack").GetTransform();
    stack.SetLocalEulerAngles({0.0f, 0.0f, 4.0f});
    Tweens::LocalRotate(stack, {0.0f, 0.0f, -4.0f}, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetId("PoopStackRotation");
    w.RunFor(0.25);
    // Half of the 0.5 s loop has passed, and InOutSine is at its midpoint there, so the stack
    // stands halfway between 4 and -4 degrees.
    EXPECT_TRUE(SameRotation(stack.GetLocalRotation(), Quaternion::Euler(0.0f, 0.0f, 0.0f), 1e-2f));
    w.RunFor(0.25);
    EXPECT_TRUE(SameRotation(stack.GetLocalRotation(), Quaternion::Euler(0.0f, 0.0f, -4.0f)));
    w.RunFor(0.5);
    EXPECT_TRUE(SameRotation(stack.GetLocalRotation(), Quaternion::Euler(0.0f, 0.0f, 4.0f)));
    EXPECT_TRUE(Tweens::IsTweening("PoopStackRotation"));
    EXPECT_EQ(Tweens::Kill("PoopStackRotation"), 1);
    EXPECT_FALSE(Tweens::IsTweening("PoopStackRotation"));
}

TEST(TweenLoops, APunchThatPausesItselfAtEachLoopEndPlaysOncePerPlay)
{
    TestWorld w;
    Transform& label = w.Create("coins").GetTransform();
    label.SetLocalScale({2.0f, 2.0f, 2.0f});
    const Vector3 initial = label.GetLocalScale();
    // Declared before it is assigned because the step callback captures it by reference to pause
    // the tween from inside its own loop end.
    Tween punch;
    punch = Tweens::PunchScale(label, initial * 0.5f, 0.15f, 2, 1.0f)
                .SetLoops(-1)
                .OnStepComplete(
                    [&]
                    {
                        punch.Pause();
                        label.SetLocalScale(initial);
                    })
                .Pause();

    // The tween was created paused, so time passes without moving the label.
    w.RunFor(0.5);
    EXPECT_EQ(label.GetLocalScale(), initial);
    EXPECT_FALSE(punch.IsPlaying());

    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        punch.Play();
        // 0.05 s is a third of the way through the 0.15 s punch, so the scale is off its initial
        // value; the next 0.1 s reaches the loop end, where the callback pauses the tween and sets
        // the exact initial scale.
        w.RunFor(0.05);
        EXPECT_NE(label.GetLocalScale(), initial);
        EXPECT_TRUE(punch.IsPlaying());
        w.RunFor(0.1);
        EXPECT_EQ(label.GetLocalScale(), initial);
        EXPECT_FALSE(punch.IsPlaying());
        EXPECT_EQ(punch.CompletedLoops(), round);
        w.RunFor(0.2);
        EXPECT_EQ(label.GetLocalScale(), initial); // waits at the loop's end, not in the next loop
    }
}

} // namespace
} // namespace tl::test
