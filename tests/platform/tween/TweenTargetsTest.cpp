/*
 * Checks that tweens of transforms and plain values arrive at their end values on time, and that
 * rotations, paths and punches take the right way there. A table runs the transform tweens under a
 * moved, turned and scaled parent; the other tests build one situation each and compare it with
 * values worked out by hand. Many end values are compared exactly, so landing merely close to them
 * is not enough. Curved paths are tested on a PathDriver directly, without a world.
 */
#include "platform/core/Transform.h"
#include "platform/tween/PathDriver.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/math/MathExpect.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// One row of the table: start makes the tween, read picks the value to watch, and expected is what
// read must return at the end, so the two have to use the same space. The name matters too, as a
// leading "Punch" changes one of the checks.
struct TargetCase
{
    const char* name;
    std::function<Tween(Transform&)> start;
    std::function<Vector3(const Transform&)> read;
    Vector3 expected;
};

Vector3 World(const Transform& t)
{
    return t.GetPosition();
}
Vector3 Local(const Transform& t)
{
    return t.GetLocalPosition();
}
Vector3 Scale(const Transform& t)
{
    return t.GetLocalScale();
}
// A point the rotation turns, so that equal rotations compare equal whatever their Euler angles.
Vector3 WorldTurn(const Transform& t)
{
    // The point lies on none of the coordinate axes, so a turn about one of them moves it. A
    // quaternion and its negative carry it to the same place.
    return t.GetRotation() * Vector3(1.0f, 2.0f, 3.0f);
}
Vector3 LocalTurn(const Transform& t)
{
    return t.GetLocalRotation() * Vector3(1.0f, 2.0f, 3.0f);
}

