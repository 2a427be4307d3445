#include "engine/detour/DetourNavigation.h"

#include "engine/detour/DetourBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationBackend.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <algorithm>
#include <cmath>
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
constexpr int kFirstCrowdCapacity = 64;
constexpr int kMaxStraightPath = 32;
constexpr int kMaxPathPolys = 256;
/// Below this speed an agent keeps its facing: a standing agent must not spin on numerical noise.
constexpr float kTurnSpeed = 0.1f;
/// Positions closer than this are the same: a larger difference means the game moved the object.
constexpr float kSamePlaceSqr = 1e-8f;
/// An avoiding agent looks for neighbours this many of its radii away.
constexpr float kAvoidanceRange = 8.0f;
/// Two agents passing closer than this many times their touching distance avoid each other.
constexpr float kAvoidanceMargin = 1.5f;
/// An avoiding agent samples its velocity every this many steps and holds it in between.
constexpr int kAvoidanceEvery = 2;
/// An agent with a turn ahead looks for a shortcut past it every this many steps, agents in turn.
constexpr uint32_t kShortcutEvery = 4;
/// A lone agent walks on by itself for at most this many steps between two steps of the crowd.
constexpr int kMaxCoastSteps = 1;
/// A lone agent walks on by itself only while its next corner is farther than this and a step.
constexpr float kCoastCornerClearance = 1.0f;

