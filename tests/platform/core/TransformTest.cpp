/*
 * Checks transform hierarchies: composing placement through parents, changing parents, turning and
 * aiming, finding children by path, and keeping cached placement up to date. Most tests set local
 * or world values, read the other side back, and compare within a small tolerance. The last test
 * instead compares two chains of transforms exactly, because equal inputs applied in the same
 * order must give equal floats.
 */
#include "tests/support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>

namespace tl::test
{
namespace
{

// Compares each axis on its own, so a failure names the axis. The tolerance absorbs the rounding
// of angles turned into rotations.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(Transform, WorldPlacementComposesThroughParents)
{
    TestWorld w;
    GameObject& parent = w.Create("parent");
    GameObject& child = w.Create("child", &parent);
    parent.GetTransform().SetPosition({1, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Local +Z of a parent turned 90 degrees about Y is world +X; scale 2 doubles the offset.
    ExpectNear(child.GetTransform().GetPosition(), {3, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    // Scale comes first, then rotation, then position: (0, 1, 1) doubles to (0, 2, 2), turns to
    // (2, 2, 0) and moves to (3, 2, 0).
    ExpectNear(parent.GetTransform().TransformPoint({0, 1, 1}), {3, 2, 0});
    ExpectNear(parent.GetTransform().InverseTransformPoint({3, 2, 0}), {0, 1, 1});
    ExpectNear(child.GetTransform().GetLossyScale(), {2, 2, 2});
}

TEST(Transform, SetParentKeepsWorldPlacementOrLocalValues)
{
    TestWorld w;
    GameObject& parent = w.Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 180, 0});
    GameObject& a = w.Create("a");
    a.GetTransform().SetPosition({1, 2, 3});
    GameObject& b = w.Create("b");
    b.GetTransform().SetPosition({1, 2, 3});

    a.GetTransform().SetParent(&parent.GetTransform(), true);
    ExpectNear(a.GetTransform().GetPosition(), {1, 2, 3});
    // The offset from the parent is (-9, 2, 3); undoing its half turn about Y flips x and z, which
    // gives (9, 2, -3).
    ExpectNear(a.GetTransform().GetLocalPosition(), {9, 2, -3});
    ExpectNear(a.GetTransform().Forward(), {0, 0, 1});

    b.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(b.GetTransform().GetLocalPosition(), {1, 2, 3});
    // Here the local values stay and the world place changes: (1, 2, 3) turns to (-1, 2, -3), and
    // adding the parent's x of 10 gives (9, 2, -3).
    ExpectNear(b.GetTransform().GetPosition(), {9, 2, -3});

    // Without the second argument the world placement is kept, so this undoes the first attachment
    // and leaves `b` as the only child.
    a.GetTransform().SetParent(nullptr);
    ExpectNear(a.GetTransform().GetPosition(), {1, 2, 3});
    EXPECT_EQ(parent.GetTransform().GetChildCount(), 1);
}

// A parent placed under its own child would make walks up the hierarchy endless. The call is
// refused with an error and the old parent, here none, stays.
TEST(Transform, RefusesACycle)
{
    TestWorld w;
    GameObject& parent = w.Create("parent");
    GameObject& child = w.Create("child", &parent);
    parent.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(parent.GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(w.LogContains("own descendant", LogLevel::Error));
}

TEST(Transform, TranslateRotateAndLookAt)
{
    TestWorld w;
    Transform& t = w.Create("t").GetTransform();
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 2}); // along its own forward, world +X
    ExpectNear(t.GetPosition(), {2, 0, 0});
    t.Translate({0, 0, 2}, Space::World);
    ExpectNear(t.GetPosition(), {2, 0, 2});
    // Adds to the earlier quarter turn, so the total of 180 degrees faces world -Z.
    t.Rotate({0, 90, 0});
    ExpectNear(t.Forward(), {0, 0, -1});
    t.LookAt(Vector3(2, 0, 7));
    ExpectNear(t.Forward(), {0, 0, 1});
    // The target is straight above the position (2, 0, 2), so the view direction lies along the
    // world's up axis. That leaves the roll undefined, but forward must still come out right.
    t.LookAt(Vector3(2, 5, 2));
    ExpectNear(t.Forward(), {0, 1, 0});
}

TEST(Transform, ParentMoveChangesChildWorldVersionAndFindWalksPaths)
{
    TestWorld w;
    GameObject& root = w.Create("root");
    GameObject& arm = w.Create("arm", &root);
    GameObject& hand = w.Create("hand", &arm);
    uint64_t before = hand.GetTransform().GetWorldVersion();
    (void)hand.GetTransform().GetPosition();
    root.GetTransform().SetPosition({0, 1, 0});
    // The change was made two levels up, so the version has to move for all descendants, not just
    // for the transform that was set.
    EXPECT_NE(hand.GetTransform().GetWorldVersion(), before);
    // The path starts at the children of the transform it is called on, so "root" is not part of
    // it. A missing step gives null.
    EXPECT_EQ(root.GetTransform().Find("arm/hand"), &hand.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("arm/foot"), nullptr);
    ExpectNear(hand.GetTransform().GetPosition(), {0, 1, 0});
}

// A chain whose placement was read between its changes reads, to the bit, what a chain given the same
// changes without being read reads: nothing kept from before a change survives it.
TEST(Transform, CachedPlacementFollowsEveryChange)
{
    struct Chain
    {
        Transform* root;
        Transform* arm;
        Transform* hand;
    };
    using Change = std::function<void(Chain&)>;
    // The changes build on one another and their order matters: the hand can only come back after
    // it has left. Each works through the chain it is given, so one list serves both the watched
    // and the fresh chains.
    const std::pair<const char*, Change> changes[] = {
        {"root moves",
         [](Chain& c) {
             c.root->SetPosition({4, -2, 9});
         }},
        {"root turns",
         [](Chain& c) {
             c.root->SetEulerAngles({0, 75, 10});
         }},
        {"arm grows",
         [](Chain& c) {
             c.arm->SetLocalScale({2, 0.5f, 3});
         }},
        {"arm turns and moves",
         [](Chain& c) {
             c.arm->SetLocalPositionAndRotation({1, 2, 3}, Quaternion::Euler(30, 0, 45));
         }},
        {"hand moves",
         [](Chain& c) {
             c.hand->SetLocalPosition({0, 0.3f, 0.7f});
         }},
        {"hand grows",
         [](Chain& c) {
             c.hand->SetLocalScale({1.5f, 1.5f, 1.5f});
         }},
        {"hand leaves keeping its local values", [](Chain& c) { c.hand->SetParent(nullptr, false); }},
        {"hand moves on its own",
         [](Chain& c) {
             c.hand->SetPosition({5, 5, 5});
         }},
        {"hand comes back keeping its local values", [](Chain& c) { c.hand->SetParent(c.arm, false); }},
        {"root moves again",
         [](Chain& c) {
             c.root->Translate({0, 1, 0});
         }},
        {"hand leaves keeping its world placement", [](Chain& c) { c.hand->SetParent(nullptr, true); }},
        {"hand comes back keeping its world placement", [](Chain& c) { c.hand->SetParent(c.arm, true); }},
    };
    TestWorld w;
    auto build = [&w]
    {
        GameObject& root = w.Create("root");
        GameObject& arm = w.Create("arm", &root);
        GameObject& hand = w.Create("hand", &arm);
        Chain c{&root.GetTransform(), &arm.GetTransform(), &hand.GetTransform()};
        c.root->SetPosition({1, 0, 0});
        c.arm->SetLocalPositionAndRotation({0, 1, 0}, Quaternion::Euler(0, 40, 0));
        c.hand->SetLocalPosition({0, 0, 1});
        return c;
    };
    auto read = [](const Chain& c)
    {
        for (const Transform* t : {c.root, c.arm, c.hand})
            (void)t->GetLossyScale(); // fills every cache
    };
    // Uses exact equality, since a tolerance could hide a cache that is only slightly out of date.
    auto expectSame = [](const Transform& watchedOne, const Transform& fresh)
    {
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(watchedOne.LocalToWorld().m[col][row], fresh.LocalToWorld().m[col][row])
                    << col << "," << row;
        EXPECT_EQ(watchedOne.GetPosition(), fresh.GetPosition());
        EXPECT_EQ(watchedOne.GetRotation(), fresh.GetRotation());
        EXPECT_EQ(watchedOne.GetLossyScale(), fresh.GetLossyScale());
    };
    Chain watched = build();
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        SCOPED_TRACE(changes[i].first);
        // Reading before the change is the point of the test: it leaves values in the caches which
        // the change must then invalidate.
        read(watched);
        changes[i].second(watched);
        // A new chain repeats every change up to this one with no reads by the test in between.
        // For i = 2 it replays changes 0, 1 and 2. Chains share one world and the same object
        // names, which does no harm because they are reached by pointer.
        Chain fresh = build();
        for (size_t j = 0; j <= i; ++j)
            changes[j].second(fresh);
        // All three are compared, as a change to one link must reach those below it and leave
        // those above it alone.
        expectSame(*watched.root, *fresh.root);
        expectSame(*watched.arm, *fresh.arm);
        expectSame(*watched.hand, *fresh.hand);
    }
}

} // namespace
} // namespace tl::test
