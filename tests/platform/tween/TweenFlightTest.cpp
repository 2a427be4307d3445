/*
 * Checks flights along an arc and punches about an axis, frame by frame, on objects in a test
 * world. An arc joins a rise to a peak, a settle onto the target height and a horizontal move, and
 * completes when the longest of these ends. A punch must turn the object about the given world
 * axis and bring it back to its starting rotation. Positions and rotations are compared within
 * small tolerances.
 */
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/math/MathExpect.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Frames of 0.01 s, so that the heights of the arc can be read at its turning points.
constexpr float kDt = 0.01f;

TEST(TweenFlight, ArcRisesToItsPeakThenSettlesOnThePoint)
{
    TestWorld w(kDt);
    Transform& coin = w.Create("Coin").GetTransform();
    coin.SetPosition({0, 1, 0});
    bool landed = false;
    // The peak is a height, not a rise: starting at 1 and adding 4 gives 5. Timings are left at
    // their defaults, with which the rise is expected to end at frame 10 and the landing to come
    // at frame 20.
    Tweens::Arc(coin, {4, 2, -2}, {.peak = 1 + 4.0f}).OnComplete([&] { landed = true; });

    float highest = 0.0f;
    float heightAtRiseEnd = 0.0f;
    for (int frame = 1; frame <= 20; ++frame)
    {
        w.Step();
        highest = std::max(highest, coin.GetPosition().y);
        if (frame == 10)
            heightAtRiseEnd = coin.GetPosition().y;
        if (frame < 20)
        {
            EXPECT_FALSE(landed) << "frame " << frame;
        }
    }
    EXPECT_NEAR(heightAtRiseEnd, 5.0f, 1e-3f);
    EXPECT_NEAR(highest, 5.0f, 1e-3f) << "the peak is where the rise ends";
    EXPECT_TRUE(landed);
    EXPECT_TRUE(VectorNear(coin.GetPosition(), {4, 2, -2}, 1e-4f));
    EXPECT_FALSE(Tweens::IsTweening(coin));
}

TEST(TweenFlight, LocalArcLandsOnTheLocalPointAndEndsWithItsLongestPart)
{
    TestWorld w(kDt);
    GameObject& pile = w.Create("Pile");
    pile.GetTransform().SetPosition({10, 3, 0});
    pile.GetTransform().SetLocalScale({2, 2, 2});
    Transform& item = w.Create("Item", &pile).GetTransform();
    item.SetLocalPosition({0, 0, 0});
    bool landed = false;
    // The horizontal moves outlast rise and settle, as on a coin stack.
    const ArcFlight flight{.peak = item.GetPosition().y + 5.0f,
                           .moveSeconds = 0.5f,
                           .moveEase = Ease::InOutSine,
                           .riseSeconds = 0.1f,
                           .settleSeconds = 0.1f,
                           .local = true};
    Tweens::Arc(item, {1, 0.5f, 2}, flight).OnComplete([&] { landed = true; });
    w.RunFor(0.1);
    EXPECT_NEAR(item.GetLocalPosition().y, 8.0f, 1e-3f) << "the local height reaches the given peak";
    // At 0.4 s the rise and settle, 0.1 s each, are over, but the 0.5 s horizontal move holds back
    // completion.
    w.RunFor(0.3);
    EXPECT_FALSE(landed);
    w.RunFor(0.1);
    EXPECT_TRUE(landed);
    EXPECT_TRUE(VectorNear(item.GetLocalPosition(), {1, 0.5f, 2}, 1e-4f));
    // The parent's scale of 2 and its position turn the local point into 10 + 2 * 1, 3 + 2 * 0.5
    // and 0 + 2 * 2.
    EXPECT_TRUE(VectorNear(item.GetPosition(), {12, 4, 4}, 1e-3f));
}

TEST(TweenFlight, KillingTheTargetsTweensStopsTheFlight)
{
    TestWorld w(kDt);
    Transform& log = w.Create("Log").GetTransform();
    Tweens::Arc(log, {4, 0, 0}, {.peak = 5});
    w.RunFor(0.05);
    const Vector3 stopped = log.GetPosition();
    // The flight counts as one tween, whatever parts it is made of.
    EXPECT_EQ(Tweens::Kill(log), 1);
    w.RunFor(0.3);
    EXPECT_TRUE(VectorNear(log.GetPosition(), stopped, 1e-6f));
}

TEST(TweenFlight, PunchAboutAWorldAxisTurnsAboutThatAxisAndEndsWhereItWas)
{
    TestWorld w(kDt);
    GameObject& arm = w.Create("Arm");
    arm.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0)); // the item's own right is not the world's
    Transform& item = w.Create("Item", &arm).GetTransform();
    item.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    const Quaternion start = item.GetRotation();
    const Vector3 right = Vector3::Right();

    Tweens::PunchRotationAround(item, right, 90.0f, 0.4f, 10, 1.0f);
    float largest = 0.0f;
    // 39 frames of 0.01 s stay inside the 0.4 s punch; the 0.02 s run after the loop carries it
    // past its end.
    for (int frame = 0; frame < 39; ++frame)
    {
        w.Step();
        // Multiplying by the inverse of the start on the right gives the turn in world space. An
        // axis that this turn leaves in place is the axis it turns about.
        const Quaternion turn = item.GetRotation() * Quaternion::Inverse(start);
        EXPECT_TRUE(VectorNear(turn * right, right, 1e-4f)) << "frame " << frame;
        // The distance the up vector's tip has moved is 2 * sin(angle / 2), so the 0.5 asked for
        // below means a turn of about 29 degrees.
        largest = std::max(largest, (turn * Vector3::Up() - Vector3::Up()).Magnitude());
    }
    EXPECT_GT(largest, 0.5f) << "it did turn";
    w.RunFor(0.02);
    EXPECT_TRUE(VectorNear(item.GetRotation() * Vector3(1, 2, 3), start * Vector3(1, 2, 3), 1e-5f));

    // A zero axis gives no direction to turn about, so the call returns an inactive handle and
    // logs an error.
    EXPECT_FALSE(Tweens::PunchRotationAround(item, Vector3(), 90.0f, 0.4f).IsActive());
    EXPECT_TRUE(w.LogContains("non-zero axis", LogLevel::Error));
}

} // namespace
} // namespace tl::test
