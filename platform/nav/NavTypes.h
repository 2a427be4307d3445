#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

#include <string>

namespace tl
{

/// What a piece of build geometry gives a navigation surface.
enum class NavArea
{
    WALKABLE = 0,     ///< Solid; its tops are walked on where slope, headroom and climb allow.
    NOT_WALKABLE = 1, ///< Solid; nothing walks on it or through it (an obstacle).
};

/// Which objects a surface takes its geometry from.
enum class NavCollectObjects
{
    ALL = 0,      ///< Every active object of the world.
    CHILDREN = 1, ///< The surface's own object and its descendants.
};

/// How the walkable voxels are cut into regions before they become polygons.
enum class NavPartition
{
    WATERSHED = 0, ///< Best polygons, slower build.
    MONOTONE = 1,  ///< Faster build; long thin polygons.
};

/// How far a path gets towards the destination asked for.
enum class NavPathStatus
{
    COMPLETE = 0, ///< Reaches the destination.
    PARTIAL = 1,  ///< Ends at the reachable point nearest to the destination.
    INVALID = 2,  ///< No path (none asked for, or the request failed).
};

/// Settings of one build of a navigation surface. Lengths in world units, angles in degrees.
struct NavBuildSettings
{
    /// Clearance kept from walls, ledges and obstacles, rounded up to whole cells. [Limit: >= 0]
    float agentRadius = 0.5f;
    /// Headroom needed above walkable ground. [Limit: > 0]
    float agentHeight = 2.0f;
    /// Highest step walked up or down. [Limit: >= 0]
    float agentClimb = 0.4f;
    /// Steepest walkable slope. [Limit: 0..90]
    float agentSlope = 45.0f;
    /// Horizontal size of a voxel; smaller is finer and slower. [Limit: > 0]
    float cellSize = 0.25f;
    /// Vertical size of a voxel. [Limit: > 0]
    float cellHeight = 0.1f;
    /// Walkable islands smaller than this many square units are dropped. [Limit: >= 0]
    float minRegionArea = 2.0f;
    /// Edge of the square tiles the surface is built in, rounded to whole cells; a rebuild builds
    /// again only the tiles whose geometry changed. [Limit: >= 8 cells]
    float tileSize = 16.0f;
    NavPartition partition = NavPartition::WATERSHED;

    /// What is wrong with these settings (the first value outside its limits); empty when nothing.
    std::string Check() const;
};

/// One solid box handed to the builder: `size` around `centre` in the space of `localToWorld`.
struct NavBuildSource
{
    Matrix4x4 localToWorld;
    Vector3 centre;
    Vector3 size = Vector3::One();
    NavArea area = NavArea::WALKABLE;
};

/// What one build made.
struct NavBuildReport
{
    bool built = false; ///< The surface has navigation data.
    int sources = 0;    ///< Shapes collected.
    int polygons = 0;   ///< Polygons of the navigation data.
    int tiles = 0;      ///< Tiles holding geometry.
    int tilesBuilt = 0; ///< Tiles built by this build; the others were unchanged since the last one.
    std::string error;  ///< Why nothing was built; empty when built.
};

/// An agent's navigation as its backend sees it.
struct NavAgentState
{
    bool onSurface = false;   ///< Placed on a built surface.
    bool pathPending = false; ///< A path is being computed.
    bool hasPath = false;     ///< Walking a path (not arrived, not reset).
    NavPathStatus pathStatus = NavPathStatus::INVALID;
    Vector3 destination; ///< The surface point nearest to the destination asked for.
    Vector3 pathEnd;     ///< Where the current path ends (the destination, or the end of a partial path).
    float remainingDistance = 0.0f; ///< Along the path to its end; at arrival, kept until the next request.
    Vector3 velocity;
};

} // namespace tl
