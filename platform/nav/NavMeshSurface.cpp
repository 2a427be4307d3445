/*
 * Gathers colliders and boxes as build sources and passes them with the agent settings to the
 * navigation backend, which keeps the resulting data under this surface. BuildNavMesh is the one
 * path to a build, whether called directly, from OnStart or from OnEnable. Disabling removes the
 * data but remembers that there was some, so that the next enable builds it again. The component
 * itself keeps only its settings, the last report and that flag.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBox.h"
#include "platform/nav/NavigationBackend.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tl
{

// Looked up on each call and not stored, so callers must handle null when no backend is installed.
NavigationBackend* NavMeshSurface::Backend() const
{
    return GetGameObject().GetWorld().GetSystem<NavigationBackend>();
}

// Preconditions are checked in order and the first failure is the one reported. Such a failure
// returns before the backend is called, so data from an earlier build stays as it was.
void NavMeshSurface::BuildNavMesh()
{
    // Clears the old report first, so that a refused build doesn't leave the previous result
    // readable as its own.
    m_LastBuild = {};
    const std::string& name = GetGameObject().GetName();
    NavigationBackend* backend = Backend();
    if (backend == nullptr)
        m_LastBuild.error = "no navigation backend is installed";
    else if (!IsActiveAndEnabled())
        m_LastBuild.error = "the surface is disabled";
    else
        m_LastBuild.error = GetBuildSettings().Check();
    // An empty error means that every precondition held, including the settings check, which
    // returns an empty string for valid settings. The check is needed here too, because registered
    // fields can be filled without passing through SetBuildSettings.
    if (!m_LastBuild.error.empty())
    {
        Log::Error("NavMeshSurface '", name, "': cannot build: ", m_LastBuild.error);
        return;
    }
    std::vector<NavBuildSource> sources = CollectSources();
    // Replaces the whole report, including the error field used for the checks above.
    m_LastBuild = backend->Build(*this, GetBuildSettings(), sources);
    if (!m_LastBuild.built)
        Log::Warning("NavMeshSurface '", name, "': no navigation data: ", m_LastBuild.error);
}

void NavMeshSurface::RemoveData()
{
    if (NavigationBackend* backend = Backend())
        backend->Remove(*this);
}

bool NavMeshSurface::HasData() const
{
    const NavigationBackend* backend = Backend();
    return backend != nullptr && backend->HasData(*this);
}

int NavMeshSurface::PolygonCount() const
{
    const NavigationBackend* backend = Backend();
    return backend != nullptr ? backend->PolygonCount(*this) : 0;
}

namespace
{

// A collider as the box of its shape in world units (a sphere or a capsule as the box around it), at
// its object's position and turn.
NavBuildSource SourceOf(const Collider& collider)
{
    const ColliderShape shape = collider.GetScaledShape();
    const Transform& transform = collider.GetTransform();
    NavBuildSource source;
    // The scale is one because the shape is already in world units; using the object's scale here
    // would apply it twice.
    source.localToWorld = Matrix4x4::TRS(transform.GetPosition(), transform.GetRotation(), Vector3::One());
    source.centre = shape.centre;
    switch (shape.kind)
    {
    case ColliderShapeKind::Box:
        source.size = shape.halfExtents * 2.0f;
        break;
    case ColliderShapeKind::Sphere:
        // The cube around the sphere: a radius of 0.5 gives edges of 1.
        source.size = Vector3::One() * (2.0f * shape.radius);
        break;
    case ColliderShapeKind::Capsule:
        source.size = Vector3::One() * (2.0f * shape.radius);
        // Height is the full length along the capsule's axis and replaces the diameter there:
        // radius 0.5, height 2 and direction 1 give a size of (1, 2, 1).
        source.size[shape.direction] = shape.height;
        break;
    }
    source.area = NavArea::WALKABLE;
    return source;
}

} // namespace

// Reads the scene as it is now and changes nothing, so it can be called without building. The
// result may be empty; it is passed to the backend even then.
std::vector<NavBuildSource> NavMeshSurface::CollectSources() const
{
    const bool children = m_CollectObjects == NavCollectObjects::CHILDREN;
    const GameObject& owner = GetGameObject();
    std::vector<NavBuildSource> sources;
    const LayerMask layers = GetLayerMask();
    for (const Collider* collider : children ? owner.GetComponentsInChildren<Collider>()
                                             : owner.GetWorld().FindObjectsOfType<Collider>())
    {
        // What physics moves (logs, thrown things) is no ground to build on, kinematic bodies are;
        // characters with an agent walk on the surface and are never part of it.
        const Rigidbody* body = collider->GetAttachedRigidbody();
        // The layer tested is that of the collider's own object, not of its body or parent. The
        // agent search goes up the hierarchy, so a collider on a child of a character is left out
        // too.
        if (collider->IsActiveAndEnabled() && !collider->IsTrigger() &&
            layers.Contains(collider->GetGameObject().GetLayer()) &&
            (body == nullptr || body->IsKinematic()) &&
            collider->GetComponentInParent<NavMeshAgent>() == nullptr)
            sources.push_back(SourceOf(*collider));
    }
    // Boxes skip the layer, body and agent tests and bring their own area, so they can mark ground
    // as not walkable, whereas colliders are always walkable.
    for (const NavMeshBox* box : children ? owner.GetComponentsInChildren<NavMeshBox>()
                                          : owner.GetWorld().FindObjectsOfType<NavMeshBox>())
        if (box->IsActiveAndEnabled())
            sources.push_back(box->ToSource());
    return sources;
}

NavBuildSettings NavMeshSurface::GetBuildSettings() const
{
    NavBuildSettings settings;
    settings.agentRadius = m_AgentRadius;
    settings.agentHeight = m_AgentHeight;
    settings.agentClimb = m_AgentClimb;
    settings.agentSlope = m_AgentSlope;
    settings.cellSize = m_CellSize;
    settings.cellHeight = m_CellHeight;
    settings.minRegionArea = m_MinRegionArea;
    settings.tileSize = m_TileSize;
    settings.partition = m_Partition;
    return settings;
}

void NavMeshSurface::SetBuildSettings(const NavBuildSettings& settings)
{
    // All values are checked together before the first is stored, so a refusal can't leave a mix
    // of old and new settings.
    if (std::string error = settings.Check(); !error.empty())
    {
        Log::Error("NavMeshSurface '", GetGameObject().GetName(), "': settings refused: ", error);
        return;
    }
    m_AgentRadius = settings.agentRadius;
    m_AgentHeight = settings.agentHeight;
    m_AgentClimb = settings.agentClimb;
    m_AgentSlope = settings.agentSlope;
    m_CellSize = settings.cellSize;
    m_CellHeight = settings.cellHeight;
    m_MinRegionArea = settings.minRegionArea;
    m_TileSize = settings.tileSize;
    m_Partition = settings.partition;
}

void NavMeshSurface::OnEnable()
{
    // Set only by OnDisable, so a first enable doesn't build here and leaves that to OnStart.
    if (m_RebuildOnEnable)
    {
        m_RebuildOnEnable = false;
        BuildNavMesh();
    }
}

void NavMeshSurface::OnStart()
{
    // The data check avoids a second build when one was already made before the start, for example
    // by a direct call to BuildNavMesh.
    if (m_BuildOnStart && !HasData())
        BuildNavMesh();
}

void NavMeshSurface::OnDisable()
{
    // Must be read before RemoveData, after which the answer would be lost. A surface whose data
    // was removed by hand before disabling therefore comes back without data.
    m_RebuildOnEnable = HasData();
    RemoveData();
}

// Building and removing are registered as operations, so they can be reached through reflection as
// well as the settings. The last report and the rebuild flag are run-time state and are left out.
void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& type)
{
    RegisterEnum<NavPartition>(
        "NavPartition", {{"WATERSHED", NavPartition::WATERSHED}, {"MONOTONE", NavPartition::MONOTONE}});
    RegisterEnum<NavCollectObjects>(
        "NavCollectObjects", {{"ALL", NavCollectObjects::ALL}, {"CHILDREN", NavCollectObjects::CHILDREN}});
    type.Base<Behaviour>()
        .Field("m_AgentRadius", &NavMeshSurface::m_AgentRadius)
        .Field("m_AgentHeight", &NavMeshSurface::m_AgentHeight)
        .Field("m_AgentClimb", &NavMeshSurface::m_AgentClimb)
        .Field("m_AgentSlope", &NavMeshSurface::m_AgentSlope)
        .Field("m_CellSize", &NavMeshSurface::m_CellSize)
        .Field("m_CellHeight", &NavMeshSurface::m_CellHeight)
        .Field("m_MinRegionArea", &NavMeshSurface::m_MinRegionArea)
        .Field("m_TileSize", &NavMeshSurface::m_TileSize)
        .Field("m_Partition", &NavMeshSurface::m_Partition)
        .Field("m_CollectObjects", &NavMeshSurface::m_CollectObjects)
        .Field("m_LayerMask", &NavMeshSurface::m_LayerMask)
        .Field("m_BuildOnStart", &NavMeshSurface::m_BuildOnStart)
        .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
        .Operation("RemoveData", &NavMeshSurface::RemoveData);
}

TL_REGISTER(NavMeshSurface)
{
    NavMeshSurface::Reflect(type);
}

} // namespace tl
