#pragma once

#include "platform/nav/NavTypes.h"

#include <memory>
#include <span>
#include <string>

class dtNavMesh;

namespace tl::detour
{

struct NavMeshDeleter
{
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

/// Navigation data built from geometry, or why there is none.
struct BuiltNavMesh
{
    NavMeshPtr mesh;
    int polygons = 0;
    std::string error; ///< Empty when `mesh` is set.
};

/// Voxelises `sources` with `settings` (checked by the caller) and turns the walkable voxels into
/// one tile of Detour navigation data.
BuiltNavMesh BuildNavMeshData(const NavBuildSettings& settings, std::span<const NavBuildSource> sources);

} // namespace tl::detour
