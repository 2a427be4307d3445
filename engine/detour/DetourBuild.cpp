#include "engine/detour/DetourBuild.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace tl::detour
{

void NavMeshDeleter::operator()(dtNavMesh* mesh) const
{
    dtFreeNavMesh(mesh);
}

namespace
{

/// The flag every walkable polygon carries: Detour's default query filter passes only flagged ones.
constexpr unsigned short kWalkFlag = 1;
constexpr float kFaceInset = 0.001f;

/// Keeps Recast's last error for the build report.
class BuildContext : public rcContext
{
public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override
    {
        if (category == RC_LOG_ERROR)
            lastError.assign(msg, static_cast<size_t>(len));
    }
};

template <class T, void (*Free)(T*)>
struct RecastDeleter
{
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

struct TriangleSoup
{
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

// Twelve triangles per box, each wound so that its normal points out of the box: Recast reads the
// slope of a triangle from its winding, and a mirrored (negatively scaled) box must still face out.
void AddBox(rcContext& ctx, TriangleSoup& soup, const NavBuildSource& source, float walkableSlope)
{
    // Each face moves in by a millimetre: a face lying on a voxel boundary would otherwise also fill
    // the voxel beyond it, and obstacles would grow by a cell on their far sides.
    Vector3 half;
    for (int axis = 0; axis < 3; ++axis)
    {
        Vector3 unit;
        unit[axis] = 1.0f;
        const float extent = std::abs(source.size[axis]) * 0.5f;
        const float worldExtent = source.localToWorld.MultiplyVector(unit).Magnitude() * extent;
        half[axis] = worldExtent > kFaceInset ? extent * (1.0f - kFaceInset / worldExtent) : 0.0f;
    }
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3 local(source.centre.x + ((i & 1) != 0 ? half.x : -half.x),
                            source.centre.y + ((i & 2) != 0 ? half.y : -half.y),
                            source.centre.z + ((i & 4) != 0 ? half.z : -half.z));
        corners[static_cast<size_t>(i)] = source.localToWorld.MultiplyPoint3x4(local);
    }
    const Vector3 middle = source.localToWorld.MultiplyPoint3x4(source.centre);
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const Vector3& c : corners)
        soup.verts.insert(soup.verts.end(), {c.x, c.y, c.z});
    const size_t firstTri = soup.tris.size() / 3;
    for (const auto& face : kFaces)
        for (const auto& tri :
             {std::array<int, 3>{face[0], face[1], face[2]}, std::array<int, 3>{face[0], face[2], face[3]}})
        {
            const Vector3& a = corners[static_cast<size_t>(tri[0])];
            const Vector3& b = corners[static_cast<size_t>(tri[1])];
            const Vector3& c = corners[static_cast<size_t>(tri[2])];
            const Vector3 normal = Vector3::Cross(b - a, c - a);
            const bool outward = Vector3::Dot(normal, (a + b + c) * (1.0f / 3.0f) - middle) >= 0.0f;
            if (outward)
                soup.tris.insert(soup.tris.end(), {base + tri[0], base + tri[1], base + tri[2]});
            else
                soup.tris.insert(soup.tris.end(), {base + tri[0], base + tri[2], base + tri[1]});
        }
    const size_t added = soup.tris.size() / 3 - firstTri;
    soup.areas.resize(soup.areas.size() + added, RC_NULL_AREA);
    if (source.area == NavArea::WALKABLE)
        rcMarkWalkableTriangles(&ctx, walkableSlope, soup.verts.data(),
                                static_cast<int>(soup.verts.size() / 3), soup.tris.data() + firstTri * 3,
                                static_cast<int>(added), soup.areas.data() + firstTri);
}

} // namespace

BuiltNavMesh BuildNavMeshData(const NavBuildSettings& settings, std::span<const NavBuildSource> sources)
{
    BuiltNavMesh result;
    BuildContext ctx;
    TriangleSoup soup;
    for (const NavBuildSource& source : sources)
        AddBox(ctx, soup, source, settings.agentSlope);
    if (soup.tris.empty())
    {
        result.error = "no build geometry";
        return result;
    }

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentSlope;
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(16.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const int vertCount = static_cast<int>(soup.verts.size() / 3);
    const int triCount = static_cast<int>(soup.tris.size() / 3);
    rcCalcBounds(soup.verts.data(), vertCount, cfg.bmin, cfg.bmax);
    // Recast rounds every span top up to the next voxel. With the grid's floor just under a multiple
    // of the cell height, a top at such a multiple (y = 0, 0.5...) lands on it, not a voxel higher.
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 0.99f) * cfg.ch;
    cfg.bmax[1] += settings.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    auto fail = [&](const char* step)
    {
        result.error = std::string(step) + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
        return std::move(result);
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("voxel grid");
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), vertCount, soup.tris.data(), soup.areas.data(),
                              triCount, *solid, cfg.walkableClimb))
        return fail("rasterising");
    // No ledge filter: the erosion below already keeps the agent radius from every ledge, and the
    // filter would take one more voxel off each edge of the ground.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("compact voxels");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return fail("agent clearance");

    bool regions = false;
    switch (settings.partition)
    {
    case NavPartition::WATERSHED:
        regions = rcBuildDistanceField(&ctx, *compact) &&
                  rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        break;
    case NavPartition::MONOTONE:
        regions = rcBuildRegionsMonotone(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        break;
    case NavPartition::LAYERS:
        regions = rcBuildLayerRegions(&ctx, *compact, 0, cfg.minRegionArea);
        break;
    }
    if (!regions)
        return fail("regions");

    ContoursPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    PolyMeshPtr polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return fail("polygons");
    if (polys->npolys == 0)
    {
        result.error = "nothing walkable";
        return result;
    }
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("surface heights");
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
    {
        result.error = "navigation data (too many vertices for one tile?)";
        return result;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA)))
    {
        dtFree(data);
        result.error = "navigation data";
        return result;
    }
    result.mesh = std::move(mesh);
    result.polygons = polys->npolys;
    return result;
}

} // namespace tl::detour
