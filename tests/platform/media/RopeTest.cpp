#include "platform/media/Rope.h"

#include "platform/math/Mathf.h"
#include "platform/media/MediaSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

struct RopeRig
{
    GameObject* machine;
    Rope* rope;
    RopeCursor* cursor;
};

/// A rope in a world that is shown, as in a window (headless, nothing steps it).
RopeRig MakeRope(test::TestWorld& w, float length)
{
    MediaSystem::Of(w.Get()).SetShown(true);
    GameObject& top = w.Create("ChainsawRope");
    top.GetTransform().SetPosition({0, 30, 0});
    auto& rope = top.AddComponent<Rope>();
    auto& cursor = top.AddComponent<RopeCursor>();
    cursor.ChangeLength(length);
    return {&top, &rope, &cursor};
}

/// A machine at `at` that the rope's end is tied to.
GameObject& TieEnd(test::TestWorld& w, const RopeRig& rig, const Vector3& at)
{
    GameObject& saw = w.Create("Chainsaw");
    saw.GetTransform().SetPosition(at);
    rig.rope->SetEnd(&saw.GetTransform());
    return saw;
}

TEST(RopeTest, LengthIsReadOnTheRopeAndChangedThroughTheCursor)
{
    test::TestWorld w;
    RopeRig rig = MakeRope(w, 22.0f);
    EXPECT_FLOAT_EQ(rig.rope->GetRestLength(), 22.0f);
    w.RunFor(1.0);

    // Climbing: shorten by 5 units a second while above 20.
    for (int frame = 0; frame < 30; ++frame)
    {
        if (rig.rope->GetRestLength() > 20.0f)
            rig.cursor->ChangeLength(rig.rope->GetRestLength() - 5.0f * w.FrameDt());
        w.Step();
    }
    EXPECT_LE(rig.rope->GetRestLength(), 20.0f);
    EXPECT_GT(rig.rope->GetRestLength(), 20.0f - 5.0f * w.FrameDt());

    rig.cursor->ChangeLength(rig.rope->GetRestLength() - 5.0f);
    EXPECT_NEAR(rig.rope->GetRestLength(), 15.0f, 0.1f);
    EXPECT_EQ(rig.rope->SegmentCount(), 30) << "half-unit links";
}

TEST(RopeTest, HangingChainSettlesAtItsRestLength)
{
    test::TestWorld w;
    RopeRig rig = MakeRope(w, 6.0f);
    w.RunFor(2.0);
    const auto& points = rig.rope->Points();
    ASSERT_EQ(points.size(), 13u);
    EXPECT_NEAR(rig.rope->CalculateLength(), 6.0f, 0.05f);
    EXPECT_NEAR(points.front().y, 30.0f, 1e-4f) << "tied at its object";
    EXPECT_NEAR(points.back().y, 24.0f, 0.1f) << "hangs straight down";

    rig.cursor->ChangeLength(3.0f);
    w.RunFor(2.0);
    EXPECT_NEAR(rig.rope->CalculateLength(), 3.0f, 0.05f);
    EXPECT_NEAR(rig.rope->Points().back().y, 27.0f, 0.1f);
}

TEST(RopeTest, TiedEndFollowsItsTransformAndSags)
{
    test::TestWorld w;
    RopeRig rig = MakeRope(w, 12.0f);
    GameObject& saw = TieEnd(w, rig, {0, 22, 0});
    w.RunFor(1.0);
    saw.GetTransform().SetPosition({8, 30, 0});
    w.RunFor(2.0);
    const Vector3 end = rig.rope->Points().back();
    EXPECT_NEAR(end.x, 8.0f, 1e-4f);
    EXPECT_NEAR(end.y, 30.0f, 1e-4f);
    // Longer than the gap between its ends, so it sags between them.
    float lowest = 30.0f;
    for (const Vector3& p : rig.rope->Points())
        lowest = std::min(lowest, p.y);
    EXPECT_LT(lowest, 27.0f);
    EXPECT_GT(lowest, 24.0f);
}

// Pulled tighter than its rest length, a rope lies along the line between its ends, sagging a
// little under its weight, and never rises above that line.
TEST(RopeTest, TautRopeLiesAlongTheLineBetweenItsEndsAndNeverBulgesUp)
{
    for (const Vector3 endAt : {Vector3{10, 30, 0}, Vector3{9, 26, 0}, Vector3{-6, 35, 6}})
    {
        test::TestWorld w;
        RopeRig rig = MakeRope(w, 8.0f);
        TieEnd(w, rig, endAt);
        const Vector3 start{0, 30, 0};
        float above = -1e9f;
        float below = -1e9f;
        for (int frame = 0; frame < 240; ++frame)
        {
            w.Step();
            if (frame < 120)
                continue; // settling
            for (const Vector3& p : rig.rope->Points())
            {
                // Height over the straight line between the ends, at this point's place along it.
                const Vector3 along = endAt - start;
                const float t = Mathf::Clamp01(Vector3::Dot(p - start, along) / along.SqrMagnitude());
                const float over = p.y - (start + along * t).y;
                above = std::max(above, over);
                below = std::max(below, -over);
            }
        }
        EXPECT_LE(above, 1e-3f) << "end at " << endAt.x << ", " << endAt.y << ", " << endAt.z;
        EXPECT_LT(below, 1.0f) << "stretched, it sags little";
    }
}

