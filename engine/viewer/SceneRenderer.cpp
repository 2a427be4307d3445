/*
 * Draws a frame in two passes that share one depth buffer. Meshes and sprites go first through the
 * lit program, one draw call each, from GPU copies that Upload caches by mesh address. Particles
 * and ropes are then gathered on the CPU as world-space triangles in m_FlatVertices and sent in a
 * single call through the flat program. Init must succeed before the first Draw, and the GL
 * context must be current for both and for the destructor.
 */
#include "engine/viewer/SceneRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Matrix4x4.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/Mesh.h"
#include "platform/media/MeshFilter.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Rope.h"
#include "platform/media/SpriteRenderer.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstddef>

namespace tl
{
namespace
{

// uNormal is the inverse transpose of uModel; mat3 drops its fourth row and column, so moving an
// object does not bend its normals. The result is not unit length under scaling, which is why the
// fragment shader normalizes it.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uNormal;
out vec3 vNormal;
void main()
{
    vNormal = mat3(uNormal) * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// One directional light and an ambient term: enough to read the shapes.
constexpr const char* kLitFragment = R"(
precision mediump float;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLight;
out vec4 fragColor;
void main()
{
    float lengthSquared = dot(vNormal, vNormal);
    vec3 n = lengthSquared > 1e-8 ? vNormal * inversesqrt(lengthSquared) : vec3(0.0, 1.0, 0.0);
    float diffuse = max(dot(n, -uLight), 0.0);
    fragColor = vec4(uColor.rgb * (0.5 + 0.55 * diffuse), uColor.a);
}
)";

// Positions arrive already in world space, so there is no model matrix here, and each vertex
// brings its own colour.
constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main()
{
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Interpolated vertex colour without light; its alpha drives the blending set up in Draw.
constexpr const char* kFlatFragment = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main()
{
    fragColor = vColor;
}
)";

// Where the light travels: down, away from the camera's usual place behind the player, a little left.
const Vector3 kLightDirection = Vector3(-0.35f, -1.0f, 0.45f).Normalized();
// Full width in world units; CollectRopes puts half of it, 0.04, on each side of the line.
constexpr float kRopeWidth = 0.08f;
// Used when the rope's object has no Renderer to take a colour from.
const Color kRopeColor{0.3f, 0.22f, 0.14f, 1.0f};

// Turns the inverse model matrix into the normal matrix for the lit program.
Matrix4x4 Transposed(const Matrix4x4& a)
{
    Matrix4x4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t.m[c][r] = a.m[r][c];
    return t;
}

// GL_FALSE makes GL read the 16 floats column by column, so m[0] has to be the first column. The
// uniform goes to the program in use, so glUseProgram must come first.
void SetMatrix(int location, const Matrix4x4& matrix)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, &matrix.m[0][0]);
}

} // namespace

SceneRenderer::SceneRenderer() = default;

// The GL objects are plain ids that nothing else frees. The two programs delete themselves
// afterwards as members, still needing the context.
SceneRenderer::~SceneRenderer()
{
    for (auto& [key, gpu] : m_Meshes)
    {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
    }
    if (m_FlatVao != 0)
        glDeleteVertexArrays(1, &m_FlatVao);
    if (m_FlatBuffer != 0)
        glDeleteBuffers(1, &m_FlatBuffer);
}

