#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tl
{

/// The built-in shapes, in object units: a unit box and quad, a sphere of diameter 1, a cylinder and a
/// capsule of diameter 1 and height 2 (along y), and a 10 x 10 plane in x-z.
enum class PrimitiveShape
{
    None,
    Box,
    Cylinder,
    Sphere,
    Capsule,
    Plane,
    Quad, ///< 1 x 1 in x-y, facing -z.
};

class Mesh;

/// One mesh placed by a matrix, for Mesh::CombineMeshes.
struct CombineInstance
{
    std::shared_ptr<const Mesh> mesh;
    Matrix4x4 transform;
};

/// A range of the index list drawn with one material.
struct SubMesh
{
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

/// Triangle geometry: positions, normals and texture coordinates per vertex, and triangles as
/// index triples, clockwise when seen from the front (the left-handed convention). Index ranges form
/// sub-meshes; a mesh set up with SetTriangles has one.
class Mesh
{
public:
    /// The shared, read-only mesh of a built-in shape (built once); null for None.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveShape shape);

    const std::vector<Vector3>& Vertices() const { return m_Vertices; }
    const std::vector<Vector3>& Normals() const { return m_Normals; }
    const std::vector<Vector2>& Uvs() const { return m_Uvs; }
    const std::vector<uint32_t>& Triangles() const { return m_Triangles; }
    const std::vector<SubMesh>& SubMeshes() const { return m_SubMeshes; }
    size_t VertexCount() const { return m_Vertices.size(); }
    size_t TriangleCount() const { return m_Triangles.size() / 3; }

    /// Sets the vertices with their normals and texture coordinates (missing ones become zero).
    void SetVertices(std::vector<Vector3> vertices, std::vector<Vector3> normals = {},
                     std::vector<Vector2> uvs = {});
    /// Sets the triangles as one sub-mesh; indices past the vertices are refused with an error.
    void SetTriangles(std::vector<uint32_t> triangles);
    void Clear();

    /// Replaces this mesh with the given meshes, each transformed by its matrix (normals by the
    /// inverse transpose). With `mergeSubMeshes` all triangles form one sub-mesh, else each
    /// instance's sub-meshes are kept, in order. Instances without a mesh are skipped.
    void CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes = true);

    /// Corners of the box around the vertices (zero for an empty mesh).
    Vector3 BoundsMin() const { return m_BoundsMin; }
    Vector3 BoundsMax() const { return m_BoundsMax; }

private:
    void RecalculateBounds();

    std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    std::vector<Vector2> m_Uvs;
    std::vector<uint32_t> m_Triangles;
    std::vector<SubMesh> m_SubMeshes;
    Vector3 m_BoundsMin;
    Vector3 m_BoundsMax;
};

} // namespace tl
