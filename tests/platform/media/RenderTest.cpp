/*
 * Covers what a renderer draws with and the meshes it draws. The colour or float drawn comes from
 * the renderer's property block if that sets it, otherwise from its material, which is either
 * shared with other renderers or a copy of its own. The mesh tests check primitives, combined
 * meshes and the filter that supplies a mesh, looking at bounds, index ranges and the direction
 * triangles face. Materials live in the world's media system, so these tests need a world, while
 * meshes can be built and combined without one.
 */
#include "platform/media/MediaSystem.h"
#include "platform/media/Mesh.h"
#include "platform/media/MeshFilter.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/SpriteRenderer.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

TEST(RenderTest, OwnMaterialIsACopyAndSharedChangesReachEveryUser)
{
    test::TestWorld w;
    Material& wood = MediaSystem::Of(w.Get()).CreateMaterial("Wood");
    wood.SetColor(Color(0.6f, 0.4f, 0.2f));
    auto& painted = w.Add<MeshRenderer>("Star");
    auto& plain = w.Add<MeshRenderer>("Tree");
    painted.SetSharedMaterial(&wood);
    plain.SetSharedMaterial(&wood);

    // The first GetMaterial call copies the shared material for this renderer. Call it only to
    // change one object: from then on the renderer no longer follows changes to the original.
    painted.GetMaterial().SetColor(Color::Red());
    EXPECT_TRUE(painted.HasOwnMaterial());
    EXPECT_EQ(painted.GetDrawnColor(), Color::Red());
    EXPECT_EQ(plain.GetDrawnColor(), Color(0.6f, 0.4f, 0.2f)) << "the shared material is untouched";
    // After the copy is made, GetSharedMaterial returns it too, not the wood material set before.
    EXPECT_EQ(painted.GetSharedMaterial(), &painted.GetMaterial());
    EXPECT_EQ(&painted.GetMaterial(), &painted.GetMaterial()) << "made once";

    // Changed after the copy was taken: the tree reads 0.8, while the star's copy still has the
    // default of 0.
    wood.SetFloat("_Glossiness", 0.8f);
    EXPECT_FLOAT_EQ(plain.GetDrawnFloat("_Glossiness"), 0.8f);
    EXPECT_FLOAT_EQ(painted.GetDrawnFloat("_Glossiness"), 0.0f) << "the copy was taken before";

    // Watches the copy without keeping it alive, so the test can see it go when the shared
    // material is set again.
    Ref<Material> own(painted.GetMaterial());
    painted.SetSharedMaterial(&wood);
    EXPECT_FALSE(own) << "going back to the shared material drops the copy";
    EXPECT_EQ(painted.GetDrawnColor(), Color(0.6f, 0.4f, 0.2f));
}

TEST(RenderTest, PropertyBlockWinsOverTheMaterialOnItsRendererOnly)
{
    test::TestWorld w;
    Material& button = MediaSystem::Of(w.Get()).CreateMaterial("Button");
    button.SetColor(Color::Blue());
    button.SetFloat("_Emission", 0.25f);
    auto& a = w.Add<MeshRenderer>("A");
    auto& b = w.Add<MeshRenderer>("B");
    a.SetSharedMaterial(&button);
    b.SetSharedMaterial(&button);
    MaterialPropertyBlock block;
    block.SetColor(Material::kColor, Color::Green());
    a.SetPropertyBlock(block);
    EXPECT_TRUE(a.HasPropertyBlock());
    EXPECT_EQ(a.GetDrawnColor(), Color::Green());
    EXPECT_FLOAT_EQ(a.GetDrawnFloat("_Emission"), 0.25f)
        << "what the block does not set comes from the material";
    EXPECT_EQ(b.GetDrawnColor(), Color::Blue());
    // A block changes what is drawn without copying the material, which is what sets it apart from
    // GetMaterial.
    EXPECT_FALSE(a.HasOwnMaterial());
    // An empty block overrides nothing, so the material's blue shows again.
    a.SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_EQ(a.GetDrawnColor(), Color::Blue());
}

