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

RopeRig MakeRope(test::TestWorld& w, float length)
{
    GameObject& top = w.Create("ChainsawRope");
    top.GetTransform().SetPosition({0, 30, 0});
    auto& rope = top.AddComponent<Rope>();
    auto& cursor = top.AddComponent<RopeCursor>();
    cursor.ChangeLength(length);
    return {&top, &rope, &cursor};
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
    GameObject& saw = w.Create("Chainsaw");
    saw.GetTransform().SetPosition({0, 22, 0});
    rig.rope->SetEnd(&saw.GetTransform());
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
        GameObject& saw = w.Create("Chainsaw");
        saw.GetTransform().SetPosition(endAt);
        rig.rope->SetEnd(&saw.GetTransform());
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
