#pragma once

#include "engine/viewer/GlProgram.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tl
{

class Camera;
class Mesh;
class World;

/// Draws a world's 3D content through a camera with OpenGL: the mesh and sprite renderers in their
/// colours under one directional light and an ambient term, particles as camera-facing quads and
/// ropes as camera-facing ribbons. Meshes go to the GPU once and stay there while their Mesh lives.
/// Needs a current context; draws into the current viewport.
class SceneRenderer
{
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds the programs and buffers; an empty string, or why it failed.
    std::string Init();
    /// Draws `world` through `camera` (depth buffer cleared here, colour left as it is).
    void Draw(World& world, const Camera& camera);
    /// Meshes drawn in the last Draw.
    size_t DrawnMeshes() const { return m_DrawnMeshes; }

private:
    struct GpuMesh
    {
        std::weak_ptr<const Mesh> source;
        unsigned vao = 0;
        unsigned vertices = 0;
        unsigned indices = 0;
        int indexCount = 0;
    };
    /// One vertex of the unlit, per-frame geometry (particles, ropes).
    struct FlatVertex
    {
        float x, y, z;
        float r, g, b, a;
    };

    const GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    void DrawMeshes(World& world);
    void DrawSprites(World& world);
    void CollectParticles(World& world, const Vector3& right, const Vector3& up);
    void CollectRopes(World& world, const Vector3& eye);
    void DrawFlat(const float* viewProjection);
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color);
    void DropDeadMeshes();

    GlProgram m_Lit;
    GlProgram m_Flat;
    int m_LitViewProjection = -1;
    int m_LitModel = -1;
    int m_LitNormal = -1;
    int m_LitColor = -1;
    int m_LitLight = -1;
    int m_FlatViewProjection = -1;
    unsigned m_FlatVao = 0;
    unsigned m_FlatBuffer = 0;
    std::vector<FlatVertex> m_FlatVertices;
    std::unordered_map<const Mesh*, GpuMesh> m_Meshes;
    uint64_t m_Frames = 0;
    size_t m_DrawnMeshes = 0;
};

} // namespace tl