TEST(RenderTest, MaterialDefaultsAndTheLibrary)
{
    test::TestWorld w;
    MediaSystem& media = MediaSystem::Of(w.Get());
    Material& m = media.CreateMaterial("Coin", "Unlit");
    // Reading a property that was never set gives a default: white for the main colour, clear for
    // other colours, 0 for floats. Such a read does not add the property, as HasProperty stays
    // false until the first write.
    EXPECT_EQ(m.GetColor(), Color::White());
    EXPECT_EQ(m.GetColor("_Tint"), Color::Clear());
    EXPECT_FLOAT_EQ(m.GetFloat("_Rotation"), 0.0f);
    EXPECT_FALSE(m.HasProperty("_Rotation"));
    m.SetFloat("_Rotation", 4.0f);
    EXPECT_TRUE(m.HasProperty("_Rotation"));
    EXPECT_EQ(media.FindMaterial("Coin"), &m);
    EXPECT_EQ(media.FindMaterial("Gold"), nullptr);
    // A name that is taken gives back the existing material with a warning. Nothing is replaced,
    // so references handed out earlier stay good.
    EXPECT_EQ(&media.CreateMaterial("Coin"), &m);
    EXPECT_TRUE(w.LogContains("a material called 'Coin' exists already", LogLevel::Warning));
    auto& sprite = w.Add<SpriteRenderer>("Fill");
    EXPECT_EQ(sprite.GetDrawnColor(), Color::White()) << "a renderer without material draws white";
}

