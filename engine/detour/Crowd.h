#pragma once

#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>
#include <memory>
#include <vector>

namespace tl::detour
{

/// Corners of the straight path an agent keeps: enough for the whole walk across a level's surface,
/// so that its length needs no second search.
constexpr int kMaxCorners = 16;
/// Nearest neighbours an agent steers around and is pushed apart from.
constexpr int kMaxNeighbours = 6;

/// Where an agent stands with its destination.
enum class CrowdTarget
{
    NONE,      ///< No destination: the agent brakes and stands.
    REQUESTED, ///< Asked for; its path is searched at the next step.
    VALID,     ///< A path is followed.
    FAILED,    ///< No path from where the agent stands.
};

/// What the owner decides for an agent before each step. Lengths in world units, times in seconds.
struct CrowdAgentParams
{
    float radius = 0.5f;          ///< [Limit: > 0]
    float height = 2.0f;          ///< [Limit: > 0]
    float maxAcceleration = 8.0f; ///< Units/s²; 0 holds the velocity. [Limit: >= 0]
    float maxSpeed = 3.5f;        ///< Units/s. [Limit: >= 0]
    float neighbourRange = 4.0f;  ///< Others this near (flat distance) are its neighbours. [Limit: >= 0]
    float pathOptimizationRange = 15.0f; ///< How far a shortcut ray may reach. [Limit: >= 0]
    bool avoid = false;                  ///< Chooses a velocity around its neighbours this step.
    bool shortcut = false;               ///< Looks for a shortcut past its next corner this step.
};

struct CrowdNeighbour
{
    int index = -1;
    float distanceSqr = 0.0f;
};

/// One agent of a crowd. Vectors are Detour's (x, y, z) float triples.
struct CrowdAgent
{
    CrowdAgentParams params;
    dtPathCorridor corridor;
    float npos[3] = {};     ///< Where it stands; the corridor's position may lag behind on its first polygon.
    float moveFrom[3] = {}; ///< Where it stood before this step's move.
    float vel[3] = {};
    float dvel[3] = {}; ///< Velocity the path asks for.
    float nvel[3] = {}; ///< Velocity chosen from it around the neighbours.
    float cornerVerts[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    dtPolyRef cornerPolys[kMaxCorners] = {};
    int ncorners = 0;
    CrowdNeighbour neis[kMaxNeighbours];
    int nneis = 0;
    CrowdTarget target = CrowdTarget::NONE;
    dtPolyRef targetRef = 0;
    float targetPos[3] = {};
    bool partial = false; ///< The path ends short of the target, at the reachable point nearest it.
    float topologyAge = 0.0f;
    dtPolyRef cornersFrom = 0;   ///< The polygon it stood on when it last searched its corners.
    bool corridorBehind = false; ///< Its corridor's position is not `npos` yet (both on its first polygon).
    bool used = false;
};

/// The agents walking on one navigation surface, stepped together: path following on Detour's
/// corridors, neighbours found by a sweep along x, velocity sampling around neighbours for agents the
/// owner lets avoid, and pushing apart of agents that touch. The owner decides each step which agents
/// avoid or look for shortcuts; one that does neither costs its share of the sweep, a corner search
/// every few steps and a move that mostly stays on its polygon.
class Crowd
{
public:
    /// `query` must outlive the crowd and stay on the same navigation data.
    Crowd(dtNavMeshQuery& query, const dtObstacleAvoidanceParams& avoidance);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    /// Places a new agent at `position` on polygon `ref` (both on the surface); returns its index.
    int Add(dtPolyRef ref, const float* position, const CrowdAgentParams& params);
    void Remove(int index);
    CrowdAgent& Agent(int index) { return *m_Agents[static_cast<size_t>(index)]; }
    const CrowdAgent& Agent(int index) const { return *m_Agents[static_cast<size_t>(index)]; }

    /// Sends the agent to `position` on polygon `ref`; the path is searched at the next step.
    void RequestTarget(int index, dtPolyRef ref, const float* position);
    /// Drops the destination: the agent brakes from the velocity it has.
    void ResetTarget(int index);
    /// Moves the agent towards `position` along the surface at once, sliding along its edges.
    void MoveAlongSurface(int index, const float* position);

    /// Advances every agent by `dt` seconds.
    void Step(float dt);

    const dtQueryFilter& Filter() const { return m_Filter; }
    const dtObstacleAvoidanceParams& Avoidance() const { return m_AvoidanceParams; }

private:
    void SearchPath(CrowdAgent& agent);
    void CatchUp(CrowdAgent& agent);
    void FindCorners(CrowdAgent& agent);
    bool MoveWithinPolygon(CrowdAgent& agent) const;
    void OptimizeTopology(float dt);
    void FindNeighbours();
    void Plan(CrowdAgent& agent, int index, float dt);
    void Steer(CrowdAgent& agent);
    void Avoid(CrowdAgent& agent);
    void SeparateTouching();

    dtNavMeshQuery& m_Query;
    dtQueryFilter m_Filter;
    dtObstacleAvoidanceParams m_AvoidanceParams;
    std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> m_Avoidance;
    std::vector<std::unique_ptr<CrowdAgent>> m_Agents;
    std::vector<int> m_Free;
    struct SweepEntry
    {
        float x, y, z, halfHeight;
        int index;
    };
    std::vector<int> m_ByX; ///< Indices of the agents in use, by their x: the neighbour sweep's order.
    std::vector<SweepEntry> m_Sweep;
    std::vector<float> m_Push;
    std::vector<int> m_Touching;
    std::vector<dtPolyRef> m_PathBuffer;
    uint32_t m_Steps = 0;
};

} // namespace tl::detour
