/*
 * Checks raycasts and overlap queries against small worlds whose distances can be worked out by
 * hand. Tables of cases cover the ray's options, the shapes under scale and rotation, and shapes
 * rescaled after they were built; the remaining tests cover result order, layers, compound bodies
 * and stale placements. Colliders are found as soon as they are added, but later changes to a
 * transform are seen only after a step or a SyncTransforms call, so the tests that move things
 * make one of those calls before they query again.
 */
#include "platform/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace tl::test
{
namespace
{

using Strings = std::vector<std::string>;

// Keeps order and repeats, so comparing the result with a list also checks the order of the query,
// and a collider reported twice would fail. The lists expected below name objects in the order
// they were created.
Strings Names(const std::vector<Collider*>& colliders)
{
    Strings names;
    for (const Collider* c : colliders)
        names.push_back(c->GetGameObject().GetName());
    return names;
}

// Ground (layer 0, top at 0), a trigger box (layer 30) floating above the origin, a solid ball
// (layer 5) to the right.
class QueryScene : public PhysicsScene
{
public:
    // The zone spans y from 1.5 to 2.5. The ball is built by hand because PhysicsScene::Ball adds
    // a rigidbody, and the raycast test expects hits without one.
    QueryScene()
    {
        Ground();
        Zone("zone", {0.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 30);
        GameObject& ball = w.Create("ball");
        ball.SetLayer(5);
        ball.GetTransform().SetPosition({3.0f, 1.0f, 0.0f});
        ball.AddComponent<SphereCollider>();
    }
};

struct RayCase
{
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    LayerMask mask;
    QueryTriggers triggers;
    const char* hit = nullptr; ///< Null: nothing.
    // This and the normal are compared only when a hit is expected.
    float distance = 0.0f;
    Vector3 normal{};
};

TEST(Query, RaycastFindsTheClosestColliderItMaySee)
{
    constexpr float endless = std::numeric_limits<float>::infinity();
    const LayerMask all = LayerMask::Everything();
    const Vector3 down = Vector3::Down();
    // Straight down from y = 5 the zone's top is 2.5 away and the ground 5. Sideways from x = -5
    // at height 1, the ray passes under the zone and meets the ball's side at x = 2.5, so 7.5. The
    // slanted ray aims at the ball's centre, 3 down and 3 along z, so it travels 3√2 less the
    // radius of 0.5, about 3.74, and the normal points straight back along it.
    const RayCase cases[] = {
        {"trigger first", {0, 5, 0}, down, endless, all, QueryTriggers::Collide, "zone", 2.5f, {0, 1, 0}},
        {"triggers ignored", {0, 5, 0}, down, endless, all, QueryTriggers::Ignore, "ground", 5.0f, {0, 1, 0}},
        {"zone's layer left out",
         {0, 5, 0},
         down,
         endless,
         ~LayerMask::Of({30}),
         QueryTriggers::Collide,
         "ground",
         5.0f,
         {0, 1, 0}},
        {"only the ball's layer",
         {0, 5, 0},
         down,
         endless,
         LayerMask::Of({5}),
         QueryTriggers::Collide,
         nullptr},
        {"too short", {0, 5, 0}, down, 2.4f, all, QueryTriggers::Collide, nullptr},
        {"just long enough", {0, 5, 0}, down, 2.6f, all, QueryTriggers::Collide, "zone", 2.5f, {0, 1, 0}},
        {"any length of direction",
         {0, 5, 0},
         {0, -40, 0},
         endless,
         all,
         QueryTriggers::Collide,
         "zone",
         2.5f,
         {0, 1, 0}},
        {"sideways", {-5, 1, 0}, {1, 0, 0}, endless, all, QueryTriggers::Collide, "ball", 7.5f, {-1, 0, 0}},
        {"slanted onto the ball",
         {3, 4, -3},
         {0, -1, 1},
         endless,
         all,
         QueryTriggers::Collide,
         "ball",
         3.0f * std::sqrt(2.0f) - 0.5f,
         Vector3(0, 1, -1).Normalized()},
        {"from inside the ball", {3, 1, 0}, {1, 0, 0}, endless, all, QueryTriggers::Collide, nullptr},
        {"into the sky", {0, 5, 0}, {0, 1, 0}, endless, all, QueryTriggers::Collide, nullptr},
        {"no direction", {0, 5, 0}, Vector3::Zero(), endless, all, QueryTriggers::Collide, nullptr},
    };
    // One scene serves all the cases, since raycasts leave it unchanged.
    QueryScene s;
    for (const RayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // A mismatch must end the test here, because the checks below follow hit.collider, which
        // is only meaningful after a hit.
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(hit.collider->GetGameObject().GetName(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f);
        // Distances are in world units whatever the direction's length. Without normalising, the
        // (0, -40, 0) case would put the expected point 40 × 2.5 = 100 units down instead of 2.5.
        const Vector3 expected = c.origin + c.direction.Normalized() * c.distance;
        EXPECT_NEAR(Vector3::Distance(hit.point, expected), 0.0f, 1e-4f);
        EXPECT_EQ(hit.GetRigidbody(), nullptr);
    }
}

TEST(Query, RaycastAllListsEverythingAlongTheRayNearestFirst)
{
    QueryScene s;
    // The crate's top is at y = 1, 4 units below the ray's origin, which puts it between the zone
    // at 2.5 and the ground at 5.
    GameObject& crate = s.Box("crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    crate.AddComponent<Rigidbody>().SetKinematic(true);
    auto names = [](const std::vector<RaycastHit>& hits)
    {
        Strings out;
        for (const RaycastHit& hit : hits)
            out.push_back(hit.collider->GetGameObject().GetName());
        return out;
    };
    const std::vector<RaycastHit> hits = s.physics.RaycastAll({0.0f, 5.0f, 0.0f}, Vector3::Down());
    EXPECT_EQ(names(hits), (Strings{"zone", "crate", "ground"}));
    // Stops the test before hits[1] is read from a shorter list.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[1].distance, 4.0f, 1e-4f);
    EXPECT_EQ(hits[1].GetRigidbody(), crate.GetComponent<Rigidbody>());
    // Each limit removes one object: ignoring triggers drops the zone, and the length of 4.5 drops
    // the ground at 5, leaving the crate at 4.
    EXPECT_EQ(names(s.physics.RaycastAll({0.0f, 5.0f, 0.0f}, Vector3::Down(), 4.5f, LayerMask::Everything(),
                                         QueryTriggers::Ignore)),
              (Strings{"crate"}));
}

// One shape at the origin, the ray sent at it, and the expected distance and upper corner of its
// world bounds.
struct ShapeCase
{
    const char* name;
    std::function<void(GameObject&)> build;
    Vector3 scale;
    Vector3 eulerAngles;
    Vector3 origin;
    Vector3 direction;
    float distance;
    Vector3 boundsMax;
};

// Rays see a collider's centre, its object's scale and rotation as the shape rules say: a box scales
// per axis, a sphere by the largest axis, a capsule's radius by the largest axis across it.
TEST(Query, RaysMeetScaledAndTurnedShapes)
{
    auto box = [](Vector3 size, Vector3 centre = Vector3::Zero())
    {
        // Captures by value because the returned builder runs after this call's parameters are
        // gone; references would dangle.
        return [=](GameObject& o)
        {
            auto& c = o.AddComponent<BoxCollider>();
            c.SetSize(size);
            c.SetCentre(centre);
        };
    };
    auto sphere = [](float radius)
    { return [=](GameObject& o) { o.AddComponent<SphereCollider>().SetRadius(radius); }; };
    auto capsule = [](float radius, float height, int axis)
    {
        return [=](GameObject& o)
        {
            auto& c = o.AddComponent<CapsuleCollider>();
            c.SetRadius(radius);
            c.SetHeight(height);
            c.SetDirection(axis);
        };
    };
    // Half the diagonal of a unit square, about 0.707: a unit box turned 45 degrees about y
    // reaches that far along x and z.
    const float diagonal = std::sqrt(0.5f);
    const Vector3 one = Vector3::One();
    // The expected values follow from the scaled sizes. The box off centre has its centre raised
    // to 1 × 2 = 2 and a half height of 1, so its top is at 3 and the ray from 5 travels 2. A
    // capsule's height includes its round ends: height 2 reaches 1 from the centre. The fat one
    // gets a radius of 0.5 × 3 = 1.5, more than half its height, so it becomes a sphere and its
    // bounds are 1.5 along z as well.
    const ShapeCase cases[] = {
        {"box", box(one), one, {}, {0, 5, 0}, {0, -1, 0}, 4.5f, {0.5f, 0.5f, 0.5f}},
        {"tall box", box(one), {1, 3, 1}, {}, {0, 5, 0}, {0, -1, 0}, 3.5f, {0.5f, 1.5f, 0.5f}},
        {"box off centre", box(one, {0, 1, 0}), {2, 2, 2}, {}, {0, 5, 0}, {0, -1, 0}, 2.0f, {1, 3, 1}},
        {"box turned",
         box(one),
         one,
         {0, 45, 0},
         {5, 0, 0},
         {-1, 0, 0},
         5.0f - diagonal,
         {diagonal, 0.5f, diagonal}},
        {"sphere", sphere(0.5f), {2, 1, 1}, {}, {0, 5, 0}, {0, -1, 0}, 4.0f, {1, 1, 1}},
        {"capsule end", capsule(0.5f, 2.0f, 1), one, {}, {0, 5, 0}, {0, -1, 0}, 4.0f, {0.5f, 1, 0.5f}},
        {"capsule side", capsule(0.5f, 2.0f, 1), one, {}, {5, 0.3f, 0}, {-1, 0, 0}, 4.5f, {0.5f, 1, 0.5f}},
        {"capsule along z, stretched",
         capsule(0.5f, 2.0f, 2),
         {1, 1, 2},
         {},
         {0, 0, 5},
         {0, 0, -1},
         3.0f,
         {0.5f, 0.5f, 2}},
        {"capsule made fat",
         capsule(0.5f, 2.0f, 2),
         {3, 1, 1},
         {},
         {0, 5, 0},
         {0, -1, 0},
         3.5f,
         {1.5f, 1.5f, 1.5f}},
        {"capsule lying down",
         capsule(0.25f, 2.0f, 1),
         one,
         {0, 0, 90},
         {5, 0, 0},
         {-1, 0, 0},
         4.0f,
         {1, 0.25f, 0.25f}},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no earlier shape stands in the ray's way.
        PhysicsScene s;
        GameObject& object = s.w.Create("shape");
        object.GetTransform().SetLocalScale(c.scale);
        object.GetTransform().SetEulerAngles(c.eulerAngles);
        // The collider is added after the scale and rotation are set, so this covers shapes first
        // built at that size; changes made later have their own test below.
        c.build(object);
        RaycastHit hit;
        ASSERT_TRUE(s.physics.Raycast(c.origin, c.direction, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The bounds are aligned with the world's axes, so the capsule lying down reports its half
        // height of 1 along x, not y.
        const Bounds bounds = object.GetComponent<Collider>()->GetBounds();
        EXPECT_NEAR(bounds.max.x, c.boundsMax.x, 1e-4f);
        EXPECT_NEAR(bounds.max.y, c.boundsMax.y, 1e-4f);
        EXPECT_NEAR(bounds.max.z, c.boundsMax.z, 1e-4f);
    }
}

struct RescaleCase
{
    const char* name;
    bool body; ///< A kinematic body, or a static collider.
    Vector3 parentScale;
    // The change: the box's scale, its parent's, the box's turn.
    Vector3 scale;
    // Applied in every case, so a case that leaves the parent alone must repeat its starting scale
    // here.
    Vector3 parentScaleAfter;
    Vector3 turn;
    float top; ///< Height of the box's top after the change.
};

// A shape follows its object's scale whenever that changes after it was built: its own, its parent's,
// or a turn under a parent scaled unevenly (which turns the scale with it). A flat box 1 × 0.5 × 1.
TEST(Query, RescaledCollidersAreRebuiltAtTheirNewSize)
{
    const Vector3 one = Vector3::One();
    const Vector3 none = Vector3::Zero();
    // The box starts 0.5 high. Scaled by 4 it is 2 high with its top at 1; under a parent scaled
    // by 2 it is 1 high with its top at 0.5. Turned 90 degrees about z, its 1-unit side stands
    // upright, where the parent's scale is 1, so the top is at 0.5. A shape that kept its old
    // width of 3 would stand 3 high instead, with its top at 1.5.
    const RescaleCase cases[] = {
        {"body scaled", true, one, {1, 4, 1}, one, none, 1.0f},
        {"static scaled", false, one, {1, 4, 1}, one, none, 1.0f},
        {"parent scaled", true, one, one, {2, 2, 2}, none, 0.5f},
        {"turned under an uneven parent", true, {3, 1, 1}, one, {3, 1, 1}, {0, 0, 90}, 0.5f},
        {"static turned under an uneven parent", false, {3, 1, 1}, one, {3, 1, 1}, {0, 0, 90}, 0.5f},
    };
    for (const RescaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& parent = s.w.Create("parent");
        parent.GetTransform().SetLocalScale(c.parentScale);
        GameObject& box = s.Box("box", Vector3::Zero(), {1.0f, 0.5f, 1.0f}, &parent);
        if (c.body)
            box.AddComponent<Rigidbody>().SetKinematic(true);
        RaycastHit hit;
        // Lets the shape be built and used at its first size, so that what follows is a real
        // change. The top must then be at half of 0.5.
        s.w.RunFrames(3);
        ASSERT_TRUE(s.physics.Raycast({0.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
        ASSERT_NEAR(hit.point.y, 0.25f, 1e-3f);

        box.GetTransform().SetLocalScale(c.scale);
        parent.GetTransform().SetLocalScale(c.parentScaleAfter);
        box.GetTransform().SetLocalEulerAngles(c.turn);
        // The ray below would still meet the old shape if no step ran between the change and the
        // query.
        s.w.RunFrames(3);
        ASSERT_TRUE(s.physics.Raycast({0.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
        EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
        // Moved on afterwards at the same scale, it keeps its new size.
        box.GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
        s.w.RunFrames(3);
        ASSERT_TRUE(s.physics.Raycast({0.0f, 5.0f, 2.0f}, Vector3::Down(), hit));
        EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
    }
}

TEST(Query, OverlapsFindWhatTouchesTheVolumeOnTheLayersAsked)
{
    PhysicsScene s;
    s.Ground(-5.0f);
    for (int i = 0; i < 6; ++i)
    {
        GameObject& ball = s.w.Create("ball" + std::to_string(i));
        // Even balls are on layer 3 and odd ones on 4, so a mask for layer 3 picks ball0, ball2
        // and ball4, as far as the volume reaches.
        ball.SetLayer(i % 2 == 0 ? 3 : 4);
        ball.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        ball.AddComponent<SphereCollider>().SetRadius(0.4f);
    }
    s.Zone("zone", {0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, 3);
    // Placed exactly on the ground, at -5 + 0.15, so that it settles quickly.
    GameObject& log = s.Box("log", {0.0f, -4.85f, 0.0f}, {0.3f, 0.3f, 1.2f});
    auto& body = log.AddComponent<Rigidbody>();
    s.w.RunFor(3.0);
    // The "asleep counts" check below proves nothing unless the log really is asleep by now.
    ASSERT_TRUE(body.IsSleeping());

    // With radius 0.4, ball2 begins at x = 1.6 and ball3 at 2.6, so a sphere of radius 2 takes in
    // the first three. The zone's near face is at z = 1.5.
    EXPECT_EQ(Names(s.physics.OverlapSphere(Vector3::Zero(), 2.0f)),
              (Strings{"ball0", "ball1", "ball2", "zone"}));
    EXPECT_EQ(Names(s.physics.OverlapSphere(Vector3::Zero(), 2.0f, LayerMask::Of({3}))),
              (Strings{"ball0", "ball2", "zone"}));
    EXPECT_EQ(
        Names(s.physics.OverlapSphere(Vector3::Zero(), 2.0f, LayerMask::Of({3}), QueryTriggers::Ignore)),
        (Strings{"ball0", "ball2"}));
    // The small sphere lies wholly within ball5, which starts at x = 4.6, and touches no part of
    // its surface.
    EXPECT_EQ(Names(s.physics.OverlapSphere({4.8f, 0.0f, 0.0f}, 0.1f)), (Strings{"ball5"}))
        << "inside counts";
    // The sphere reaches down to -4.8, past the log's top at -4.7 but short of the ground at -5.
    EXPECT_EQ(Names(s.physics.OverlapSphere({0.0f, -4.0f, 0.0f}, 0.8f)), (Strings{"log"})) << "asleep counts";
    // A negative radius finds nothing, even though the point itself lies inside ball0.
    EXPECT_TRUE(s.physics.OverlapSphere(Vector3::Zero(), -1.0f).empty());

    // A thin box along the row of balls; turned across it, it meets the first ball and the zone.
    const Vector3 half(2.0f, 0.1f, 0.1f);
    // The box is given by half extents, so it spans x from -0.5 to 3.5: ball3 begins at 2.6 and is
    // in, ball4 begins at 3.6 and is out.
    EXPECT_EQ(Names(s.physics.OverlapBox({1.5f, 0.0f, 0.0f}, half)),
              (Strings{"ball0", "ball1", "ball2", "ball3"}));
    // Now the long side runs along z from -2 to 2 and reaches the zone at 1.5, while x spans only
    // ±0.1 and misses ball1, which begins at 0.6.
    EXPECT_EQ(Names(s.physics.OverlapBox({0.0f, 0.0f, 0.0f}, half, Quaternion::Euler(0.0f, -90.0f, 0.0f))),
              (Strings{"ball0", "zone"}));
    EXPECT_EQ(Names(Physics::OverlapBox({0.0f, -4.8f, 0.0f}, {2.0f, 0.5f, 2.0f})),
              (Strings{"ground", "log"}));
}

TEST(Query, QueriesNameTheColliderOfACompoundBody)
{
    PhysicsScene s;
    GameObject& cart = s.w.Create("cart");
    s.Box("left", {-2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &cart);
    // Only this child is on layer 7. The cart, which holds the body, is not, so the masks below
    // must be tested against each collider's own object.
    s.Box("right", {2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &cart).SetLayer(7);
    auto& body = cart.AddComponent<Rigidbody>();
    body.SetKinematic(true);

    EXPECT_EQ(Names(s.physics.OverlapSphere({2.0f, 0.0f, 0.0f}, 0.6f)), (Strings{"right"}));
    // The sphere covers both boxes, so the mask alone leaves out the left one.
    EXPECT_EQ(Names(s.physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 3.0f, LayerMask::Of({7}))),
              (Strings{"right"}));
    RaycastHit hit;
    // The ray crosses the left box first, at x = -2.5. The mask must skip it without hiding the
    // right box of the same body, whose face at x = 1.5 is 6.5 from the origin.
    ASSERT_TRUE(s.physics.Raycast({-5.0f, 0.0f, 0.0f}, Vector3::Right(), hit, 10.0f, LayerMask::Of({7})));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "right");
    // The body sits on the parent, though the collider that was hit belongs to the child.
    EXPECT_EQ(hit.GetRigidbody(), &body);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
}

TEST(Query, QueriesSeeMovesAfterTheNextStepOrASync)
{
    PhysicsScene s;
    GameObject& post = s.Box("post", Vector3::Zero(), {1.0f, 1.0f, 1.0f});
    // A kinematic body beside the static post, so that both kinds of collider are checked after a
    // move.
    GameObject& cart = s.Ball("cart", {0.0f, 0.0f, 5.0f}, 0.5f, true);
    s.w.Step();
    post.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    cart.GetTransform().SetPosition({10.0f, 0.0f, 5.0f});
    RaycastHit hit;
    // Both objects have moved already, but queries still answer from where the step left them.
    EXPECT_TRUE(s.physics.Raycast({0.0f, 5.0f, 0.0f}, Vector3::Down(), hit)) << "the last step's placement";

    // Brings the moved transforms into the physics world without advancing time: the old place
    // must now be empty and both new ones filled.
    s.physics.SyncTransforms();
    EXPECT_FALSE(s.physics.Raycast({0.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_TRUE(s.physics.Raycast({10.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_TRUE(s.physics.Raycast({10.0f, 5.0f, 5.0f}, Vector3::Down(), hit));

    post.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    // A step alone also carries a move over, with no SyncTransforms call.
    s.w.Step();
    EXPECT_EQ(Names(s.physics.OverlapSphere({20.0f, 0.0f, 0.0f}, 0.1f)), (Strings{"post"}));
}

} // namespace
} // namespace tl::test