TEST(RenderTest, SkyIsOneSharedMaterialWithTintAndRotation)
{
    test::TestWorld w;
    Material& sky = Sky::GetMaterial();
    EXPECT_EQ(&sky, MediaSystem::Of(w.Get()).FindMaterial("Sky"));
    EXPECT_EQ(sky.GetColor("_Tint"), Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Unlike on an ordinary new material, the rotation is present on the sky from the start.
    EXPECT_TRUE(sky.HasProperty("_Rotation"));
    sky.SetFloat("_Rotation", 0.4f * 10.0f);
    sky.SetColor("_Tint", Color(0.3f, 0.3f, 0.4f));
    // Written through one reference and read through a fresh call, which shows that both reach the
    // same material.
    EXPECT_FLOAT_EQ(Sky::GetMaterial().GetFloat("_Rotation"), 4.0f);

    Material& night = MediaSystem::Of(w.Get()).CreateMaterial("NightSky", "Skybox");
    // Replaces the material the sky uses. References taken before, like the one above, still point
    // to the old one.
    Sky::SetMaterial(night);
    EXPECT_EQ(&Sky::GetMaterial(), &night);
}

TEST(RenderTest, PrimitivesHaveTheirSizeAndFaceOutwards)
{
    struct Case
    {
        PrimitiveShape shape;
        Vector3 min;
        Vector3 max;
    };
    // Cylinder and capsule are two units high and one wide, the plane is ten by ten, and plane and
    // quad have no thickness on one axis. Code that scales primitives to a size depends on these
    // numbers.
    const Case cases[] = {
        {PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveShape::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {PrimitiveShape::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const int shape = static_cast<int>(c.shape);
        std::shared_ptr<const Mesh> mesh = Mesh::Primitive(c.shape);
        ASSERT_NE(mesh, nullptr) << shape;
        // Asking twice must give the same object, not an equal copy.
        EXPECT_EQ(mesh, Mesh::Primitive(c.shape)) << "shared";
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(mesh->BoundsMin()[axis], c.min[axis], 1e-4f) << shape << " axis " << axis;
            EXPECT_NEAR(mesh->BoundsMax()[axis], c.max[axis], 1e-4f) << shape << " axis " << axis;
        }
        ASSERT_GT(mesh->TriangleCount(), 0u);
        ASSERT_EQ(mesh->SubMeshes().size(), 1u);
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        const auto& t = mesh->Triangles();
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3)
        {
            // Clockwise seen from the front: the face normal (b - a) x (c - a) points outwards.
            const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // The sum of the three corner normals serves as the outward direction. Only the sign
            // of the dot product is used, so it needs no normalising.
            const Vector3 normal = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
            // Zero counts as wrong too, so a triangle without area fails as well as one wound the
            // wrong way.
            if (Vector3::Dot(face, normal) <= 0.0f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "shape " << shape << " has triangles facing inwards";
        for (const Vector3& normal : n)
            EXPECT_NEAR(normal.Magnitude(), 1.0f, 1e-4f) << shape;
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveShape::None), nullptr);
}

TEST(RenderTest, CombinedMeshIsInWorldCoordinates)
{
    const std::shared_ptr<const Mesh> box = Mesh::Primitive(PrimitiveShape::Box);
    // The first box is only moved. The second is turned 45 degrees and made four high, to test
    // normals and bounds under rotation and uneven scale. The third part has no mesh and must be
    // skipped without failing.
    const CombineInstance parts[] = {
        {box, Matrix4x4::TRS({2, 0, 0}, Quaternion::Identity(), Vector3::One())},
        {box, Matrix4x4::TRS({-2, 1, 0}, Quaternion::Euler(0, 45, 0), {1, 4, 1})},
        {nullptr, Matrix4x4::Identity()},
    };
    Mesh merged;
    merged.CombineMeshes(parts);
    EXPECT_EQ(merged.VertexCount(), 2 * box->VertexCount());
    EXPECT_EQ(merged.TriangleCount(), 2 * box->TriangleCount());
    ASSERT_EQ(merged.SubMeshes().size(), 1u);
    EXPECT_EQ(merged.SubMeshes()[0].indexCount, merged.Triangles().size());
    // The first box reaches 2 + 0.5 = 2.5 in x. The second is 4 high around y = 1, so it spans -1
    // to 3, and its turn about the y axis does not change that.
    EXPECT_NEAR(merged.BoundsMax().x, 2.5f, 1e-4f);
    EXPECT_NEAR(merged.BoundsMax().y, 3.0f, 1e-4f);
    EXPECT_NEAR(merged.BoundsMin().y, -1.0f, 1e-4f);
    // The second box's top stays horizontal: its normal is still straight up, scale or not.
    const size_t second = box->VertexCount();
    for (size_t i = 0; i < box->VertexCount(); ++i)
        if (box->Normals()[i] == Vector3::Up())
        {
            const Vector3 n = merged.Normals()[second + i];
            // The height scale of 4 must not leak into the normal's length, so y has to come out
            // as 1.
            EXPECT_NEAR(n.y, 1.0f, 1e-4f);
        }
    // Indices of the second box have to be shifted by the first box's vertex count. None may point
    // past the merged vertices.
    for (uint32_t index : merged.Triangles())
        EXPECT_LT(index, merged.VertexCount());

    Mesh separate;
    // With false, each part that has a mesh keeps a submesh of its own. The part without one adds
    // none, so there are two, and the second starts where the first box's indices end.
    separate.CombineMeshes(parts, false);
    ASSERT_EQ(separate.SubMeshes().size(), 2u);
    EXPECT_EQ(separate.SubMeshes()[1].indexStart, box->Triangles().size());
}

TEST(RenderTest, MeshFilterShowsItsShapeOrTheMeshSetInCode)
{
    test::TestWorld w;
    GameObject& fence = w.Create("Fence");
    auto& filter = fence.AddComponent<MeshFilter>();
    EXPECT_EQ(filter.GetMesh(), nullptr);
    filter.SetShape(PrimitiveShape::Cylinder);
    EXPECT_EQ(filter.GetMesh(), Mesh::Primitive(PrimitiveShape::Cylinder));
    auto combined = std::make_shared<Mesh>();
    filter.SetMesh(combined);
    EXPECT_EQ(filter.GetMesh(), combined);
    // A mesh set in code takes over from the shape, and the shape goes back to None so that the
    // two cannot disagree.
    EXPECT_EQ(filter.GetShape(), PrimitiveShape::None);

    GameObject& post = w.Create("Post");
    post.AddComponent<MeshFilter>().SetShape(PrimitiveShape::Box);
    // The copy has to arrive at the same shared mesh as the original, not at a duplicate of it.
    GameObject& copy = w->Instantiate(post);
    EXPECT_EQ(copy.GetComponent<MeshFilter>()->GetMesh(), Mesh::Primitive(PrimitiveShape::Box));

    Mesh bad;
    bad.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2. One bad index refuses the whole list, so the mesh is
    // left without triangles instead of with one that reads past its vertices.
    bad.SetTriangles({0, 1, 3});
    EXPECT_TRUE(w.LogContains("index 3 past the 3 vertices", LogLevel::Error));
    EXPECT_EQ(bad.TriangleCount(), 0u);
}

} // namespace
} // namespace tl
