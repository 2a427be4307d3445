#include "engine/detour/Crowd.h"

#include <DetourCommon.h>
#include <algorithm>
#include <cmath>

namespace tl::detour
{
namespace
{

constexpr int kMaxPathPolys = 256;
/// A path's shape is searched again, one agent a step, once it is this old.
constexpr float kTopologyAge = 0.5f;
/// An agent starts turning towards its next corner but one this many radii before its next.
constexpr float kTurnAnticipation = 0.5f;
/// A walking agent searches its path's corners again at least every this many steps.
constexpr uint32_t kCornerSearchEvery = 4;
/// Touching agents are pushed apart in this many passes, each taking this share of the overlap.
constexpr int kSeparationPasses = 4;
constexpr float kSeparationShare = 0.35f;
/// Neighbours behind an avoiding agent count only this many touching distances near.
constexpr float kBehindClearance = 1.5f;
/// A corner this near (squared) is reached: the path goes on from the next.
constexpr float kReachedSqr = 0.01f * 0.01f;
/// Slower than this, an agent stands.
constexpr float kRestSpeed = 1e-4f;

void FlatNormalize(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    if (length > 1e-6f)
    {
        v[0] /= length;
        v[2] /= length;
    }
    v[1] = 0.0f;
}

} // namespace

Crowd::Crowd(dtNavMeshQuery& query, const dtObstacleAvoidanceParams& avoidance)
    : m_Query(query), m_AvoidanceParams(avoidance),
      m_Avoidance(dtAllocObstacleAvoidanceQuery(), &dtFreeObstacleAvoidanceQuery), m_PathBuffer(kMaxPathPolys)
{
    if (m_Avoidance)
        m_Avoidance->init(kMaxNeighbours, 0);
}

Crowd::~Crowd() = default;

int Crowd::Add(dtPolyRef ref, const float* position, const CrowdAgentParams& params)
{
    int index;
    if (!m_Free.empty())
    {
        index = m_Free.back();
        m_Free.pop_back();
    }
    else
    {
        index = static_cast<int>(m_Agents.size());
        m_Agents.push_back(std::make_unique<CrowdAgent>());
        m_Agents.back()->corridor.init(kMaxPathPolys);
    }
    CrowdAgent& agent = Agent(index);
    agent.used = true;
    agent.params = params;
    agent.corridor.reset(ref, position);
    agent.cornersFrom = 0;
    agent.corridorBehind = false;
    dtVcopy(agent.npos, position);
    dtVset(agent.vel, 0.0f, 0.0f, 0.0f);
    dtVset(agent.dvel, 0.0f, 0.0f, 0.0f);
    dtVset(agent.nvel, 0.0f, 0.0f, 0.0f);
    agent.ncorners = 0;
    agent.nneis = 0;
    agent.target = CrowdTarget::NONE;
    agent.targetRef = 0;
    agent.partial = false;
    agent.topologyAge = 0.0f;
    m_ByX.push_back(index);
    return index;
}

void Crowd::Remove(int index)
{
    CrowdAgent& agent = Agent(index);
    if (!agent.used)
        return;
    agent.used = false;
    std::erase(m_ByX, index);
    for (int other : m_ByX)
    {
        CrowdAgent& neighbour = Agent(other);
        neighbour.nneis =
            static_cast<int>(std::remove_if(neighbour.neis, neighbour.neis + neighbour.nneis,
                                            [index](const CrowdNeighbour& n) { return n.index == index; }) -
                             neighbour.neis);
    }
    m_Free.push_back(index);
}

void Crowd::RequestTarget(int index, dtPolyRef ref, const float* position)
{
    CrowdAgent& agent = Agent(index);
    agent.target = CrowdTarget::REQUESTED;
    agent.targetRef = ref;
    dtVcopy(agent.targetPos, position);
}

void Crowd::ResetTarget(int index)
{
    CrowdAgent& agent = Agent(index);
    agent.target = CrowdTarget::NONE;
    agent.targetRef = 0;
    agent.partial = false;
    agent.ncorners = 0;
    agent.corridor.reset(agent.corridor.getFirstPoly(), agent.npos);
    agent.corridorBehind = false;
    dtVset(agent.dvel, 0.0f, 0.0f, 0.0f);
    dtVset(agent.nvel, 0.0f, 0.0f, 0.0f);
}

void Crowd::MoveAlongSurface(int index, const float* position)
{
    CrowdAgent& agent = Agent(index);
    CatchUp(agent);
    agent.corridor.movePosition(position, &m_Query, &m_Filter);
    dtVcopy(agent.npos, agent.corridor.getPos());
}

void Crowd::CatchUp(CrowdAgent& agent)
{
    if (!agent.corridorBehind)
        return;
    agent.corridor.movePosition(agent.npos, &m_Query, &m_Filter);
    dtVcopy(agent.npos, agent.corridor.getPos());
    agent.corridorBehind = false;
}

// Most steps end over the polygon the agent stands on: the corridor is left as it is (its position
// catches up when it is next searched), and the height is the polygon's own where it is flat.
bool Crowd::MoveWithinPolygon(CrowdAgent& agent) const
{
    const dtPolyRef ref = agent.corridor.getFirstPoly();
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m_Query.getAttachedNavMesh()->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND)
        return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int count = poly->vertCount;
    const float height = tile->verts[static_cast<size_t>(poly->verts[0]) * 3 + 1];
    bool flat = tile->detailMeshes != nullptr && tile->detailMeshes[poly - tile->polys].vertCount == 0;
    for (int i = 0; i < count; ++i)
    {
        dtVcopy(&verts[i * 3], &tile->verts[static_cast<size_t>(poly->verts[i]) * 3]);
        flat = flat && verts[i * 3 + 1] == height;
    }
    if (!dtPointInPolygon(agent.npos, verts, count))
        return false;
    if (flat)
    {
        agent.npos[1] = height;
    }
    else
    {
        float ground = 0.0f;
        if (dtStatusFailed(m_Query.getPolyHeight(ref, agent.npos, &ground)))
            return false;
        agent.npos[1] = ground;
    }
    agent.corridorBehind = true;
    return true;
}

