#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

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
    ExpectNear(a.GetTransform().GetLocalPosition(), {9, 2, -3});
    ExpectNear(a.GetTransform().Forward(), {0, 0, 1});

    b.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(b.GetTransform().GetLocalPosition(), {1, 2, 3});
    ExpectNear(b.GetTransform().GetPosition(), {9, 2, -3});

    a.GetTransform().SetParent(nullptr);
    ExpectNear(a.GetTransform().GetPosition(), {1, 2, 3});
    EXPECT_EQ(parent.GetTransform().GetChildCount(), 1);
}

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
    t.Rotate({0, 90, 0});
    ExpectNear(t.Forward(), {0, 0, -1});
    t.LookAt(Vector3(2, 0, 7));
    ExpectNear(t.Forward(), {0, 0, 1});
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
    EXPECT_NE(hand.GetTransform().GetWorldVersion(), before);
    EXPECT_EQ(root.GetTransform().Find("arm/hand"), &hand.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("arm/foot"), nullptr);
    ExpectNear(hand.GetTransform().GetPosition(), {0, 1, 0});
}

} // namespace
} // namespace tl::test