// A settled rope stops being stepped and lies exactly where it settled; each way of disturbing it
// (either end moving, a new length) wakes it, and it then moves as a stepped rope would.
TEST(RopeTest, SettledRopeRestsUntilAnEndMovesOrItsLengthChanges)
{
    struct Disturbance
    {
        const char* name;
        void (*apply)(RopeRig& rig, Transform& end);
    };
    const Disturbance disturbances[] = {
        {"end moved", [](RopeRig&, Transform& end) { end.SetPosition({3, 24, 0}); }},
        {"start moved", [](RopeRig& rig, Transform&) { rig.machine->GetTransform().SetPosition({-2, 31, 0}); }},
        {"shortened", [](RopeRig& rig, Transform&) { rig.cursor->ChangeLength(7.0f); }},
        {"end untied", [](RopeRig& rig, Transform&) { rig.rope->SetEnd(nullptr); }},
    };
    for (const Disturbance& disturbance : disturbances)
    {
        SCOPED_TRACE(disturbance.name);
        test::TestWorld w;
        RopeRig rig = MakeRope(w, 10.0f);
        GameObject& saw = TieEnd(w, rig, {4, 22, 0});
        w.RunFor(1.0);
        EXPECT_FALSE(rig.rope->IsResting()) << "still swinging into place";
        w.RunFor(20.0);
        ASSERT_TRUE(rig.rope->IsResting());
        const std::vector<Vector3> settled = rig.rope->Points();
        w.RunFor(1.0);
        EXPECT_EQ(rig.rope->Points(), settled) << "a resting rope is not stepped";

        rig.cursor->ChangeLength(rig.rope->GetRestLength());
        saw.GetTransform().SetPosition(saw.GetTransform().GetPosition());
        w.Step();
        EXPECT_TRUE(rig.rope->IsResting()) << "the same length and the same place do not wake it";

        disturbance.apply(rig, saw.GetTransform());
        w.Step();
        EXPECT_FALSE(rig.rope->IsResting());
        EXPECT_NE(rig.rope->Points(), settled);
        w.RunFor(30.0);
        EXPECT_TRUE(rig.rope->IsResting()) << "it settles again";
        EXPECT_NEAR(rig.rope->Points().front().y, rig.machine->GetTransform().GetPosition().y, 1e-4f);
        if (rig.rope->GetEnd() != nullptr)
            EXPECT_NEAR(Vector3::Distance(rig.rope->Points().back(), saw.GetTransform().GetPosition()), 0.0f, 1e-4f);
        else
            EXPECT_NEAR(rig.rope->Points().back().y, rig.machine->GetTransform().GetPosition().y - 10.0f, 0.1f)
                << "untied, it hangs straight down";
    }
}

// The chain is only looks: while nothing shows the world it is not stepped, and the rest length the
// game reads and changes works all the same; once shown, the rope hangs as it would have.
TEST(RopeTest, ChainIsSteppedOnlyWhileTheWorldIsShown)
{
    test::TestWorld w;
    RopeRig rig = MakeRope(w, 6.0f);
    MediaSystem::Of(w.Get()).SetShown(false);
    w.RunFor(1.0);
    EXPECT_TRUE(rig.rope->Points().empty());
    rig.cursor->ChangeLength(4.0f);
    EXPECT_FLOAT_EQ(rig.rope->GetRestLength(), 4.0f);

    MediaSystem::Of(w.Get()).SetShown(true);
    w.RunFor(2.0);
    ASSERT_EQ(rig.rope->Points().size(), 9u);
    EXPECT_NEAR(rig.rope->CalculateLength(), 4.0f, 0.05f);
    EXPECT_NEAR(rig.rope->Points().back().y, 26.0f, 0.1f);
}

TEST(RopeTest, CursorClampsToItsLimitsAndNeedsARope)
{
    test::TestWorld w;
    RopeRig rig = MakeRope(w, -3.0f);
    EXPECT_FLOAT_EQ(rig.rope->GetRestLength(), 0.0f);
    rig.cursor->ChangeLength(5000.0f);
    EXPECT_FLOAT_EQ(rig.rope->GetRestLength(), 1000.0f);

    auto& lonely = w.Add<RopeCursor>("NoRope");
    lonely.ChangeLength(3.0f);
    EXPECT_TRUE(w.LogContains("RopeCursor on NoRope: no rope to change", LogLevel::Error));
    EXPECT_EQ(MediaSystem::Of(w.Get()).Ropes().Size(), 1u);
}

} // namespace
} // namespace tl
