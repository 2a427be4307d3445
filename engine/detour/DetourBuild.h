#pragma once

#include "platform/nav/NavTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class dtNavMesh;

namespace tl::detour
{

struct NavMeshDeleter
{
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

/// The tiles of the last build of one surface, by their place in the world's tile grid: a tile whose
/// geometry and settings are unchanged is taken from here instead of being built again.
struct TileCache
{
    struct Tile
    {
        uint64_t key = 0;                ///< Of the geometry and settings it was built from.
        std::vector<unsigned char> data; ///< Detour tile data; empty for a tile with nothing walkable.
        int polygons = 0;
    };
    std::map<std::pair<int, int>, Tile> tiles;
};

/// Navigation data built from geometry, or why there is none.
struct BuiltNavMesh
{
    NavMeshPtr mesh;
    int polygons = 0;
    int tiles = 0;      ///< Tiles of the grid that hold geometry.
    int tilesBuilt = 0; ///< Of those, built now (the others came from the cache).
    std::string error;  ///< Empty when `mesh` is set.
};

/// Voxelises `sources` with `settings` (checked by the caller), tile by tile, and turns the walkable
/// voxels into Detour navigation data. Unchanged tiles come from `cache`, which is left holding the
/// tiles of this build.
BuiltNavMesh BuildNavMeshData(const NavBuildSettings& settings, std::span<const NavBuildSource> sources,
                              TileCache& cache);

} // namespace tl::detour