// The step.

void Crowd::Step(float dt)
{
    ++m_Steps;
    for (int index : m_ByX)
        if (Agent(index).target == CrowdTarget::REQUESTED)
            SearchPath(Agent(index));
    OptimizeTopology(dt);
    FindNeighbours();
    for (int index : m_ByX)
    {
        CrowdAgent& agent = Agent(index);
        Plan(agent, index, dt);
        Steer(agent);
    }
    // Every agent chooses from where the others stood and how they walked before any of them moves.
    for (int index : m_ByX)
        Avoid(Agent(index));
    for (int index : m_ByX)
    {
        CrowdAgent& agent = Agent(index);
        float change[3];
        dtVsub(change, agent.nvel, agent.vel);
        change[1] = 0.0f;
        const float most = agent.params.maxAcceleration * dt;
        const float size = dtVlen(change);
        if (size > most)
            dtVscale(change, change, most / size);
        dtVadd(agent.vel, agent.vel, change);
        if (dtVlen(agent.vel) < kRestSpeed)
            dtVset(agent.vel, 0.0f, 0.0f, 0.0f);
        dtVcopy(agent.moveFrom, agent.npos);
        dtVmad(agent.npos, agent.npos, agent.vel, dt);
    }
    SeparateTouching();
    for (int index : m_ByX)
    {
        CrowdAgent& agent = Agent(index);
        if (dtVdistSqr(agent.npos, agent.moveFrom) == 0.0f || MoveWithinPolygon(agent))
            continue;
        agent.corridor.movePosition(agent.npos, &m_Query, &m_Filter);
        dtVcopy(agent.npos, agent.corridor.getPos());
        agent.corridorBehind = false;
    }
}

void Crowd::SearchPath(CrowdAgent& agent)
{
    int count = 0;
    const dtStatus status =
        m_Query.findPath(agent.corridor.getFirstPoly(), agent.targetRef, agent.npos, agent.targetPos,
                         &m_Filter, m_PathBuffer.data(), &count, kMaxPathPolys);
    agent.ncorners = 0;
    if (dtStatusFailed(status) || count == 0)
    {
        agent.target = CrowdTarget::FAILED;
        return;
    }
    float end[3];
    dtVcopy(end, agent.targetPos);
    agent.partial = m_PathBuffer[static_cast<size_t>(count - 1)] != agent.targetRef;
    if (agent.partial)
        m_Query.closestPointOnPoly(m_PathBuffer[static_cast<size_t>(count - 1)], agent.targetPos, end,
                                   nullptr);
    agent.corridor.setCorridor(end, m_PathBuffer.data(), count);
    agent.target = CrowdTarget::VALID;
    agent.topologyAge = 0.0f;
}

// A corridor kept up by moving its start follows the polygons walked through, which may no longer be
// the shortest way: the oldest is searched again, one a step.
void Crowd::OptimizeTopology(float dt)
{
    CrowdAgent* oldest = nullptr;
    for (int index : m_ByX)
    {
        CrowdAgent& agent = Agent(index);
        if (agent.target != CrowdTarget::VALID)
            continue;
        agent.topologyAge += dt;
        if (agent.topologyAge >= kTopologyAge &&
            (oldest == nullptr || agent.topologyAge > oldest->topologyAge))
            oldest = &agent;
    }
    if (oldest == nullptr)
        return;
    CatchUp(*oldest);
    oldest->corridor.optimizePathTopology(&m_Query, &m_Filter);
    oldest->topologyAge = 0.0f;
}

