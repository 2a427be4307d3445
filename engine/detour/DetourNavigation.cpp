#include "engine/detour/DetourNavigation.h"

#include "engine/detour/Crowd.h"
#include "engine/detour/DetourBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationBackend.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace tl
{
namespace
{

// How far from an agent's object the surface may be when it is placed (enabled, warped, moved by
// the game), and how far from a destination, on each axis.
constexpr float kPlacementHalfExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kDestinationHalfExtents[3] = {20.0f, 20.0f, 20.0f};
constexpr int kQueryNodes = 2048;
constexpr int kMaxStraightPath = 32;
constexpr int kMaxPathPolys = 256;
/// Below this speed an agent keeps its facing: a standing agent must not spin on numerical noise.
constexpr float kTurnSpeed = 0.1f;
/// Facings closer than this (the cosine of the angle between them) are the same.
constexpr float kSameFacing = 0.99999994f;
/// Positions closer than this are the same: a larger difference means the game moved the object.
constexpr float kSamePlaceSqr = 1e-8f;
/// An avoiding agent looks for neighbours this many of its radii away.
constexpr float kAvoidanceRange = 8.0f;
/// Two agents passing closer than this many times their touching distance avoid each other.
constexpr float kAvoidanceMargin = 1.5f;
/// An avoiding agent samples its velocity every this many steps and holds it in between.
constexpr int kAvoidanceEvery = 6;
/// An avoiding agent that came no closer than this to its destination for this long is stuck: it walks
/// on without avoidance for a while, pushing through.
constexpr float kProgressMargin = 0.1f;
constexpr float kStuckSeconds = 1.0f;
constexpr float kPressOnSeconds = 1.0f;
/// An agent with a turn ahead looks for a shortcut past it every this many steps, agents in turn.
constexpr uint32_t kShortcutEvery = 4;

// Detour's avoidance pattern refines its best velocity 5 times over 7 directions on 2 rings (76
// candidates, each tested against every neighbour and wall near). 3 refinements (46 candidates) keep
// agents walking side by side at full speed, at 60% of the cost; fewer slow such a group down.
dtObstacleAvoidanceParams AvoidanceParams()
{
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 3;
    return params;
}

struct QueryDeleter
{
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

Vector3 ToVector(const float* v)
{
    return {v[0], v[1], v[2]};
}

struct Surface
{
    uint64_t id = 0;
    detour::NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<detour::Crowd> crowd;
    float widestRadius = 0.0f; ///< Of the agents on it, found at the start of each step.
    int polygons = 0;
};

/// One enabled agent.
struct AgentSlot
{
    bool used = false;
    Ref<NavMeshAgent> owner;
    Surface* surface = nullptr; ///< Null while off every surface.
    int crowdIndex = -1;
    bool walking = false; ///< Pursuing a destination: its path is pending or followed.
    bool pending = false; ///< The path to a new destination is not computed yet.
    Vector3 requested;    ///< As asked; snapped again after a rebuild, which may make it reachable.
    Vector3 destination;
    Vector3 pathEnd;
    NavPathStatus status = NavPathStatus::INVALID;
    float remaining = 0.0f;
    Vector3 written;          ///< Where the backend last put the object.
    Vector3 velocity;         ///< When it left the surface, to walk on at that pace when placed again.
    int holding = 0;          ///< Steps left to hold the velocity avoidance chose.
    float closest = 0.0f;     ///< The least remaining distance of this walk so far.
    float sinceCloser = 0.0f; ///< Seconds since it came closer than that by a margin.
    float pressingOn = 0.0f;  ///< Seconds left of walking on without avoidance.
};

class DetourNavigation final : public NavigationBackend
{
public:
    NavBuildReport Build(const NavMeshSurface& owner, const NavBuildSettings& settings,
                         std::span<const NavBuildSource> sources) override;
    void Remove(const NavMeshSurface& owner) override;
    bool HasData(const NavMeshSurface& owner) const override
    {
        return Find(owner.GetInstanceID()) != nullptr;
    }
    int PolygonCount(const NavMeshSurface& owner) const override;
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const override;
    bool CalculatePath(const Vector3& from, const Vector3& to, float maxDistance,
                       std::vector<Vector3>& corners) const override;

    int AddAgent(NavMeshAgent& agent) override;
    void RemoveAgent(int handle) override;
    void AgentChanged(int handle) override;
    NavAgentState GetAgentState(int handle) const override;
    bool SetDestination(int handle, const Vector3& target) override;
    void ResetPath(int handle) override;
    bool Warp(int handle, const Vector3& position) override;
    bool Move(int handle, const Vector3& offset) override;

    void Update(float dt, float unscaledDt) override;

private:
    struct Hit
    {
        Surface* surface = nullptr;
        dtPolyRef ref = 0;
        Vector3 point;
    };

    Surface* Find(uint64_t id) const;
    AgentSlot* Slot(int handle);
    const AgentSlot* Slot(int handle) const;
    Hit Nearest(const Vector3& point, const float* halfExtents, Surface* only = nullptr) const;
    void Attach(AgentSlot& slot, const Hit& hit, const Vector3& velocity);
    void Detach(AgentSlot& slot);
    bool RequestPath(AgentSlot& slot);
    detour::CrowdAgent& CrowdAgentOf(const AgentSlot& slot) const
    {
        return slot.surface->crowd->Agent(slot.crowdIndex);
    }
    detour::CrowdAgentParams ParamsOf(const AgentSlot& slot, float dt) const;
    float MaxSpeedOf(const AgentSlot& slot, float dt) const;
    bool MayAvoid(const AgentSlot& slot) const;
    bool WantsAvoidance(const AgentSlot& slot) const;
    bool LooksForShortcut(const AgentSlot& slot, int handle) const;
    static bool PressesOn(AgentSlot& slot, float dt);
    float PathLength(const AgentSlot& slot, int* pointCount) const;
    void Sync(AgentSlot& slot, float dt);
    void CheckArrival(AgentSlot& slot, detour::CrowdAgent& agent, float dt);
    void WriteTransform(AgentSlot& slot, const Vector3& position);

    struct TileCacheOf
    {
        Ref<NavMeshSurface> owner;
        detour::TileCache tiles;
    };

    std::vector<std::unique_ptr<Surface>> m_Surfaces;
    std::map<uint64_t, TileCacheOf> m_TileCaches;
    std::vector<AgentSlot> m_Agents;
    std::vector<int> m_FreeSlots;
    uint32_t m_Steps = 0;
};

Surface* DetourNavigation::Find(uint64_t id) const
{
    for (const auto& surface : m_Surfaces)
        if (surface->id == id)
            return surface.get();
    return nullptr;
}

AgentSlot* DetourNavigation::Slot(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(m_Agents.size()) ||
        !m_Agents[static_cast<size_t>(handle)].used)
        return nullptr;
    return &m_Agents[static_cast<size_t>(handle)];
}

const AgentSlot* DetourNavigation::Slot(int handle) const
{
    return const_cast<DetourNavigation*>(this)->Slot(handle);
}

// Surfaces.

NavBuildReport DetourNavigation::Build(const NavMeshSurface& owner, const NavBuildSettings& settings,
                                       std::span<const NavBuildSource> sources)
{
    NavBuildReport report;
    report.sources = static_cast<int>(sources.size());
    // The tiles of the last build are kept through RemoveData: a clear and a build, as the map does,
    // builds again only what changed. Caches of surfaces that are gone go with them.
    std::erase_if(m_TileCaches, [](const auto& entry) { return !entry.second.owner; });
    TileCacheOf& cache = m_TileCaches[owner.GetInstanceID()];
    cache.owner = const_cast<NavMeshSurface*>(&owner);
    detour::BuiltNavMesh built = detour::BuildNavMeshData(settings, sources, cache.tiles);
    report.tiles = built.tiles;
    report.tilesBuilt = built.tilesBuilt;
    Remove(owner);
    if (!built.mesh)
    {
        report.error = built.error;
        return report;
    }

    auto surface = std::make_unique<Surface>();
    surface->id = owner.GetInstanceID();
    surface->mesh = std::move(built.mesh);
    surface->polygons = built.polygons;
    surface->query.reset(dtAllocNavMeshQuery());
    if (!surface->query || dtStatusFailed(surface->query->init(surface->mesh.get(), kQueryNodes)))
    {
        report.error = "navigation query";
        return report;
    }
    surface->crowd = std::make_unique<detour::Crowd>(*surface->query, AvoidanceParams());
    m_Surfaces.push_back(std::move(surface));
    report.built = true;
    report.polygons = built.polygons;

    // Agents off every surface (those of the old data among them) are placed where they stand, and
    // walk on as fast as they walked and to where they walked.
    for (AgentSlot& slot : m_Agents)
        if (slot.used && slot.surface == nullptr && slot.owner)
        {
            Hit hit = Nearest(slot.owner->GetTransform().GetPosition(), kPlacementHalfExtents);
            if (hit.surface != nullptr)
                Attach(slot, hit, slot.velocity);
        }
    return report;
}

void DetourNavigation::Remove(const NavMeshSurface& owner)
{
    Surface* surface = Find(owner.GetInstanceID());
    if (surface == nullptr)
        return;
    // Agents keep their destinations: the next build that takes them back sends them on.
    for (AgentSlot& slot : m_Agents)
        if (slot.used && slot.surface == surface)
            Detach(slot);
    std::erase_if(m_Surfaces, [surface](const std::unique_ptr<Surface>& s) { return s.get() == surface; });
}

int DetourNavigation::PolygonCount(const NavMeshSurface& owner) const
{
    const Surface* surface = Find(owner.GetInstanceID());
    return surface != nullptr ? surface->polygons : 0;
}

DetourNavigation::Hit DetourNavigation::Nearest(const Vector3& point, const float* halfExtents,
                                                Surface* only) const
{
    Hit best;
    float bestDistance = 0.0f;
    const float centre[3] = {point.x, point.y, point.z};
    for (const auto& surface : m_Surfaces)
    {
        if (only != nullptr && surface.get() != only)
            continue;
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(surface->query->findNearestPoly(centre, halfExtents, &surface->crowd->Filter(),
                                                           &ref, nearest)) ||
            ref == 0)
            continue;
        const float distance = dtVdistSqr(centre, nearest);
        if (best.surface == nullptr || distance < bestDistance)
        {
            best = {surface.get(), ref, ToVector(nearest)};
            bestDistance = distance;
        }
    }
    return best;
}

bool DetourNavigation::SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const
{
    if (!(maxDistance >= 0.0f))
        return false;
    const float halfExtents[3] = {maxDistance, maxDistance, maxDistance};
    Hit found = Nearest(point, halfExtents);
    if (found.surface == nullptr)
        return false;
    hit = found.point;
    return true;
}

bool DetourNavigation::CalculatePath(const Vector3& from, const Vector3& to, float maxDistance,
                                     std::vector<Vector3>& corners) const
{
    corners.clear();
    if (!(maxDistance >= 0.0f))
        return false;
    const float halfExtents[3] = {maxDistance, maxDistance, maxDistance};
    const Hit start = Nearest(from, halfExtents);
    if (start.surface == nullptr)
        return false;
    const Hit end = Nearest(to, halfExtents, start.surface);
    if (end.surface == nullptr)
        return false;
    const dtNavMeshQuery& query = *start.surface->query;
    const dtQueryFilter* filter = &start.surface->crowd->Filter();
    const float startPoint[3] = {start.point.x, start.point.y, start.point.z};
    float endPoint[3] = {end.point.x, end.point.y, end.point.z};
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    if (dtStatusFailed(query.findPath(start.ref, end.ref, startPoint, endPoint, filter, polys, &polyCount,
                                      kMaxPathPolys)) ||
        polyCount == 0)
        return false;
    // A partial path ends on its last polygon, at the point of it nearest the target.
    if (polys[polyCount - 1] != end.ref)
        query.closestPointOnPoly(polys[polyCount - 1], endPoint, endPoint, nullptr);
    float points[kMaxStraightPath * 3];
    unsigned char flags[kMaxStraightPath];
    dtPolyRef refs[kMaxStraightPath];
    int count = 0;
    if (dtStatusFailed(query.findStraightPath(startPoint, endPoint, polys, polyCount, points, flags, refs,
                                              &count, kMaxStraightPath, 0)))
        return false;
    for (int i = 0; i < count; ++i)
        corners.push_back(ToVector(points + i * 3));
    return !corners.empty();
}

// Agents.

int DetourNavigation::AddAgent(NavMeshAgent& agent)
{
    int handle;
    if (!m_FreeSlots.empty())
    {
        handle = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        handle = static_cast<int>(m_Agents.size());
        m_Agents.emplace_back();
    }
    AgentSlot& slot = m_Agents[static_cast<size_t>(handle)];
    slot = AgentSlot{};
    slot.used = true;
    slot.owner = &agent;
    const Vector3 position = agent.GetTransform().GetPosition();
    slot.written = position;
    slot.destination = position;
    slot.pathEnd = position;
    Hit hit = Nearest(position, kPlacementHalfExtents);
    if (hit.surface != nullptr)
        Attach(slot, hit, Vector3::Zero());
    else if (!m_Surfaces.empty())
        Log::Warning("NavMeshAgent on '", agent.GetGameObject().GetName(),
                     "' is not close enough to a navigation surface and stays off it");
    return handle;
}

void DetourNavigation::RemoveAgent(int handle)
{
    AgentSlot* slot = Slot(handle);
    if (slot == nullptr)
        return;
    Detach(*slot);
    *slot = AgentSlot{};
    m_FreeSlots.push_back(handle);
}

void DetourNavigation::Attach(AgentSlot& slot, const Hit& hit, const Vector3& velocity)
{
    Surface& surface = *hit.surface;
    const float position[3] = {hit.point.x, hit.point.y, hit.point.z};
    slot.crowdIndex = surface.crowd->Add(hit.ref, position, ParamsOf(slot, 0.0f));
    slot.surface = &surface;
    detour::CrowdAgent& agent = CrowdAgentOf(slot);
    agent.vel[0] = velocity.x;
    agent.vel[1] = velocity.y;
    agent.vel[2] = velocity.z;
    WriteTransform(slot, ToVector(agent.npos));
    if (slot.walking)
        RequestPath(slot);
}

void DetourNavigation::Detach(AgentSlot& slot)
{
    if (slot.surface != nullptr && slot.crowdIndex >= 0)
    {
        slot.velocity = ToVector(CrowdAgentOf(slot).vel);
        slot.surface->crowd->Remove(slot.crowdIndex);
    }
    slot.surface = nullptr;
    slot.crowdIndex = -1;
}

// The designer values are read again at every step.
void DetourNavigation::AgentChanged(int /*handle*/)
{
}

NavAgentState DetourNavigation::GetAgentState(int handle) const
{
    NavAgentState state;
    const AgentSlot* slot = Slot(handle);
    if (slot == nullptr)
        return state;
    state.onSurface = slot->surface != nullptr;
    state.pathPending = state.onSurface && slot->pending;
    state.hasPath = state.onSurface && slot->walking && !slot->pending;
    state.pathStatus = slot->status;
    state.destination = slot->destination;
    state.pathEnd = slot->pathEnd;
    state.remainingDistance =
        slot->pending ? Vector3::Distance(slot->written, slot->destination) : slot->remaining;
    if (slot->surface != nullptr)
        state.velocity = ToVector(CrowdAgentOf(*slot).vel);
    return state;
}

bool DetourNavigation::SetDestination(int handle, const Vector3& target)
{
    AgentSlot* slot = Slot(handle);
    if (slot == nullptr || slot->surface == nullptr)
        return false;
    if (Nearest(target, kDestinationHalfExtents, slot->surface).surface == nullptr)
        return false;
    slot->requested = target;
    slot->walking = true;
    return RequestPath(*slot);
}

bool DetourNavigation::RequestPath(AgentSlot& slot)
{
    Hit hit = Nearest(slot.requested, kDestinationHalfExtents, slot.surface);
    const float point[3] = {hit.point.x, hit.point.y, hit.point.z};
    if (hit.surface == nullptr)
    {
        slot.walking = false;
        slot.pending = false;
        slot.status = NavPathStatus::INVALID;
        return false;
    }
    slot.surface->crowd->RequestTarget(slot.crowdIndex, hit.ref, point);
    slot.closest = std::numeric_limits<float>::max();
    slot.sinceCloser = 0.0f;
    slot.pressingOn = 0.0f;
    slot.destination = hit.point;
    slot.pathEnd = hit.point;
    slot.pending = true;
    slot.status = NavPathStatus::INVALID;
    return true;
}

void DetourNavigation::ResetPath(int handle)
{
    AgentSlot* slot = Slot(handle);
    if (slot == nullptr)
        return;
    if (slot->surface != nullptr)
        slot->surface->crowd->ResetTarget(slot->crowdIndex);
    slot->walking = false;
    slot->pending = false;
    slot->status = NavPathStatus::INVALID;
    slot->remaining = 0.0f;
}

bool DetourNavigation::Warp(int handle, const Vector3& position)
{
    AgentSlot* slot = Slot(handle);
    if (slot == nullptr)
        return false;
    Hit hit = Nearest(position, kPlacementHalfExtents);
    if (hit.surface == nullptr)
        return false;
    Detach(*slot);
    Attach(*slot, hit, Vector3::Zero());
    return true;
}

bool DetourNavigation::Move(int handle, const Vector3& offset)
{
    AgentSlot* slot = Slot(handle);
    if (slot == nullptr || slot->surface == nullptr)
        return false;
    const detour::CrowdAgent& agent = CrowdAgentOf(*slot);
    const float target[3] = {agent.npos[0] + offset.x, agent.npos[1] + offset.y, agent.npos[2] + offset.z};
    slot->surface->crowd->MoveAlongSurface(slot->crowdIndex, target);
    WriteTransform(*slot, ToVector(agent.npos));
    return true;
}

void DetourNavigation::WriteTransform(AgentSlot& slot, const Vector3& position)
{
    slot.written = position;
    Transform& transform = slot.owner->GetTransform();
    if ((transform.GetPosition() - position).SqrMagnitude() > kSamePlaceSqr)
        transform.SetPosition(position);
}

// The frame.

detour::CrowdAgentParams DetourNavigation::ParamsOf(const AgentSlot& slot, float dt) const
{
    const NavMeshAgent& agent = *slot.owner;
    detour::CrowdAgentParams params;
    params.radius = agent.GetRadius();
    params.height = agent.GetHeight();
    params.maxAcceleration = agent.GetAcceleration();
    params.maxSpeed = slot.surface != nullptr ? MaxSpeedOf(slot, dt) : agent.GetSpeed();
    params.neighbourRange = params.radius * kAvoidanceRange;
    params.pathOptimizationRange = params.radius * 30.0f;
    return params;
}

float DetourNavigation::MaxSpeedOf(const AgentSlot& slot, float dt) const
{
    const NavMeshAgent& owner = *slot.owner;
    if (owner.IsStopped())
        return 0.0f;
    const float speed = owner.GetSpeed();
    const detour::CrowdAgent& agent = CrowdAgentOf(slot);
    if (!owner.GetAutoBraking() || !slot.walking || slot.pending || agent.ncorners == 0 ||
        (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) == 0)
        return speed;
    // The distance left after this step at the present speed: braking for the distance left now
    // would start one step late and arrive too fast.
    const float toStop =
        std::max(0.0f, slot.remaining - owner.GetStoppingDistance() - dtVlen(agent.vel) * dt);
    return std::min(speed, std::sqrt(2.0f * owner.GetAcceleration() * toStop));
}

// From the corners the crowd found this step when they reach the end; searched again otherwise.
float DetourNavigation::PathLength(const AgentSlot& slot, int* pointCount) const
{
    const detour::CrowdAgent& agent = CrowdAgentOf(slot);
    const dtPathCorridor& corridor = agent.corridor;
    const float* from = agent.npos;
    const int corners = agent.ncorners;
    if (corners > 0 && (agent.cornerFlags[corners - 1] & DT_STRAIGHTPATH_END) != 0)
    {
        *pointCount = corners + 1;
        float length = dtVdist(from, agent.cornerVerts);
        for (int i = 1; i < corners; ++i)
            length += dtVdist(&agent.cornerVerts[static_cast<size_t>(i - 1) * 3],
                              &agent.cornerVerts[static_cast<size_t>(i) * 3]);
        return length;
    }
    float points[kMaxStraightPath * 3];
    unsigned char flags[kMaxStraightPath];
    dtPolyRef refs[kMaxStraightPath];
    int count = 0;
    slot.surface->query->findStraightPath(from, corridor.getTarget(), corridor.getPath(),
                                          corridor.getPathCount(), points, flags, refs, &count,
                                          kMaxStraightPath, 0);
    *pointCount = count;
    if (count == 0)
        return dtVdist(from, corridor.getTarget());
    float length = dtVdist(from, points);
    for (int i = 1; i < count; ++i)
        length += dtVdist(&points[static_cast<size_t>(i - 1) * 3], &points[static_cast<size_t>(i) * 3]);
    if ((flags[count - 1] & DT_STRAIGHTPATH_END) == 0)
        length += dtVdist(&points[static_cast<size_t>(count - 1) * 3], corridor.getTarget());
    return length;
}

// Avoidance is for other agents: the path already keeps clear of walls. Detour's velocity sampling
// also brakes for the surface's edge ahead, and an agent heading for a destination on that edge would
// crawl towards it for ever; so it runs only while walking, and not on the last stretch to the
// destination. A standing agent holds its place; it is only pushed when touched.
bool DetourNavigation::MayAvoid(const AgentSlot& slot) const
{
    if (!slot.walking)
        return false;
    if (slot.pending)
        return true;
    const detour::CrowdAgent& agent = CrowdAgentOf(slot);
    const bool endInSight =
        agent.ncorners > 0 && (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return !endInSight || slot.remaining > slot.owner->GetStoppingDistance() + 2.0f * agent.params.radius;
}

// Sampling candidate velocities is most of the crowd's cost and only matters when a neighbour is in
// the way: walking as wanted (last step's desired velocity against the neighbour's velocity), the two
// would come within a margin of touching before the avoidance's horizon. Agents walking along
// together, or past each other at a distance, keep their desired velocity exactly.
bool DetourNavigation::WantsAvoidance(const AgentSlot& slot) const
{
    if (slot.pending || !MayAvoid(slot))
        return false;
    const detour::Crowd& crowd = *slot.surface->crowd;
    const detour::CrowdAgent& agent = crowd.Agent(slot.crowdIndex);
    float horizon = crowd.Avoidance().horizTime;
    // Just set off, the agent has no desired velocity yet: towards its first corner at full speed.
    float vx = agent.dvel[0];
    float vz = agent.dvel[2];
    if (vx * vx + vz * vz < kTurnSpeed * kTurnSpeed && agent.ncorners > 0)
    {
        const float cx = agent.cornerVerts[0] - agent.npos[0];
        const float cz = agent.cornerVerts[2] - agent.npos[2];
        const float length = std::sqrt(cx * cx + cz * cz);
        if (length > 1e-4f)
        {
            vx = cx / length * slot.owner->GetSpeed();
            vz = cz / length * slot.owner->GetSpeed();
        }
    }
    // Nothing is in the way beyond the destination.
    const bool endInSight =
        agent.ncorners > 0 && (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    const float speed = std::sqrt(vx * vx + vz * vz);
    if (endInSight && speed > 0.0f)
        horizon = std::min(horizon, slot.remaining / speed);
    for (int i = 0; i < agent.nneis; ++i)
    {
        const detour::CrowdAgent& other = crowd.Agent(agent.neis[i].index);
        const float reach = kAvoidanceMargin * (agent.params.radius + other.params.radius);
        const float dx = other.npos[0] - agent.npos[0];
        const float dz = other.npos[2] - agent.npos[2];
        const float wx = vx - other.vel[0];
        const float wz = vz - other.vel[2];
        const float closing = dx * wx + dz * wz;
        if (closing <= 0.0f)
            continue; // not getting closer
        const float t = std::min(closing / (wx * wx + wz * wz), horizon);
        const float cx = dx - wx * t;
        const float cz = dz - wz * t;
        if (cx * cx + cz * cz < reach * reach)
            return true;
    }
    return false;
}

// Among standing agents whose gaps are no wider than itself, every velocity avoidance samples touches
// someone, and the best is to stand: a walking agent that comes no closer for a while stops avoiding
// and walks on, and pushing apart makes its way through.
bool DetourNavigation::PressesOn(AgentSlot& slot, float dt)
{
    if (slot.pressingOn > 0.0f)
    {
        slot.pressingOn -= dt;
        return true;
    }
    if (slot.remaining < slot.closest - kProgressMargin || slot.owner->IsStopped())
    {
        slot.closest = slot.remaining;
        slot.sinceCloser = 0.0f;
        return false;
    }
    slot.sinceCloser += dt;
    if (slot.sinceCloser < kStuckSeconds)
        return false;
    slot.sinceCloser = 0.0f;
    slot.closest = slot.remaining;
    slot.pressingOn = kPressOnSeconds;
    return true;
}

// A walking agent could cast a ray every step to the corner after its next, to cut the turn short
// once it is in sight. A path whose end is its next corner has no turn to cut, and a turn seen a few
// steps late is cut a few centimetres later: the ray is cast only with a turn ahead, and then every
// few steps, agents in turn, so that the rays of a crowd spread over the steps.
bool DetourNavigation::LooksForShortcut(const AgentSlot& slot, int handle) const
{
    if (!slot.walking || slot.pending)
        return false;
    const detour::CrowdAgent& agent = CrowdAgentOf(slot);
    if (agent.ncorners == 0 || (agent.ncorners == 1 && (agent.cornerFlags[0] & DT_STRAIGHTPATH_END) != 0))
        return false;
    return (m_Steps + static_cast<uint32_t>(handle)) % kShortcutEvery == 0;
}

// An agent that will reach its stopping distance within this frame's step has arrived: it is put
// there, so that the remaining distance it reports is never above the stopping distance.
void DetourNavigation::CheckArrival(AgentSlot& slot, detour::CrowdAgent& agent, float dt)
{
    const float stop = slot.owner->GetStoppingDistance();
    int points = 0;
    slot.remaining = PathLength(slot, &points);
    if (slot.remaining > stop)
    {
        const float step = std::max(0.01f, dtVlen(agent.vel) * dt);
        if (slot.remaining > stop + step || points > 2)
            return;
        const float* end = agent.corridor.getTarget();
        const float t = (slot.remaining - stop) / std::max(slot.remaining, 1e-6f);
        const float target[3] = {agent.npos[0] + (end[0] - agent.npos[0]) * t,
                                 agent.npos[1] + (end[1] - agent.npos[1]) * t,
                                 agent.npos[2] + (end[2] - agent.npos[2]) * t};
        slot.surface->crowd->MoveAlongSurface(slot.crowdIndex, target);
        slot.remaining = PathLength(slot, &points);
        if (slot.remaining > stop + 1e-3f)
            return;
        slot.remaining = std::min(slot.remaining, stop);
    }
    slot.surface->crowd->ResetTarget(slot.crowdIndex);
    dtVset(agent.vel, 0.0f, 0.0f, 0.0f);
    slot.walking = false;
}

void DetourNavigation::Sync(AgentSlot& slot, float dt)
{
    detour::CrowdAgent& agent = CrowdAgentOf(slot);
    if (slot.walking)
    {
        switch (agent.target)
        {
        case detour::CrowdTarget::FAILED:
            slot.walking = false;
            slot.pending = false;
            slot.status = NavPathStatus::INVALID;
            slot.remaining = 0.0f;
            break;
        case detour::CrowdTarget::VALID:
            slot.pending = false;
            slot.status = agent.partial ? NavPathStatus::PARTIAL : NavPathStatus::COMPLETE;
            slot.pathEnd = ToVector(agent.corridor.getTarget());
            CheckArrival(slot, agent, dt);
            break;
        default:
            if (!slot.pending)
            {
                int points = 0;
                slot.remaining = PathLength(slot, &points);
            }
            break;
        }
    }
    // The object stood where it was written at the start of the step.
    const Vector3 position = ToVector(agent.npos);
    if ((position - slot.written).SqrMagnitude() > kSamePlaceSqr)
        WriteTransform(slot, position);

    NavMeshAgent& owner = *slot.owner;
    const Vector3 flat(agent.vel[0], 0.0f, agent.vel[2]);
    if (!owner.GetUpdateRotation() || flat.SqrMagnitude() <= kTurnSpeed * kTurnSpeed)
        return;
    Transform& transform = owner.GetTransform();
    const Quaternion rotation = transform.GetRotation();
    // Walking on as it faces: nothing to turn (most agents, most steps).
    const Vector3 facing = rotation * Vector3::Forward();
    if (facing.y == 0.0f && Vector3::Dot(facing, flat) >= kSameFacing * flat.Magnitude())
        return;
    transform.SetRotation(
        Quaternion::RotateTowards(rotation, Quaternion::LookRotation(flat), owner.GetAngularSpeed() * dt));
}

void DetourNavigation::Update(float dt, float /*unscaledDt*/)
{
    if (dt <= 0.0f)
        return;

    // Objects the game moved by hand since the last step are placed anew where they were put.
    for (AgentSlot& slot : m_Agents)
    {
        if (!slot.used || !slot.owner)
            continue;
        const Vector3 position = slot.owner->GetTransform().GetPosition();
        if ((position - slot.written).SqrMagnitude() <= kSamePlaceSqr)
            continue;
        slot.written = position;
        Hit hit = Nearest(position, kPlacementHalfExtents);
        Detach(slot);
        if (hit.surface != nullptr)
            Attach(slot, hit, slot.velocity);
    }

    ++m_Steps;
    for (const auto& surface : m_Surfaces)
        surface->widestRadius = 0.0f;
    for (const AgentSlot& slot : m_Agents)
        if (slot.used && slot.surface != nullptr)
            slot.surface->widestRadius = std::max(slot.surface->widestRadius, slot.owner->GetRadius());
    for (size_t handle = 0; handle < m_Agents.size(); ++handle)
    {
        AgentSlot& slot = m_Agents[handle];
        if (!slot.used || slot.surface == nullptr)
            continue;
        detour::CrowdAgentParams params = ParamsOf(slot, dt);
        // Avoidance chooses a velocity every few steps and the agent holds it in between, at as many
        // times its acceleration on the steps that choose: the same turn per second for a fraction of
        // the sampling.
        const bool pressing = slot.walking && !slot.pending && PressesOn(slot, dt);
        const bool wants = !pressing && WantsAvoidance(slot);
        params.avoid = wants && slot.holding == 0;
        if (params.avoid)
            params.maxAcceleration *= static_cast<float>(kAvoidanceEvery);
        else if (wants)
            params.maxAcceleration = 0.0f;
        slot.holding = params.avoid ? kAvoidanceEvery - 1 : wants ? slot.holding - 1 : 0;
        params.shortcut = LooksForShortcut(slot, static_cast<int>(handle));
        // An agent that will not avoid needs its neighbours only to be pushed apart from them: those
        // it can touch within a step or so. The neighbour sweep costs by the range.
        if (!MayAvoid(slot))
            params.neighbourRange = 2.0f * params.radius + slot.surface->widestRadius;
        CrowdAgentOf(slot).params = params;
    }
    for (const auto& surface : m_Surfaces)
        surface->crowd->Step(dt);
    for (AgentSlot& slot : m_Agents)
        if (slot.used && slot.surface != nullptr)
            Sync(slot, dt);
}

} // namespace

NavigationBackend& InstallDetourNavigation(World& world)
{
    if (auto* installed = world.GetSystem<NavigationBackend>())
        return *installed;
    return world.AddSystemAs<NavigationBackend, DetourNavigation>();
}

} // namespace tl
