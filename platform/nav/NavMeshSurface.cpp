#include "platform/nav/NavMeshSurface.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshBox.h"
#include "platform/nav/NavigationBackend.h"

namespace tl
{

NavigationBackend* NavMeshSurface::Backend() const
{
    return GetGameObject().GetWorld().GetSystem<NavigationBackend>();
}

void NavMeshSurface::BuildNavMesh()
{
    m_LastBuild = {};
    const std::string& name = GetGameObject().GetName();
    NavigationBackend* backend = Backend();
    if (backend == nullptr)
        m_LastBuild.error = "no navigation backend is installed";
    else if (!IsActiveAndEnabled())
        m_LastBuild.error = "the surface is disabled";
    else
        m_LastBuild.error = GetBuildSettings().Check();
    if (!m_LastBuild.error.empty())
    {
        Log::Error("NavMeshSurface '", name, "': cannot build: ", m_LastBuild.error);
        return;
    }
    std::vector<NavBuildSource> sources = CollectSources();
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

std::vector<NavBuildSource> NavMeshSurface::CollectSources() const
{
    std::vector<NavBuildSource> sources;
    std::vector<NavMeshBox*> boxes = m_CollectObjects == NavCollectObjects::CHILDREN
                                         ? GetGameObject().GetComponentsInChildren<NavMeshBox>()
                                         : GetGameObject().GetWorld().FindObjectsOfType<NavMeshBox>();
    for (const NavMeshBox* box : boxes)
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
    settings.partition = m_Partition;
    return settings;
}

void NavMeshSurface::SetBuildSettings(const NavBuildSettings& settings)
{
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
    m_Partition = settings.partition;
}

void NavMeshSurface::OnEnable()
{
    if (m_RebuildOnEnable)
    {
        m_RebuildOnEnable = false;
        BuildNavMesh();
    }
}

void NavMeshSurface::OnStart()
{
    if (m_BuildOnStart && !HasData())
        BuildNavMesh();
}

void NavMeshSurface::OnDisable()
{
    m_RebuildOnEnable = HasData();
    RemoveData();
}

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& type)
{
    RegisterEnum<NavPartition>("NavPartition", {{"WATERSHED", NavPartition::WATERSHED},
                                                {"MONOTONE", NavPartition::MONOTONE},
                                                {"LAYERS", NavPartition::LAYERS}});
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
        .Field("m_Partition", &NavMeshSurface::m_Partition)
        .Field("m_CollectObjects", &NavMeshSurface::m_CollectObjects)
        .Field("m_BuildOnStart", &NavMeshSurface::m_BuildOnStart)
        .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
        .Operation("RemoveData", &NavMeshSurface::RemoveData);
}

TL_REGISTER(NavMeshSurface)
{
    NavMeshSurface::Reflect(type);
}

} // namespace tl