// Agents are kept in order of their x, which changes little from one step to the next: each looks
// only at the others within its range along x.
void Crowd::FindNeighbours()
{
    for (size_t i = 1; i < m_ByX.size(); ++i)
        for (size_t j = i; j > 0 && Agent(m_ByX[j]).npos[0] < Agent(m_ByX[j - 1]).npos[0]; --j)
            std::swap(m_ByX[j], m_ByX[j - 1]);
    // The sweep reads a packed copy: one cache line holds several agents.
    m_Sweep.clear();
    for (int index : m_ByX)
    {
        const CrowdAgent& agent = Agent(index);
        m_Sweep.push_back({agent.npos[0], agent.npos[1], agent.npos[2], agent.params.height * 0.5f, index});
    }

    const int count = static_cast<int>(m_Sweep.size());
    for (int at = 0; at < count; ++at)
    {
        const SweepEntry& self = m_Sweep[static_cast<size_t>(at)];
        CrowdAgent& agent = Agent(self.index);
        agent.nneis = 0;
        const float range = agent.params.neighbourRange;
        auto consider = [&](const SweepEntry& other)
        {
            if (std::abs(other.y - self.y) >= self.halfHeight + other.halfHeight)
                return;
            const float dx = other.x - self.x;
            const float dz = other.z - self.z;
            const float distanceSqr = dx * dx + dz * dz;
            if (distanceSqr > range * range)
                return;
            int slot = agent.nneis;
            if (slot == kMaxNeighbours)
            {
                if (distanceSqr >= agent.neis[kMaxNeighbours - 1].distanceSqr)
                    return;
                --slot;
            }
            else
            {
                ++agent.nneis;
            }
            for (; slot > 0 && agent.neis[slot - 1].distanceSqr > distanceSqr; --slot)
                agent.neis[slot] = agent.neis[slot - 1];
            agent.neis[slot] = {other.index, distanceSqr};
        };
        for (int left = at - 1; left >= 0 && self.x - m_Sweep[static_cast<size_t>(left)].x <= range; --left)
            consider(m_Sweep[static_cast<size_t>(left)]);
        for (int right = at + 1; right < count && m_Sweep[static_cast<size_t>(right)].x - self.x <= range;
             ++right)
            consider(m_Sweep[static_cast<size_t>(right)]);
    }
}

// The corners of a path stay where they are while the agent walks towards them: they are searched
// again every few steps, agents in turn, and at once when the agent has stepped onto another
// polygon or is about to reach its next corner.
void Crowd::Plan(CrowdAgent& agent, int index, float dt)
{
    if (agent.target != CrowdTarget::VALID)
    {
        agent.ncorners = 0;
        return;
    }
    const float reach = agent.params.radius * kTurnAnticipation + 2.0f * dtVlen(agent.vel) * dt;
    const bool fresh = agent.ncorners > 0 && agent.cornersFrom == agent.corridor.getFirstPoly() &&
                       (m_Steps + static_cast<uint32_t>(index)) % kCornerSearchEvery != 0 &&
                       dtVdist2DSqr(agent.npos, agent.cornerVerts) > reach * reach;
    if (!fresh)
    {
        FindCorners(agent);
        agent.cornersFrom = agent.corridor.getFirstPoly();
    }
    if (agent.params.shortcut && agent.ncorners > 0)
    {
        CatchUp(agent);
        const float* next = &agent.cornerVerts[static_cast<size_t>(std::min(1, agent.ncorners - 1)) * 3];
        agent.corridor.optimizePathVisibility(next, agent.params.pathOptimizationRange, &m_Query, &m_Filter);
        agent.cornersFrom = 0;
    }
}

// The straight path from where the agent stands along its corridor, without the corners it already
// stands on. The corridor's own search starts from its position, which may lag behind.
void Crowd::FindCorners(CrowdAgent& agent)
{
    const dtPathCorridor& corridor = agent.corridor;
    int count = 0;
    m_Query.findStraightPath(agent.npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                             agent.cornerVerts, agent.cornerFlags, agent.cornerPolys, &count, kMaxCorners, 0);
    int reached = 0;
    while (reached < count && (agent.cornerFlags[reached] & DT_STRAIGHTPATH_END) == 0 &&
           dtVdist2DSqr(&agent.cornerVerts[static_cast<size_t>(reached) * 3], agent.npos) < kReachedSqr)
        ++reached;
    if (reached > 0)
    {
        count -= reached;
        std::copy_n(&agent.cornerVerts[static_cast<size_t>(reached) * 3], count * 3, agent.cornerVerts);
        std::copy_n(&agent.cornerFlags[reached], count, agent.cornerFlags);
        std::copy_n(&agent.cornerPolys[reached], count, agent.cornerPolys);
    }
    agent.ncorners = count;
}