// The lit program is built first and a failure returns at once, with the buffers not yet made; the
// destructor copes because their ids are still 0.
std::string SceneRenderer::Init()
{
    if (std::string error = m_Lit.Build(kLitVertex, kLitFragment); !error.empty())
        return "lit program: " + error;
    if (std::string error = m_Flat.Build(kFlatVertex, kFlatFragment); !error.empty())
        return "flat program: " + error;
    // Locations exist only after linking, and they hold for as long as the program is not linked
    // again.
    m_LitViewProjection = m_Lit.Uniform("uViewProjection");
    m_LitModel = m_Lit.Uniform("uModel");
    m_LitNormal = m_Lit.Uniform("uNormal");
    m_LitColor = m_Lit.Uniform("uColor");
    m_LitLight = m_Lit.Uniform("uLight");
    m_FlatViewProjection = m_Flat.Uniform("uViewProjection");

    glGenVertexArrays(1, &m_FlatVao);
    glGenBuffers(1, &m_FlatBuffer);
    // The vertex array records the layout and the buffer it reads from, so DrawFlat need not
    // describe the attributes again.
    glBindVertexArray(m_FlatVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_FlatBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    // The colour starts after the three position floats, 12 bytes into the vertex.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, r)));
    glBindVertexArray(0);
    return {};
}

// Returns the GPU copy of a mesh, filling it on first use. A live entry is returned without
// comparing contents, so vertices changed after the first upload would not reach the GPU. The
// reference stays valid while other meshes are added, since unordered_map does not move its
// elements, but not once DropDeadMeshes erases the entry.
const SceneRenderer::GpuMesh& SceneRenderer::Upload(const std::shared_ptr<const Mesh>& mesh)
{
    GpuMesh& gpu = m_Meshes[mesh.get()];
    // A live entry for this address is this mesh; an expired one belonged to a mesh freed since.
    if (gpu.vao != 0 && !gpu.source.expired())
        return gpu;
    // An expired entry keeps its GL ids and just gets new data, so a reused address leaks nothing.
    if (gpu.vao == 0)
    {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    // A weak reference, so the cache does not keep the mesh alive.
    gpu.source = mesh;

    const std::vector<Vector3>& positions = mesh->Vertices();
    const std::vector<Vector3>& normals = mesh->Normals();
    std::vector<float> interleaved;
    interleaved.reserve(positions.size() * 6);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // A vertex without a normal gets a zero one, which the lit fragment shader replaces with
        // straight up.
        const Vector3 n = i < normals.size() ? normals[i] : Vector3();
        interleaved.insert(interleaved.end(),
                           {positions[i].x, positions[i].y, positions[i].z, n.x, n.y, n.z});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // The index buffer binding belongs to the bound vertex array, so this must happen before the
    // array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    const std::vector<uint32_t>& triangles = mesh->Triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(uint32_t)),
                 triangles.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(triangles.size());
    return gpu;
}

// Frees the GPU copies of meshes that no longer exist. Draw calls it before any Upload, so no
// reference from Upload is in use while entries are erased.
void SceneRenderer::DropDeadMeshes()
{
    for (auto it = m_Meshes.begin(); it != m_Meshes.end();)
    {
        if (!it->second.source.expired())
        {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertices);
        glDeleteBuffers(1, &it->second.indices);
        it = m_Meshes.erase(it);
    }
}

void SceneRenderer::Draw(World& world, const Camera& camera)
{
    // Sweeps on the 120th call, the 240th and so on; until then a dead mesh just holds GPU memory.
    if ((++m_Frames % 120) == 0)
        DropDeadMeshes();
    // Projection stands on the left because the shaders multiply column vectors: the view is
    // applied first.
    const Matrix4x4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();

    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Triangles are clockwise seen from the front (left-handed), and stay so on the screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    glUseProgram(m_Lit.Id());
    SetMatrix(m_LitViewProjection, viewProjection);
    glUniform3f(m_LitLight, kLightDirection.x, kLightDirection.y, kLightDirection.z);
    DrawMeshes(world);
    // Sprites, particles and ropes are flat and have to show from both sides, whichever way their
    // corners wind.
    glDisable(GL_CULL_FACE);
    // Relies on the lit program, view-projection and light set above for the meshes.
    DrawSprites(world);

    // Clearing keeps the capacity, so a steady scene does not allocate again each frame.
    m_FlatVertices.clear();
    const Transform& eye = camera.GetTransform();
    CollectParticles(world, eye.Right(), eye.Up());
    CollectRopes(world, eye.GetPosition());
    // Particles fade and overlap: they test depth but do not write it.
    glDepthMask(GL_FALSE);
    DrawFlat(&viewProjection.m[0][0]);
    // glClear obeys the depth mask, so leaving it off would stop the depth buffer from being
    // cleared in a later frame.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

void SceneRenderer::DrawMeshes(World& world)
{
    m_DrawnMeshes = 0;
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>())
    {
        if (!renderer->IsActiveAndEnabled())
            continue;
        const MeshFilter* filter = renderer->GetGameObject().GetComponent<MeshFilter>();
        std::shared_ptr<const Mesh> mesh = filter != nullptr ? filter->GetMesh() : nullptr;
        if (mesh == nullptr || mesh->Triangles().empty())
            continue;
        const GpuMesh& gpu = Upload(mesh);
        const Matrix4x4& model = renderer->GetTransform().LocalToWorld();
        SetMatrix(m_LitModel, model);
        // The inverse transpose keeps normals at right angles to stretched surfaces: with scale
        // (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0), where the model matrix itself would
        // give (2, 1, 0).
        SetMatrix(m_LitNormal, Transposed(model.Inverse()));
        const Color c = renderer->GetDrawnColor();
        glUniform4f(m_LitColor, c.r, c.g, c.b, c.a);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++m_DrawnMeshes;
    }
}

void SceneRenderer::DrawSprites(World& world)
{
    std::vector<SpriteRenderer*> sprites = world.FindObjectsOfType<SpriteRenderer>();
    if (sprites.empty())
        return;
    // One quad serves all sprites, so its vertex array is bound once and only matrices and colour
    // change in the loop.
    const GpuMesh& quad = Upload(Mesh::Primitive(PrimitiveShape::Quad));
    glBindVertexArray(quad.vao);
    for (SpriteRenderer* sprite : sprites)
    {
        if (!sprite->IsActiveAndEnabled())
            continue;
        const Matrix4x4& model = sprite->GetTransform().LocalToWorld();
        SetMatrix(m_LitModel, model);
        SetMatrix(m_LitNormal, Transposed(model.Inverse()));
        const Color tint = sprite->GetColor();
        const Color c = sprite->GetDrawnColor();
        // The colours multiply per channel: a drawn red of 0.5 with a tint of 0.5 gives 0.25, and
        // a white tint changes nothing.
        glUniform4f(m_LitColor, c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
        glDrawElements(GL_TRIANGLES, quad.indexCount, GL_UNSIGNED_INT, nullptr);
    }
}

void SceneRenderer::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                            const Color& color)
{
    // Splits the quad into triangles a-b-c and a-c-d, so the corners must be passed in order
    // around its edge.
    for (const Vector3* p : {&a, &b, &c, &a, &c, &d})
        m_FlatVertices.push_back({p->x, p->y, p->z, color.r, color.g, color.b, color.a});
}

void SceneRenderer::CollectParticles(World& world, const Vector3& right, const Vector3& up)
{
    MediaSystem::Of(world).ParticleSystems().ForEach(
        [&](ParticleSystem& system)
        {
            const float half = system.GetStartSize() * 0.5f;
            const Color start = system.GetStartColor();
            for (const Particle& p : system.Particles())
            {
                Color c = start;
                // Alpha falls linearly with age: at age 1 of a lifetime of 4, three quarters are
                // left. The clamp stops an overdue particle from going negative.
                c.a *= 1.0f - std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
                const Vector3 r = right * half;
                const Vector3 u = up * half;
                // Corners run bottom left, top left, top right, bottom right along the camera's
                // own axes, which keeps the quad parallel to the screen.
                AddQuad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, c);
            }
        });
}

void SceneRenderer::CollectRopes(World& world, const Vector3& eye)
{
    MediaSystem::Of(world).Ropes().ForEach(
        [&](Rope& rope)
        {
            const Renderer* renderer = rope.GetGameObject().GetComponent<Renderer>();
            const Color color = renderer != nullptr ? renderer->GetDrawnColor() : kRopeColor;
            const std::vector<Vector3>& points = rope.Points();
            // Starts at the second point, as each segment needs the one before it; a rope with
            // fewer than two points draws nothing.
            for (size_t i = 1; i < points.size(); ++i)
            {
                const Vector3 a = points[i - 1];
                const Vector3 b = points[i];
                // At right angles to both the segment and the line to the eye, so the ribbon turns
                // its flat side to the camera.
                const Vector3 side = Vector3::Cross(b - a, eye - a).Normalized() * (kRopeWidth * 0.5f);
                AddQuad(a - side, b - side, b + side, a + side, color);
            }
        });
}

void SceneRenderer::DrawFlat(const float* viewProjection)
{
    if (m_FlatVertices.empty())
        return;
    glUseProgram(m_Flat.Id());
    glUniformMatrix4fv(m_FlatViewProjection, 1, GL_FALSE, viewProjection);
    glBindVertexArray(m_FlatVao);
    // The array buffer binding is not part of the vertex array, so glBufferData needs it set
    // again.
    glBindBuffer(GL_ARRAY_BUFFER, m_FlatBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_FlatVertices.size() * sizeof(FlatVertex)),
                 m_FlatVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_FlatVertices.size()));
}

} // namespace tl