TEST(TweenTargets, EveryTransformTargetReachesItsEndValueAtItsEndTime)
{
    // Under a moved, turned and scaled parent, so that world and local values differ.
    const Quaternion turn = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    // The target sits at local (0, 0.5, 0). The parent's scale makes that (0, 1, 0), its turn
    // about Y leaves it alone, and its position gives world (10, 11, 20). A world move along one
    // axis therefore keeps two of these numbers, and a local one keeps two of (0, 0.5, 0).
    const TargetCase cases[] = {
        {"Move",
         [](Transform& t) {
             return Tweens::Move(t, {1, 2, 3}, 0.5f);
         },
         World,
         {1, 2, 3}},
        {"MoveX", [](Transform& t) { return Tweens::MoveX(t, 5, 0.5f); }, World, {5, 11, 20}},
        {"MoveY", [](Transform& t) { return Tweens::MoveY(t, 5, 0.5f); }, World, {10, 5, 20}},
        {"MoveZ", [](Transform& t) { return Tweens::MoveZ(t, 5, 0.5f); }, World, {10, 11, 5}},
        {"LocalMove",
         [](Transform& t) {
             return Tweens::LocalMove(t, {1, 2, 3}, 0.5f);
         },
         Local,
         {1, 2, 3}},
        {"LocalMoveX", [](Transform& t) { return Tweens::LocalMoveX(t, -1, 0.5f); }, Local, {-1, 0.5f, 0}},
        {"LocalMoveY", [](Transform& t) { return Tweens::LocalMoveY(t, -1, 0.5f); }, Local, {0, -1, 0}},
        {"LocalMoveZ", [](Transform& t) { return Tweens::LocalMoveZ(t, -1, 0.5f); }, Local, {0, 0.5f, -1}},
        {"Rotate",
         [](Transform& t) {
             // This is a world rotation: with the parent already turned 30 degrees about Y, the
             // local rotation has to end at 60.
             return Tweens::Rotate(t, {0, 90, 0}, 0.5f);
         },
         WorldTurn, Quaternion::Euler(0, 90, 0) * Vector3(1, 2, 3)},
        {"LocalRotate",
         [](Transform& t) {
             return Tweens::LocalRotate(t, {30, 0, -45}, 0.5f);
         },
         LocalTurn, Quaternion::Euler(30, 0, -45) * Vector3(1, 2, 3)},
        {"Scale",
         [](Transform& t) {
             return Tweens::Scale(t, {1, 2, 3}, 0.5f);
         },
         Scale,
         {1, 2, 3}},
        {"Scale uniform",
         [](Transform& t) { return Tweens::Scale(t, 0.75f, 0.5f); },
         Scale,
         {0.75f, 0.75f, 0.75f}},
        {"Path",
         [](Transform& t) {
             return Tweens::Path(t, {{0, 0, 0}, {4, 4, 4}}, 0.5f);
         },
         World,
         {4, 4, 4}},
        {"LocalPath",
         [](Transform& t) {
             return Tweens::LocalPath(t, {{0, 4, 0}, {1, 1, 1}}, 0.5f, PathType::CatmullRom);
         },
         Local,
         {1, 1, 1}},
        {"PunchScale",
         [](Transform& t) {
             // A punch swings away and comes back, so the expected value of this row and the next
             // two is the starting one.
             return Tweens::PunchScale(t, {1, 1, 1}, 0.5f);
         },
         Scale,
         {1, 1, 1}},
        {"PunchPosition",
         [](Transform& t) {
             return Tweens::PunchPosition(t, {0, 2, 0}, 0.5f);
         },
         Local,
         {0, 0.5f, 0}},
        {"PunchRotation",
         [](Transform& t) {
             return Tweens::PunchRotation(t, {0, 0, 40}, 0.5f);
         },
         LocalTurn, Vector3(1, 2, 3)},
    };
    for (const TargetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& parent = w.Create("parent");
        parent.GetTransform().SetPosition({10.0f, 10.0f, 20.0f});
        parent.GetTransform().SetRotation(turn);
        parent.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        Transform& t = w.Create("target", &parent).GetTransform();
        t.SetLocalPosition({0.0f, 0.5f, 0.0f});
        const Vector3 before = c.read(t);

        Tween tween = c.start(t);
        w.RunFrames(5);
        const bool punch = std::string_view(c.name).starts_with("Punch");
        // A punch ends where it began, so being away from the start is what shows it moving. The
        // other rows must simply not have arrived after 5 of their 30 frames.
        EXPECT_FALSE(VectorNear(c.read(t), punch ? before : c.expected, 1e-3f)) << "on its way";
        w.RunFrames(24);
        EXPECT_TRUE(tween.IsPlaying());
        w.Step(); // 0.5 s
        EXPECT_TRUE(VectorNear(c.read(t), c.expected, 1e-4f));
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST(TweenTargets, GenericValuesLandExactlyOnTheirEndValues)
{
    TestWorld w;
    float f = 0.0f;
    Vector2 v2;
    Vector3 v3;
    Color color = Color::Black();
    // Values such as 0.3 and 0.1 have no exact binary form, so computing start + (end - start) at
    // the end may round to a neighbour. The exact comparisons below need the end value itself to
    // be written.
    Tweens::To([&] { return f; }, [&](float v) { f = v; }, 0.3f, 0.5f).SetEase(Ease::OutBounce);
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(0.1f, -0.7f), 0.5f)
        .SetEase(Ease::InOutSine);
    Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(0.1f, 0.2f, 0.3f), 0.5f)
        .SetEase(Ease::InExpo);
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color(1.0f, 0.5f, 0.25f, 0.0f), 0.5f)
        .SetEase(Ease::Linear);
    w.RunFor(0.25);
    EXPECT_NEAR(color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(color.g, 0.25f, 1e-4f);
    EXPECT_NEAR(color.a, 0.5f, 1e-4f);
    w.RunFor(0.25);
    EXPECT_EQ(f, 0.3f);
    EXPECT_EQ(v2, Vector2(0.1f, -0.7f));
    EXPECT_EQ(v3, Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(color, Color(1.0f, 0.5f, 0.25f, 0.0f));
}

TEST(TweenTargets, RotationsTurnTheShortWayUnlessRelative)
{
    TestWorld w;
    Transform& a = w.Create("a").GetTransform();
    Transform& b = w.Create("b").GetTransform();
    a.SetLocalEulerAngles({0.0f, 10.0f, 0.0f});
    // The short way from 10 to 350 degrees is 20 degrees backwards, so halfway is 0.
    Tweens::LocalRotate(a, {0.0f, 350.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    // As a plain end value, 360 degrees equals no rotation. Taken as an offset it is a full turn,
    // at 180 by half time and back at identity in the end.
    Tweens::LocalRotate(b, {0.0f, 360.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetRelative();
    w.RunFor(0.5);
    EXPECT_TRUE(SameRotation(a.GetLocalRotation(), Quaternion::Identity(), 1e-3f)); // through 0, not 180
    EXPECT_TRUE(SameRotation(b.GetLocalRotation(), Quaternion::Euler(0.0f, 180.0f, 0.0f), 1e-3f));
    w.RunFor(0.5);
    EXPECT_TRUE(SameRotation(a.GetLocalRotation(), Quaternion::Euler(0.0f, 350.0f, 0.0f), 1e-4f));
    EXPECT_TRUE(SameRotation(b.GetLocalRotation(), Quaternion::Identity(), 1e-4f));
}

TEST(TweenTargets, ALinearPathPassesThroughItsPointsAtConstantSpeed)
{
    TestWorld w;
    Transform& t = w.Create("log").GetTransform();
    // Segments of 3, 4 and 12 units over 1.9 s: 10 units a second.
    Tweens::Path(t, {{3, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 1.9f).SetEase(Ease::Linear);
    // 3 units along, at the first corner. With equal time for each segment it would take 0.63 s to
    // get here.
    w.RunFor(0.3);
    EXPECT_TRUE(VectorNear(t.GetPosition(), {3, 0, 0}, 1e-4f));
    w.RunFor(0.2);
    EXPECT_TRUE(VectorNear(t.GetPosition(), {3, 2, 0}, 1e-4f));
    w.RunFor(0.2);
    EXPECT_TRUE(VectorNear(t.GetPosition(), {3, 4, 0}, 1e-4f));
    w.RunFor(0.6);
    EXPECT_TRUE(VectorNear(t.GetPosition(), {3, 4, 6}, 1e-4f));
    w.RunFor(0.6);
    EXPECT_EQ(t.GetPosition(), Vector3(3, 4, 12));
}

TEST(TweenTargets, AFlightOntoTheStackArcsOverItsTargetAndLands)
{
    TestWorld w;
    Transform& stack = w.Create("stack").GetTransform();
    Transform& item = w.Create("item", &stack.GetGameObject()).GetTransform();
    item.SetLocalPosition({2.0f, 0.0f, -3.0f});
    const Vector3 target(0.0f, 0.9f, 0.0f);
    bool landed = false;
    // The first waypoint is where the item already is, which adds a segment of no length. From
    // there it climbs to y = 0.9 + 4 = 4.9 and drops to 0.9.
    Tweens::LocalPath(item, {item.GetLocalPosition(), target + Vector3::Up() * 4.0f, target}, 0.3f,
                      PathType::Linear, 10)
        .SetEase(Ease::InOutSine)
        .OnComplete([&] { landed = true; });
    float highest = 0.0f;
    for (int frame = 0; frame < 18; ++frame)
    {
        w.Step();
        highest = std::max(highest, item.GetLocalPosition().y);
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(item.GetLocalPosition(), target);
    // Heights are seen once a frame, so the very top can fall between two frames, hence a floor of
    // 4 and not 4.9. The ceiling holds because a straight segment does not rise above its ends.
    EXPECT_GT(highest, 4.0f);
    EXPECT_LE(highest, 4.9f + 1e-4f);
}

TEST(TweenTargets, CurvedAndRelativePathsPassThroughEveryWaypoint)
{
    for (bool relative : {false, true})
    {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        const Vector3 origin(1.0f, -2.0f, 0.5f);
        const std::vector<Vector3> waypoints = {{2, 3, 0}, {6, 1, 2}, {7, 7, 7}};
        Vector3 value = origin;
        PathDriver path([&] { return value; }, [&](Vector3 v) { value = v; }, waypoints, PathType::CatmullRom,
                        10);
        // Reads the start through the getter and, when relative, shifts the waypoints by it: (2,
        // 3, 0) becomes (3, 1, 0.5). The path depends on that start, so this comes before
        // measuring or sampling it.
        path.Capture(relative);
        EXPECT_GT(path.Distance(), Vector3::Distance(origin, waypoints[0] + (relative ? origin : Vector3())));
        for (const Vector3& p : waypoints)
        {
            const Vector3 expected = relative ? p + origin : p;
            // Measured straight through the waypoints the path is about 16 to 18 units long, so
            // 20000 even steps lie roughly 0.001 apart. If the curve passes through a waypoint,
            // the nearest sample falls within the limit.
            float nearest = 1e9f;
            for (int i = 0; i <= 20000; ++i)
                nearest = std::min(
                    nearest, Vector3::Distance(path.PointAt(static_cast<float>(i) / 20000.0f), expected));
            EXPECT_LT(nearest, 1e-3f);
        }
        // Smooth: no jump between close fractions.
        for (int i = 0; i < 1000; ++i)
            EXPECT_LT(Vector3::Distance(path.PointAt(i / 1000.0f), path.PointAt((i + 1) / 1000.0f)), 0.1f);
        // Passing true puts the exact end into value and false the exact start. In the relative
        // round these are (8, 5, 7.5) and (1, -2, 0.5).
        path.RenderExact(true);
        EXPECT_EQ(value, relative ? waypoints.back() + origin : waypoints.back());
        path.RenderExact(false);
        EXPECT_EQ(value, origin);
    }
}

TEST(TweenTargets, PunchesSwingVibratoTimesAndReturnExactlyToTheStart)
{
    // With elasticity 1 the value swings to both sides of the start. With 0 it stays on the
    // punched side, so no trough may appear and the lowest value is the resting height.
    for (float elasticity : {1.0f, 0.0f})
    {
        SCOPED_TRACE(elasticity);
        TestWorld w;
        Transform& t = w.Create("label").GetTransform();
        t.SetLocalPosition({0.25f, 1.0f, -0.5f});
        Tweens::PunchPosition(t, {0.0f, 2.0f, 0.0f}, 1.0f, 3, elasticity).SetEase(Ease::Linear);
        int peaks = 0;
        int troughs = 0;
        float lowest = 1.0f;
        // Both begin at the resting height, so the first frame compares two equal values and
        // cannot count as a turning point.
        float previous = 1.0f;
        float beforePrevious = 1.0f;
        for (int frame = 0; frame < 60; ++frame)
        {
            w.Step();
            const float y = t.GetLocalPosition().y;
            EXPECT_LE(y, 3.0f);
            if (previous > beforePrevious && previous > y && previous > 1.0f)
                ++peaks;
            // This judges the frame before the current one, which must lie below both neighbours.
            // Asking for a value below rest as well leaves out low points that do not pass the
            // start.
            if (previous < beforePrevious && previous < y && previous < 1.0f)
                ++troughs;
            lowest = std::min(lowest, y);
            beforePrevious = previous;
            previous = y;
        }
        EXPECT_EQ(peaks, 3);
        EXPECT_EQ(troughs, elasticity > 0.0f ? 3 : 0);
        EXPECT_GE(lowest, elasticity > 0.0f ? -1.0f : 1.0f);
        EXPECT_EQ(t.GetLocalPosition(), Vector3(0.25f, 1.0f, -0.5f));
    }

    TestWorld w;
    Transform& t = w.Create("counter").GetTransform();
    t.SetLocalRotation(Quaternion::Euler(10.0f, 20.0f, 30.0f));
    // Read back from the transform, so that the final check compares with the stored rotation and
    // not with a freshly converted one.
    const Quaternion start = t.GetLocalRotation();
    t.SetLocalScale({0.5f, 0.5f, 0.5f});
    Tweens::PunchRotation(t, {0.0f, 0.0f, 45.0f}, 0.2f, 2);
    Tweens::PunchScale(t, {0.25f, 0.25f, 0.25f}, 0.2f, 2);
    w.RunFor(0.05);
    EXPECT_GT(Quaternion::Angle(t.GetLocalRotation(), start), 1.0f);
    w.RunFor(0.15);
    EXPECT_EQ(t.GetLocalRotation(), start);
    EXPECT_EQ(t.GetLocalScale(), Vector3(0.5f, 0.5f, 0.5f));
}

} // namespace
} // namespace tl::test