// Towards the next corner, turning towards the one after it on the last stretch before it.
void Crowd::Steer(CrowdAgent& agent)
{
    if (agent.ncorners == 0)
    {
        dtVset(agent.dvel, 0.0f, 0.0f, 0.0f);
        return;
    }
    float direction[3];
    dtVsub(direction, agent.cornerVerts, agent.npos);
    const float toCorner = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
    FlatNormalize(direction);
    const float turn = agent.params.radius * kTurnAnticipation;
    if (agent.ncorners > 1 && (agent.cornerFlags[0] & DT_STRAIGHTPATH_END) == 0 && toCorner < turn)
    {
        float onward[3];
        dtVsub(onward, &agent.cornerVerts[3], agent.cornerVerts);
        FlatNormalize(onward);
        const float share = toCorner / turn;
        direction[0] = direction[0] * share + onward[0] * (1.0f - share);
        direction[2] = direction[2] * share + onward[2] * (1.0f - share);
        FlatNormalize(direction);
    }
    dtVscale(agent.dvel, direction, agent.params.maxSpeed);
}

void Crowd::Avoid(CrowdAgent& agent)
{
    if (!agent.params.avoid || agent.target != CrowdTarget::VALID || !m_Avoidance)
    {
        dtVcopy(agent.nvel, agent.dvel);
        return;
    }
    m_Avoidance->reset();
    for (int i = 0; i < agent.nneis; ++i)
    {
        const CrowdAgent& other = Agent(agent.neis[i].index);
        // One behind, beyond touching soon, is its own to avoid: each sample costs by the circles.
        const float dx = other.npos[0] - agent.npos[0];
        const float dz = other.npos[2] - agent.npos[2];
        const float near = kBehindClearance * (agent.params.radius + other.params.radius);
        if (dx * agent.dvel[0] + dz * agent.dvel[2] < 0.0f && agent.neis[i].distanceSqr > near * near)
            continue;
        m_Avoidance->addCircle(other.npos, other.params.radius, other.vel, other.dvel);
    }
    m_Avoidance->sampleVelocityAdaptive(agent.npos, agent.params.radius, agent.params.maxSpeed, agent.vel,
                                        agent.dvel, agent.nvel, &m_AvoidanceParams, nullptr);
}

// Agents that touch are pushed apart along the line between them, each taking a share of the
// overlap, over a few passes so that a push into a third agent is resolved too.
void Crowd::SeparateTouching()
{
    m_Push.assign(m_Agents.size() * 2, 0.0f);
    m_Touching = m_ByX;
    for (int pass = 0; pass < kSeparationPasses && !m_Touching.empty(); ++pass)
    {
        for (int index : m_Touching)
        {
            const CrowdAgent& agent = Agent(index);
            float px = 0.0f;
            float pz = 0.0f;
            for (int i = 0; i < agent.nneis; ++i)
            {
                const int otherIndex = agent.neis[i].index;
                const CrowdAgent& other = Agent(otherIndex);
                const float touching = agent.params.radius + other.params.radius;
                float dx = agent.npos[0] - other.npos[0];
                float dz = agent.npos[2] - other.npos[2];
                const float distanceSqr = dx * dx + dz * dz;
                if (distanceSqr >= touching * touching)
                    continue;
                const float distance = std::sqrt(distanceSqr);
                float share = (touching - distance) * kSeparationShare;
                if (distance < 1e-4f)
                {
                    // On the same spot: apart along x, the lower index to the left.
                    dx = index < otherIndex ? -1.0f : 1.0f;
                    dz = 0.0f;
                }
                else
                {
                    share /= distance;
                }
                px += dx * share;
                pz += dz * share;
            }
            m_Push[static_cast<size_t>(index) * 2] = px;
            m_Push[static_cast<size_t>(index) * 2 + 1] = pz;
        }
        // Only those that touched someone are pushed again: one that touched nobody can now be touched
        // only by one pushed into it, which takes the push itself in the next pass.
        std::erase_if(m_Touching,
                      [this](int index)
                      {
                          const float px = m_Push[static_cast<size_t>(index) * 2];
                          const float pz = m_Push[static_cast<size_t>(index) * 2 + 1];
                          CrowdAgent& agent = Agent(index);
                          agent.npos[0] += px;
                          agent.npos[2] += pz;
                          return px == 0.0f && pz == 0.0f;
                      });
    }
}

} // namespace tl::detour
