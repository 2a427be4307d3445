/*
 * Checks that MeshCombine merges the box of its own object and those of its active children into
 * one new mesh and switches the children off. The scene is built in a batch and the result is read
 * after one step. The bounds of the merged mesh show whether the transforms of parents were
 * applied, and a second test covers an object with no MeshFilter to take the result.
 */
#include "game/core/MeshCombine.h"

#include "platform/core/GameObject.h"
#include "platform/media/Mesh.h"
#include "platform/media/MeshFilter.h"
#include "tests/game/TestGameWorld.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

TEST(MeshCombineTest, MergesTheMeshesOfTheObjectAndItsChildrenInWorldCoordinatesAndHidesThem)
{
    TestGameWorld w;
    w->BeginBatch();
    GameObject& fence = w.Create("Fence");
    fence.AddComponent<MeshFilter>().SetShape(PrimitiveShape::Box);
    GameObject& left = w.Create("Left", &fence);
    left.GetTransform().SetLocalPosition({-10, 0, 0});
    left.AddComponent<MeshFilter>().SetShape(PrimitiveShape::Box);
    GameObject& post = w.Create("Post", &left);
    post.GetTransform().SetLocalPosition({0, 5, 0});
    post.GetTransform().SetLocalScale({1, 4, 1});
    post.AddComponent<MeshFilter>().SetShape(PrimitiveShape::Box);
    GameObject& hidden = w.Create("Hidden", &fence);
    // A sphere, under an inactive object: if it were merged, the vertex count would no longer be
    // three boxes.
    hidden.AddComponent<MeshFilter>().SetShape(PrimitiveShape::Sphere);
    hidden.SetActive(false);
    fence.AddComponent<MeshCombine>();
    w->EndBatch();
    w.Step();

    const auto box = Mesh::Primitive(PrimitiveShape::Box);
    const std::shared_ptr<const Mesh> combined = fence.GetComponent<MeshFilter>()->GetMesh();
    ASSERT_NE(combined, nullptr);
    EXPECT_NE(combined, box) << "a new mesh";
    EXPECT_EQ(combined->VertexCount(), 3 * box->VertexCount())
        << "the own box, Left and Post; not the hidden one";
    // The three sources end up in a single submesh, not one each.
    EXPECT_EQ(combined->SubMeshes().size(), 1u);
    // World coordinates: Post's top at y = 5 + 4 * 0.5, Left's side at x = -10.5.
    EXPECT_FLOAT_EQ(combined->BoundsMax().y, 7.0f);
    // Post hangs under Left, so it stands at x = -10 too and adds no width. The right edge at 0.5
    // is that of the fence's own box.
    EXPECT_FLOAT_EQ(combined->BoundsMin().x, -10.5f);
    EXPECT_FLOAT_EQ(combined->BoundsMax().x, 0.5f);

    EXPECT_TRUE(fence.ActiveSelf()) << "the combining object is active again";
    EXPECT_FALSE(left.ActiveSelf());
    // Post has its own flag switched off and is not merely hidden through its parent Left.
    EXPECT_FALSE(post.ActiveSelf());
    EXPECT_EQ(box->VertexCount(), Mesh::Primitive(PrimitiveShape::Box)->VertexCount())
        << "the shared box is untouched";
}

TEST(MeshCombineTest, AnObjectWithoutAMeshFilterIsALookupFailureThatHidesNothing)
{
    TestGameWorld w;
    w->BeginBatch();
    GameObject& group = w.Create("Group");
    GameObject& child = w.Create("Child", &group);
    // The child has a mesh to merge, so the missing filter on the group is the only reason to
    // stop.
    child.AddComponent<MeshFilter>().SetShape(PrimitiveShape::Box);
    group.AddComponent<MeshCombine>();
    w->EndBatch();
    w.Step();
    EXPECT_TRUE(w.LogContains("MeshCombine on Group: the object has no MeshFilter", LogLevel::Error));
    EXPECT_TRUE(child.ActiveSelf());
}

} // namespace
} // namespace tg::test
