/*
 * Generates the primitive shapes and maintains the data of meshes. A Builder gathers vertices and
 * indices face by face or ring by ring, then Build passes them to SetVertices and SetTriangles, in
 * that order because indices are checked against the vertex count. The shapes made here are wound
 * clockwise as seen from the front. Bounds are recomputed whenever the vertices are replaced, and
 * sub-meshes are ranges of one index list.
 */
#include "platform/media/Mesh.h"

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

#include <array>
#include <cmath>

namespace tl
{
namespace
{

constexpr int kSegments = 24; // around the y axis
// Must stay even: MakeRounded puts the equator on ring kRings / 2, where the angle is 0.
constexpr int kRings = 16;    // pole to pole

// Collects one mesh. The three vertex lists grow together, so one index serves them all, and
// shapes can be chained because each starts from the current vertex count.
struct Builder
{
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> triangles;

    uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv)
    {
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { triangles.insert(triangles.end(), {a, b, c}); }
    // A flat square of side 2·half centred at `centre`, facing `normal`.
    void Face(const Vector3& centre, const Vector3& normal, const Vector3& up, float half)
    {
        // With right = normal × up, the corner order below is clockwise seen from the front.
        const Vector3 right = Vector3::Cross(normal, up);
        // The four corners are new for each face, so neighbouring faces share no vertex and the
        // edge between them stays hard.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (int t = -1; t <= 1; t += 2)
            for (int s = -1; s <= 1; s += 2)
                Add(centre + right * (half * static_cast<float>(s)) + up * (half * static_cast<float>(t)),
                    normal, {(static_cast<float>(s) + 1.0f) * 0.5f, (static_cast<float>(t) + 1.0f) * 0.5f});
        // Corners: 0 (-,-), 1 (+,-), 2 (-,+), 3 (+,+).
        Triangle(base + 0, base + 2, base + 3);
        Triangle(base + 0, base + 3, base + 1);
    }
    // Rings of (radius, height, normal) swept around y; rings go from bottom to top.
    void Lathe(const std::vector<std::array<float, 4>>& rings)
    {
        // Needs at least two rings, since v divides by their number less one. v follows the ring's
        // place in the list, not its height.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (size_t i = 0; i < rings.size(); ++i)
        {
            const auto& [radius, height, normalRadial, normalY] = rings[i];
            // One vertex more than there are segments: the last lies on the first but has u 1
            // instead of 0, so the texture does not run backwards across the last segment.
            for (int j = 0; j <= kSegments; ++j)
            {
                const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
                const float c = std::cos(phi);
                const float s = std::sin(phi);
                Add({radius * c, height, radius * s},
                    Vector3(normalRadial * c, normalY, normalRadial * s).Normalized(),
                    {static_cast<float>(j) / kSegments,
                     static_cast<float>(i) / static_cast<float>(rings.size() - 1)});
            }
        }
        const uint32_t stride = kSegments + 1;
        for (uint32_t i = 0; i + 1 < rings.size(); ++i)
            for (uint32_t j = 0; j < kSegments; ++j)
            {
                // a and a + 1 lie on the lower ring, up and up + 1 above them; with a stride of
                // 25, vertex 3 of ring 1 is base + 28.
                const uint32_t a = base + i * stride + j;
                const uint32_t up = a + stride;
                // Going up, then round: clockwise seen from outside.
                if (rings[i][0] > 1e-6f)
                    Triangle(a, up, a + 1);
                // Each triangle has an edge on one ring, the first below and this one above. At a
                // pole that edge shrinks to a point, so the triangle is dropped: a sphere has 16 *
                // 48 - 2 * 24 = 720.
                if (rings[i + 1][0] > 1e-6f)
                    Triangle(a + 1, up, up + 1);
            }
    }
    // A disc of radius r at height y facing up (+1) or down (-1).
    void Cap(float radius, float height, float facing)
    {
        // The rim gets its own vertices with the cap's vertical normal; sharing those of the side
        // would round off the edge in the shading.
        const Vector3 normal(0.0f, facing, 0.0f);
        const uint32_t centre = Add({0.0f, height, 0.0f}, normal, {0.5f, 0.5f});
        for (int j = 0; j <= kSegments; ++j)
        {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
            Add({radius * std::cos(phi), height, radius * std::sin(phi)}, normal,
                {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (uint32_t j = 0; j < kSegments; ++j)
        {
            // The angle runs from +x towards +z, anticlockwise seen from above, so the upward cap
            // takes the rim points in reverse.
            const uint32_t p = centre + 1 + j;
            if (facing > 0.0f)
                Triangle(centre, p + 1, p);
            else
                Triangle(centre, p, p + 1);
        }
    }
    std::shared_ptr<Mesh> Build()
    {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(std::move(vertices), std::move(normals), std::move(uvs));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

std::shared_ptr<Mesh> MakeBox()
{
    Builder b;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int i = 0; i < 3; ++i)
        for (float sign : {1.0f, -1.0f})
        {
            const Vector3 normal = axes[i] * sign;
            // The next axis is at right angles to the normal: x faces take y as up, y faces take z
            // and z faces take x.
            const Vector3 up = axes[(i + 1) % 3];
            b.Face(normal * 0.5f, normal, up, 0.5f);
        }
    return b.Build();
}

std::shared_ptr<Mesh> MakeQuad()
{
    Builder b;
    b.Face(Vector3::Zero(), Vector3::Back(), Vector3::Up(), 0.5f);
    return b.Build();
}

std::shared_ptr<Mesh> MakePlane()
{
    Builder b;
    constexpr int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add({static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f}, Vector3::Up(),
                  {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    for (uint32_t z = 0; z < cells; ++z)
        for (uint32_t x = 0; x < cells; ++x)
        {
            // A row holds 11 vertices, so the cell at x 2, z 1 starts at 13 and the vertex beyond
            // it in z is 24.
            const uint32_t a = z * (cells + 1) + x;
            const uint32_t front = a + cells + 1;
            b.Triangle(a, front, a + 1);
            b.Triangle(a + 1, front, front + 1);
        }
    return b.Build();
}

// A sphere of radius 0.5 whose two halves are pulled apart by `stretch` (a capsule's straight part).
std::shared_ptr<Mesh> MakeRounded(float stretch)
{
    std::vector<std::array<float, 4>> rings;
    for (int i = 0; i <= kRings; ++i)
    {
        const float theta = Mathf::PI * (static_cast<float>(i) / kRings - 0.5f);
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        // With stretch 1 the halves move by 0.5 each way, so the poles go from -0.5 and 0.5 to -1
        // and 1.
        const float offset = stretch * 0.5f * (i < kRings / 2 ? -1.0f : (i > kRings / 2 ? 1.0f : 0.0f));
        if (i == kRings / 2 && stretch > 0.0f)
        {
            // The equator is doubled, one ring for each half; the band between the two is the
            // straight wall, with level normals.
            rings.push_back({0.5f * c, -stretch * 0.5f, c, 0.0f});
            rings.push_back({0.5f * c, stretch * 0.5f, c, 0.0f});
            continue;
        }
        rings.push_back({0.5f * c, 0.5f * s + offset, c, s});
    }
    Builder b;
    b.Lathe(rings);
    return b.Build();
}

std::shared_ptr<Mesh> MakeCylinder()
{
    Builder b;
    b.Lathe({{0.5f, -1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}});
    b.Cap(0.5f, 1.0f, 1.0f);
    b.Cap(0.5f, -1.0f, -1.0f);
    return b.Build();
}

} // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveShape shape)
{
    // All six are built at the first call, whatever the shape asked for, and later calls hand out
    // the same meshes; being shared, they are const.
    static const std::shared_ptr<const Mesh> box = MakeBox();
    static const std::shared_ptr<const Mesh> cylinder = MakeCylinder();
    static const std::shared_ptr<const Mesh> sphere = MakeRounded(0.0f);
    static const std::shared_ptr<const Mesh> capsule = MakeRounded(1.0f);
    static const std::shared_ptr<const Mesh> plane = MakePlane();
    static const std::shared_ptr<const Mesh> quad = MakeQuad();
    switch (shape)
    {
    case PrimitiveShape::None:
        return nullptr;
    case PrimitiveShape::Box:
        return box;
    case PrimitiveShape::Cylinder:
        return cylinder;
    case PrimitiveShape::Sphere:
        return sphere;
    case PrimitiveShape::Capsule:
        return capsule;
    case PrimitiveShape::Plane:
        return plane;
    case PrimitiveShape::Quad:
        return quad;
    }
    return nullptr;
}

void Mesh::SetVertices(std::vector<Vector3> vertices, std::vector<Vector3> normals, std::vector<Vector2> uvs)
{
    m_Vertices = std::move(vertices);
    m_Normals = std::move(normals);
    m_Uvs = std::move(uvs);
    // Normals and uvs are cut, or padded with default values, to one per vertex; CombineMeshes
    // indexes all three lists with the same i.
    m_Normals.resize(m_Vertices.size());
    m_Uvs.resize(m_Vertices.size());
    RecalculateBounds();
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles)
{
    // The whole list is checked before it is stored, so a refused one leaves the mesh as it was.
    // An empty list passes and gives one empty sub-mesh.
    if (triangles.size() % 3 != 0)
    {
        Log::Error("Mesh::SetTriangles: ", triangles.size(), " indices is not a whole number of triangles");
        return;
    }
    for (uint32_t index : triangles)
        if (index >= m_Vertices.size())
        {
            Log::Error("Mesh::SetTriangles: index ", index, " past the ", m_Vertices.size(), " vertices");
            return;
        }
    m_Triangles = std::move(triangles);
    m_SubMeshes = {{0, static_cast<uint32_t>(m_Triangles.size())}};
}

void Mesh::Clear()
{
    m_Vertices.clear();
    m_Normals.clear();
    m_Uvs.clear();
    m_Triangles.clear();
    m_SubMeshes.clear();
    RecalculateBounds();
}

void Mesh::CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes)
{
    // Gathered in locals and stored at the end, so an instance may refer to this very mesh.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> triangles;
    std::vector<SubMesh> subMeshes;
    for (const CombineInstance& instance : instances)
    {
        if (!instance.mesh)
            continue;
        const Mesh& mesh = *instance.mesh;
        const Matrix4x4& m = instance.transform;
        const Matrix4x4 inverse = m.Inverse();
        // Indices are shifted past the vertices already gathered: after a box of 24 vertices,
        // index 5 of the next mesh becomes 29.
        const auto base = static_cast<uint32_t>(vertices.size());
        for (size_t i = 0; i < mesh.m_Vertices.size(); ++i)
        {
            vertices.push_back(m.MultiplyPoint3x4(mesh.m_Vertices[i]));
            // Normals go through the inverse transpose, so that non-uniform scale keeps them square.
            const Vector3& n = mesh.m_Normals[i];
            Vector3 out;
            for (int r = 0; r < 3; ++r)
                out[r] = inverse.m[r][0] * n.x + inverse.m[r][1] * n.y + inverse.m[r][2] * n.z;
            normals.push_back(out.Normalized());
            uvs.push_back(mesh.m_Uvs[i]);
        }
        for (const SubMesh& sub : mesh.m_SubMeshes)
        {
            // Needed when not merging, where each source sub-mesh stays a range of its own;
            // merged, one range covers them all.
            const auto start = static_cast<uint32_t>(triangles.size());
            for (uint32_t k = 0; k < sub.indexCount; ++k)
                triangles.push_back(base + mesh.m_Triangles[sub.indexStart + k]);
            if (!mergeSubMeshes)
                subMeshes.push_back({start, sub.indexCount});
        }
    }
    if (mergeSubMeshes)
        subMeshes = {{0, static_cast<uint32_t>(triangles.size())}};
    m_Vertices = std::move(vertices);
    m_Normals = std::move(normals);
    m_Uvs = std::move(uvs);
    m_Triangles = std::move(triangles);
    m_SubMeshes = std::move(subMeshes);
    RecalculateBounds();
}

void Mesh::RecalculateBounds()
{
    if (m_Vertices.empty())
    {
        m_BoundsMin = m_BoundsMax = Vector3::Zero();
        return;
    }
    // Starting from a vertex, not from zero, keeps the origin out: x values 2 and 5 give 2 to 5,
    // not 0 to 5.
    m_BoundsMin = m_BoundsMax = m_Vertices.front();
    for (const Vector3& v : m_Vertices)
    {
        m_BoundsMin = Vector3::Min(m_BoundsMin, v);
        m_BoundsMax = Vector3::Max(m_BoundsMax, v);
    }
}

} // namespace tl