struct QueryDeleter
{
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
struct CrowdDeleter
{
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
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
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int crowdCapacity = 0;
    float crowdRadius = 0.0f;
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
    Vector3 written;  ///< Where the backend last put the object.
    Vector3 velocity; ///< When it left the surface, to walk on at that pace when placed again.
    int coasted = 0;  ///< Steps in a row it walked on by itself, out of the crowd's step.
    int holding = 0;  ///< Steps left to hold the velocity avoidance chose.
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
    void MakeCrowd(Surface& surface, int capacity, float radius);
    bool RequestPath(AgentSlot& slot);
    dtCrowdAgentParams ParamsOf(const AgentSlot& slot) const;
    float MaxSpeedOf(const AgentSlot& slot, float dt) const;
    bool MayAvoid(const AgentSlot& slot) const;
    bool WantsAvoidance(const AgentSlot& slot) const;
    bool LooksForShortcut(const AgentSlot& slot, int handle) const;
    bool Coasts(const AgentSlot& slot, float dt) const;
    void Coast(AgentSlot& slot, float dt);
    float PathLength(const AgentSlot& slot, int* pointCount) const;
    void Sync(AgentSlot& slot, float dt);
    void CheckArrival(AgentSlot& slot, dtCrowdAgent& agent, float dt);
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
    MakeCrowd(*surface, kFirstCrowdCapacity, settings.agentRadius);
    if (!surface->crowd)
    {
        report.error = "crowd";
        return report;
    }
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
        if (dtStatusFailed(surface->query->findNearestPoly(centre, halfExtents, surface->crowd->getFilter(0),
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
    const dtQueryFilter* filter = start.surface->crowd->getFilter(0);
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
    if (dtStatusFailed(query.findStraightPath(startPoint, endPoint, polys, polyCount, points, flags, refs, &count,
                                              kMaxStraightPath, 0)))
        return false;
    for (int i = 0; i < count; ++i)
        corners.push_back(ToVector(points + i * 3));
    return !corners.empty();
}

void DetourNavigation::MakeCrowd(Surface& surface, int capacity, float radius)
{
    surface.crowd.reset(dtAllocCrowd());
    surface.crowdCapacity = capacity;
    surface.crowdRadius = std::max(radius, 0.1f);
    if (surface.crowd && !surface.crowd->init(capacity, surface.crowdRadius, surface.mesh.get()))
    {
        surface.crowd.reset();
        return;
    }
    // The crowd's own avoidance pattern refines its best velocity 5 times over 7 directions on 2
    // rings (76 candidates, each tested against every neighbour and wall near). 3 refinements (46
    // candidates) keep agents walking side by side at full speed, at 60% of the cost; fewer slow
    // such a group down.
    dtObstacleAvoidanceParams avoidance = *surface.crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    surface.crowd->setObstacleAvoidanceParams(0, &avoidance);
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
    const float radius = slot.owner->GetRadius();
    int used = 0;
    for (const AgentSlot& other : m_Agents)
        used += other.used && other.surface == &surface ? 1 : 0;
    if (used + 1 > surface.crowdCapacity || radius > surface.crowdRadius)
    {
        // A crowd is sized once: a bigger one takes every agent of the old one over.
        std::vector<std::pair<AgentSlot*, Vector3>> moved;
        for (AgentSlot& other : m_Agents)
            if (other.used && other.surface == &surface)
            {
                moved.emplace_back(&other, ToVector(surface.crowd->getAgent(other.crowdIndex)->vel));
                other.crowdIndex = -1;
                other.surface = nullptr;
            }
        MakeCrowd(surface, std::max(surface.crowdCapacity, 2 * (used + 1)),
                  std::max(surface.crowdRadius, radius));
        for (auto& [other, otherVelocity] : moved)
            Attach(*other, Hit{&surface, 0, other->written}, otherVelocity);
    }

    const float position[3] = {hit.point.x, hit.point.y, hit.point.z};
    const dtCrowdAgentParams params = ParamsOf(slot);
    slot.crowdIndex = surface.crowd->addAgent(position, &params);
    if (slot.crowdIndex < 0)
    {
        Log::Error("NavMeshAgent on '", slot.owner->GetGameObject().GetName(),
                   "': the crowd refused the agent");
        return;
    }
    slot.surface = &surface;
    dtCrowdAgent* agent = surface.crowd->getEditableAgent(slot.crowdIndex);
    agent->vel[0] = velocity.x;
    agent->vel[1] = velocity.y;
    agent->vel[2] = velocity.z;
    WriteTransform(slot, ToVector(agent->npos));
    if (slot.walking)
        RequestPath(slot);
}

void DetourNavigation::Detach(AgentSlot& slot)
{
    if (slot.surface != nullptr && slot.crowdIndex >= 0)
    {
        slot.velocity = ToVector(slot.surface->crowd->getAgent(slot.crowdIndex)->vel);
        slot.surface->crowd->removeAgent(slot.crowdIndex);
    }
    slot.surface = nullptr;
    slot.crowdIndex = -1;
}

void DetourNavigation::AgentChanged(int handle)
{
    AgentSlot* slot = Slot(handle);
    if (slot == nullptr || slot->surface == nullptr || slot->owner->GetRadius() <= slot->surface->crowdRadius)
        return;
    // The crowd must be made for the new, larger radius.
    Hit hit{slot->surface, 0, slot->written};
    const Vector3 velocity = ToVector(slot->surface->crowd->getAgent(slot->crowdIndex)->vel);
    Detach(*slot);
    Attach(*slot, hit, velocity);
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
        state.velocity = ToVector(slot->surface->crowd->getAgent(slot->crowdIndex)->vel);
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
    if (hit.surface == nullptr || !slot.surface->crowd->requestMoveTarget(slot.crowdIndex, hit.ref, point))
    {
        slot.walking = false;
        slot.pending = false;
        slot.status = NavPathStatus::INVALID;
        return false;
    }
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
        slot->surface->crowd->resetMoveTarget(slot->crowdIndex);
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
    Surface& surface = *slot->surface;
    dtCrowdAgent* agent = surface.crowd->getEditableAgent(slot->crowdIndex);
    const float target[3] = {agent->npos[0] + offset.x, agent->npos[1] + offset.y, agent->npos[2] + offset.z};
    agent->corridor.movePosition(target, surface.query.get(), surface.crowd->getFilter(0));
    dtVcopy(agent->npos, agent->corridor.getPos());
    WriteTransform(*slot, ToVector(agent->npos));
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

dtCrowdAgentParams DetourNavigation::ParamsOf(const AgentSlot& slot) const
{
    const NavMeshAgent& agent = *slot.owner;
    dtCrowdAgentParams params{};
    params.radius = agent.GetRadius();
    params.height = agent.GetHeight();
    params.maxAcceleration = agent.GetAcceleration();
    params.maxSpeed = agent.GetSpeed();
    params.collisionQueryRange = params.radius * kAvoidanceRange;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 0.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    return params;
}

// The crowd slows every agent down by itself within two radii of its path's end; the speed given
// to it here undoes that, so that the agent's own braking (or none) decides.
float DetourNavigation::MaxSpeedOf(const AgentSlot& slot, float dt) const
{
    const NavMeshAgent& owner = *slot.owner;
    if (owner.IsStopped())
        return 0.0f;
    const float speed = owner.GetSpeed();
    const dtCrowdAgent* agent = slot.surface->crowd->getAgent(slot.crowdIndex);
    if (!slot.walking || slot.pending || agent->ncorners == 0 ||
        (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END) == 0)
        return speed;
    const float slowRadius = agent->params.radius * 2.0f;
    const float toEnd =
        dtVdist2D(agent->npos, &agent->cornerVerts[static_cast<size_t>(agent->ncorners - 1) * 3]);
    const float crowdScale = std::clamp(toEnd / slowRadius, 0.05f, 1.0f);
    float wanted = speed;
    if (owner.GetAutoBraking())
    {
        // The distance left after this step at the present speed: braking for the distance left now
        // would start one step late and arrive too fast.
        const float toStop =
            std::max(0.0f, slot.remaining - owner.GetStoppingDistance() - dtVlen(agent->vel) * dt);
        wanted = std::min(speed, std::sqrt(2.0f * owner.GetAcceleration() * toStop));
    }
    return wanted / crowdScale;
}

float DetourNavigation::PathLength(const AgentSlot& slot, int* pointCount) const
{
    const Surface& surface = *slot.surface;
    const dtCrowdAgent* agent = surface.crowd->getAgent(slot.crowdIndex);
    // The crowd found this step that the end is in straight sight: the path is the line to it.
    if (agent->ncorners == 1 && (agent->cornerFlags[0] & DT_STRAIGHTPATH_END) != 0)
    {
        *pointCount = 2;
        return dtVdist(agent->corridor.getPos(), agent->corridor.getTarget());
    }
    float points[kMaxStraightPath * 3];
    unsigned char flags[kMaxStraightPath];
    dtPolyRef refs[kMaxStraightPath];
    int count = 0;
    const dtPathCorridor& corridor = agent->corridor;
    surface.query->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(),
                                    corridor.getPathCount(), points, flags, refs, &count, kMaxStraightPath,
                                    0);
    *pointCount = count;
    if (count == 0)
        return dtVdist(corridor.getPos(), corridor.getTarget());
    float length = dtVdist(corridor.getPos(), points);
    for (int i = 1; i < count; ++i)
        length += dtVdist(&points[static_cast<size_t>(i - 1) * 3], &points[static_cast<size_t>(i) * 3]);
    if ((flags[count - 1] & DT_STRAIGHTPATH_END) == 0)
        length += dtVdist(&points[static_cast<size_t>(count - 1) * 3], corridor.getTarget());
    return length;
}

// Avoidance is for other agents: the path already keeps clear of walls. DetourCrowd's avoidance also
// brakes for the surface's edge ahead, and an agent heading for a destination on that edge would
// crawl towards it for ever; so it runs only while walking, and not on the last stretch to the
// destination. A standing agent holds its place; it is only pushed when touched.
bool DetourNavigation::MayAvoid(const AgentSlot& slot) const
{
    if (!slot.walking)
        return false;
    if (slot.pending)
        return true;
    const dtCrowdAgent* agent = slot.surface->crowd->getAgent(slot.crowdIndex);
    const bool endInSight =
        agent->ncorners > 0 && (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return !endInSight || slot.remaining > slot.owner->GetStoppingDistance() + 2.0f * agent->params.radius;
}

// Sampling candidate velocities is most of the crowd's cost and only matters when a neighbour is in
// the way: walking as wanted (last step's desired velocity against the neighbour's velocity), the two
// would come within a margin of touching before the avoidance's horizon. Agents walking along
// together, or past each other at a distance, keep their desired velocity exactly.
bool DetourNavigation::WantsAvoidance(const AgentSlot& slot) const
{
    if (slot.pending || !MayAvoid(slot))
        return false;
    dtCrowd& crowd = *slot.surface->crowd;
    const dtCrowdAgent& agent = *crowd.getAgent(slot.crowdIndex);
    float horizon = crowd.getObstacleAvoidanceParams(0)->horizTime;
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
        const dtCrowdAgent& other = *crowd.getAgent(agent.neis[i].idx);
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

// The crowd casts a ray every step from each walking agent to the corner after its next, to cut the
// turn short once it is in sight. A path whose end is its next corner has no turn to cut, and a turn
// seen a few steps late is cut a few centimetres later: the ray is cast only with a turn ahead, and
// then every few steps, agents in turn, so that the rays of a crowd spread over the steps.
bool DetourNavigation::LooksForShortcut(const AgentSlot& slot, int handle) const
{
    if (!slot.walking || slot.pending)
        return false;
    const dtCrowdAgent& agent = *slot.surface->crowd->getAgent(slot.crowdIndex);
    if (agent.ncorners == 0 ||
        (agent.ncorners == 1 && (agent.cornerFlags[0] & DT_STRAIGHTPATH_END) != 0))
        return false;
    return (m_Steps + static_cast<uint32_t>(handle)) % kShortcutEvery == 0;
}

// The crowd's step of an agent (its path checked, its neighbours found, its corners, its steering)
// only repeats what the last step found for one that walks alone at its desired velocity on a
// straight stretch: nobody within its avoidance range, no corner and no braking near. Such an agent
// sits out a step of the crowd and walks on along the surface by itself, as the step would have moved
// it. Nobody was in its range, so nobody needs to see it in that step; every other step it is the
// crowd's again, so that it sees anyone coming.
bool DetourNavigation::Coasts(const AgentSlot& slot, float dt) const
{
    if (slot.coasted >= kMaxCoastSteps || !slot.walking || slot.pending || slot.owner->IsStopped() ||
        !MayAvoid(slot))
        return false;
    const dtCrowdAgent& agent = *slot.surface->crowd->getAgent(slot.crowdIndex);
    if (agent.state != DT_CROWDAGENT_STATE_WALKING || agent.targetState != DT_CROWDAGENT_TARGET_VALID ||
        agent.nneis > 0 || agent.ncorners == 0)
        return false;
    const float speed = dtVlen(agent.vel);
    if (speed < kTurnSpeed || dtVdist2DSqr(agent.vel, agent.dvel) > 1e-6f)
        return false;
    return dtVdist2D(agent.npos, agent.cornerVerts) > kCoastCornerClearance + speed * dt;
}

void DetourNavigation::Coast(AgentSlot& slot, float dt)
{
    Surface& surface = *slot.surface;
    dtCrowdAgent& agent = *surface.crowd->getEditableAgent(slot.crowdIndex);
    float target[3];
    dtVmad(target, agent.npos, agent.vel, dt);
    agent.corridor.movePosition(target, surface.query.get(), surface.crowd->getFilter(0));
    dtVcopy(agent.npos, agent.corridor.getPos());
}

// An agent that will reach its stopping distance within this frame's step has arrived: it is put
// there, so that the remaining distance it reports is never above the stopping distance.
void DetourNavigation::CheckArrival(AgentSlot& slot, dtCrowdAgent& agent, float dt)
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
        agent.corridor.movePosition(target, slot.surface->query.get(), slot.surface->crowd->getFilter(0));
        dtVcopy(agent.npos, agent.corridor.getPos());
        slot.remaining = PathLength(slot, &points);
        if (slot.remaining > stop + 1e-3f)
            return;
        slot.remaining = std::min(slot.remaining, stop);
    }
    slot.surface->crowd->resetMoveTarget(slot.crowdIndex);
    dtVset(agent.vel, 0.0f, 0.0f, 0.0f);
    dtVset(agent.nvel, 0.0f, 0.0f, 0.0f);
    dtVset(agent.dvel, 0.0f, 0.0f, 0.0f);
    slot.walking = false;
}

void DetourNavigation::Sync(AgentSlot& slot, float dt)
{
    dtCrowdAgent& agent = *slot.surface->crowd->getEditableAgent(slot.crowdIndex);
    if (agent.state == DT_CROWDAGENT_STATE_INVALID)
    {
        Detach(slot);
        return;
    }
    if (slot.walking)
    {
        switch (agent.targetState)
        {
        case DT_CROWDAGENT_TARGET_FAILED:
            slot.walking = false;
            slot.pending = false;
            slot.status = NavPathStatus::INVALID;
            slot.remaining = 0.0f;
            break;
        case DT_CROWDAGENT_TARGET_VALID:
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
    WriteTransform(slot, ToVector(agent.npos));

    NavMeshAgent& owner = *slot.owner;
    const Vector3 flat(agent.vel[0], 0.0f, agent.vel[2]);
    if (owner.GetUpdateRotation() && flat.SqrMagnitude() > kTurnSpeed * kTurnSpeed)
    {
        Transform& transform = owner.GetTransform();
        transform.SetRotation(Quaternion::RotateTowards(
            transform.GetRotation(), Quaternion::LookRotation(flat), owner.GetAngularSpeed() * dt));
    }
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
    for (size_t handle = 0; handle < m_Agents.size(); ++handle)
    {
        AgentSlot& slot = m_Agents[handle];
        if (slot.used && slot.surface != nullptr)
        {
            dtCrowdAgentParams params = ParamsOf(slot);
            params.maxSpeed = MaxSpeedOf(slot, dt);
            // Avoidance chooses a velocity every few steps and the agent holds it in between, at as
            // many times its acceleration on the steps that choose: the same turn per second for a
            // fraction of the sampling.
            const bool wants = WantsAvoidance(slot);
            const bool avoids = wants && slot.holding == 0;
            if (avoids)
                params.maxAcceleration *= static_cast<float>(kAvoidanceEvery);
            else if (wants)
                params.maxAcceleration = 0.0f;
            slot.holding = avoids ? kAvoidanceEvery - 1 : wants ? slot.holding - 1 : 0;
            if (!avoids)
                params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
            if (!LooksForShortcut(slot, static_cast<int>(handle)))
                params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
            // An agent that will not avoid needs its neighbours only to be pushed apart from them:
            // those it can touch within a step or so. The crowd's neighbour look-up costs by the area.
            if (!MayAvoid(slot))
                params.collisionQueryRange = 2.0f * params.radius + slot.surface->crowdRadius;
            slot.surface->crowd->updateAgentParameters(slot.crowdIndex, &params);
        }
    }
    // Lone agents sit this step out: the crowd skips agents that are not active. Every one is back
    // before anything else can reach the crowd.
    for (AgentSlot& slot : m_Agents)
    {
        const bool coasts = slot.used && slot.surface != nullptr && Coasts(slot, dt);
        slot.coasted = coasts ? slot.coasted + 1 : 0;
        if (coasts)
            slot.surface->crowd->getEditableAgent(slot.crowdIndex)->active = false;
    }
    for (const auto& surface : m_Surfaces)
        surface->crowd->update(dt, nullptr);
    for (AgentSlot& slot : m_Agents)
        if (slot.used && slot.surface != nullptr && slot.coasted > 0)
        {
            slot.surface->crowd->getEditableAgent(slot.crowdIndex)->active = true;
            Coast(slot, dt);
        }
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
