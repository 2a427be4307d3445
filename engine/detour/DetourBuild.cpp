#include "engine/detour/DetourBuild.h"

#include "platform/math/Vector2.h"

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

/// A box in world space: its centre and its three half-edges (the object's axes, scaled).
struct WorldBox
{
    Vector3 centre;
    std::array<Vector3, 3> axes;
    NavArea area;
};

WorldBox ToWorld(const NavBuildSource& source)
{
    WorldBox box;
    box.centre = source.localToWorld.MultiplyPoint3x4(source.centre);
    box.area = source.area;
    for (int axis = 0; axis < 3; ++axis)
    {
        Vector3 half;
        half[axis] = std::abs(source.size[axis]) * 0.5f;
        const Vector3 edge = source.localToWorld.MultiplyVector(half);
        // Each face moves in by a millimetre: a face lying on a voxel boundary would otherwise also
        // fill the voxel beyond it, and obstacles would grow by a cell on their far sides.
        const float length = edge.Magnitude();
        box.axes[static_cast<size_t>(axis)] =
            length > kFaceInset ? edge * (1.0f - kFaceInset / length) : Vector3::Zero();
    }
    return box;
}

std::array<Vector3, 8> CornersOf(const WorldBox& box)
{
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[static_cast<size_t>(i)] = box.centre + box.axes[0] * ((i & 1) != 0 ? 1.0f : -1.0f) +
                                          box.axes[1] * ((i & 2) != 0 ? 1.0f : -1.0f) +
                                          box.axes[2] * ((i & 4) != 0 ? 1.0f : -1.0f);
    return corners;
}

/// The axis of a box that stands upright (one axis vertical, the other two level); -1 for a tilted box.
int UprightAxis(const WorldBox& box)
{
    constexpr float kLevel = 1e-4f;
    auto level = [](const Vector3& v) { return std::abs(v.y) <= kLevel * v.Magnitude(); };
    auto vertical = [](const Vector3& v) { return std::abs(v.x) + std::abs(v.z) <= kLevel * v.Magnitude(); };
    for (int up = 0; up < 3; ++up)
        if (vertical(box.axes[static_cast<size_t>(up)]) &&
            level(box.axes[static_cast<size_t>((up + 1) % 3)]) &&
            level(box.axes[static_cast<size_t>((up + 2) % 3)]))
            return up;
    return -1;
}

// An upright box fills whole columns from its bottom to its top: one span for every voxel column
// its footprint overlaps, far cheaper than rasterising its faces, and the same voxels.
void FillColumns(rcContext& ctx, rcHeightfield& solid, const WorldBox& box, int up, unsigned char area,
                 int mergeThr)
{
    const Vector3 u = box.axes[static_cast<size_t>((up + 1) % 3)];
    const Vector3 w = box.axes[static_cast<size_t>((up + 2) % 3)];
    const float halfHeight = std::abs(box.axes[static_cast<size_t>(up)].y);
    const float reachX = std::abs(u.x) + std::abs(w.x);
    const float reachZ = std::abs(u.z) + std::abs(w.z);
    const float cs = solid.cs;
    const int x0 = std::max(0, static_cast<int>(std::floor((box.centre.x - reachX - solid.bmin[0]) / cs)));
    const int x1 =
        std::min(solid.width - 1, static_cast<int>(std::floor((box.centre.x + reachX - solid.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((box.centre.z - reachZ - solid.bmin[2]) / cs)));
    const int z1 = std::min(solid.height - 1,
                            static_cast<int>(std::floor((box.centre.z + reachZ - solid.bmin[2]) / cs)));
    const float inverseCh = 1.0f / solid.ch;
    const int smin =
        std::clamp(static_cast<int>(std::floor((box.centre.y - halfHeight - solid.bmin[1]) * inverseCh)), 0,
                   RC_SPAN_MAX_HEIGHT);
    const int smax =
        std::clamp(static_cast<int>(std::ceil((box.centre.y + halfHeight - solid.bmin[1]) * inverseCh)),
                   smin + 1, RC_SPAN_MAX_HEIGHT);
    // Separating axes of a cell and a turned footprint: the footprint's own two edge normals.
    const Vector2 normals[2] = {{-u.z, u.x}, {-w.z, w.x}};
    float footprint[2];
    for (int k = 0; k < 2; ++k)
        footprint[k] = std::abs(normals[k].x * u.x + normals[k].y * u.z) +
                       std::abs(normals[k].x * w.x + normals[k].y * w.z);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            const float cx = solid.bmin[0] + (static_cast<float>(x) + 0.5f) * cs - box.centre.x;
            const float cz = solid.bmin[2] + (static_cast<float>(z) + 0.5f) * cs - box.centre.z;
            bool overlaps = true;
            for (int k = 0; k < 2 && overlaps; ++k)
            {
                const float cell = (std::abs(normals[k].x) + std::abs(normals[k].y)) * cs * 0.5f;
                overlaps = std::abs(normals[k].x * cx + normals[k].y * cz) < footprint[k] + cell;
            }
            if (overlaps)
                rcAddSpan(&ctx, solid, x, z, static_cast<unsigned short>(smin),
                          static_cast<unsigned short>(smax), area, mergeThr);
        }
}

// Twelve triangles per box, each wound so that its normal points out of the box: Recast reads the
// slope of a triangle from its winding, and a mirrored (negatively scaled) box must still face out.
void AddTriangles(rcContext& ctx, TriangleSoup& soup, const WorldBox& box, float walkableSlope)
{
    const std::array<Vector3, 8> corners = CornersOf(box);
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
            const bool outward = Vector3::Dot(normal, (a + b + c) * (1.0f / 3.0f) - box.centre) >= 0.0f;
            if (outward)
                soup.tris.insert(soup.tris.end(), {base + tri[0], base + tri[1], base + tri[2]});
            else
                soup.tris.insert(soup.tris.end(), {base + tri[0], base + tri[2], base + tri[1]});
        }
    const size_t added = soup.tris.size() / 3 - firstTri;
    soup.areas.resize(soup.areas.size() + added, RC_NULL_AREA);
    if (box.area == NavArea::WALKABLE)
        rcMarkWalkableTriangles(&ctx, walkableSlope, soup.verts.data(),
                                static_cast<int>(soup.verts.size() / 3), soup.tris.data() + firstTri * 3,
                                static_cast<int>(added), soup.areas.data() + firstTri);
}

/// Everything a tile is built from, hashed: the settings, its place and its boxes (in any order).
uint64_t TileKey(const NavBuildSettings& settings, int tx, int tz, const std::vector<const WorldBox*>& boxes)
{
    auto mix = [](uint64_t h, const void* bytes, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return h;
    };
    std::vector<uint64_t> parts;
    parts.reserve(boxes.size());
    for (const WorldBox* box : boxes)
    {
        uint64_t h = 14695981039346656037ull;
        h = mix(h, &box->centre, sizeof(box->centre));
        h = mix(h, box->axes.data(), sizeof(box->axes));
        h = mix(h, &box->area, sizeof(box->area));
        parts.push_back(h);
    }
    std::sort(parts.begin(), parts.end());
    const float values[] = {settings.agentRadius,   settings.agentHeight, settings.agentClimb,
                            settings.agentSlope,    settings.cellSize,    settings.cellHeight,
                            settings.minRegionArea, settings.tileSize};
    const int partition = static_cast<int>(settings.partition);
    uint64_t key = 14695981039346656037ull;
    key = mix(key, values, sizeof(values));
    key = mix(key, &partition, sizeof(partition));
    key = mix(key, &tx, sizeof(tx));
    key = mix(key, &tz, sizeof(tz));
    return mix(key, parts.data(), parts.size() * sizeof(uint64_t));
}

struct TileJob
{
    int tx = 0;
    int tz = 0;
    float bmin[3];
    float bmax[3];
    std::vector<const WorldBox*> boxes;
};

/// Recast's settings for one tile: the build settings in voxels, the tile's bounds with a border.
rcConfig TileConfig(const NavBuildSettings& settings, const TileJob& job)
{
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
    // Voxels around the tile, so that its clearance and regions see the geometry next to it.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.tileSize = static_cast<int>(std::round((job.bmax[0] - job.bmin[0]) / cfg.cs));
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    rcVcopy(cfg.bmin, job.bmin);
    rcVcopy(cfg.bmax, job.bmax);
    cfg.bmin[0] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] += static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] += static_cast<float>(cfg.borderSize) * cfg.cs;
    // Recast rounds every span top up to the next voxel. With the grid's floor just under a multiple
    // of the cell height, a top at such a multiple (y = 0, 0.5...) lands on it, not a voxel higher;
    // and tiles next to each other agree on their heights.
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 0.99f) * cfg.ch;
    cfg.bmax[1] += settings.agentHeight;
    return cfg;
}

/// Voxelises the tile's boxes into `solid` and drops the spans an agent cannot stand on.
bool RasteriseBoxes(rcContext& ctx, const rcConfig& cfg, const NavBuildSettings& settings, const TileJob& job,
                    rcHeightfield& solid)
{
    // A level top is walkable exactly when the slope limit lets any slope through.
    const bool levelWalkable = std::cos(settings.agentSlope / 180.0f * 3.14159265f) < 1.0f;
    TriangleSoup soup;
    for (const WorldBox* box : job.boxes)
    {
        const int up = UprightAxis(*box);
        if (up >= 0)
            FillColumns(ctx, solid, *box, up,
                        box->area == NavArea::WALKABLE && levelWalkable ? RC_WALKABLE_AREA : RC_NULL_AREA,
                        cfg.walkableClimb);
        else
            AddTriangles(ctx, soup, *box, settings.agentSlope);
    }
    if (!soup.tris.empty() &&
        !rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3),
                              soup.tris.data(), soup.areas.data(), static_cast<int>(soup.tris.size() / 3),
                              solid, cfg.walkableClimb))
        return false;
    // No ledge filter: the erosion below already keeps the agent radius from every ledge, and the
    // filter would take one more voxel off each edge of the ground.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, solid);
    return true;
}

bool BuildRegions(rcContext& ctx, const rcConfig& cfg, const NavBuildSettings& settings,
                  rcCompactHeightfield& compact)
{
    if (settings.partition == NavPartition::MONOTONE)
        return rcBuildRegionsMonotone(&ctx, compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    return rcBuildDistanceField(&ctx, compact) &&
           rcBuildRegions(&ctx, compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
}

/// Detour's data of one tile from its polygons and their surface heights.
bool CreateTileData(const NavBuildSettings& settings, const TileJob& job, const rcConfig& cfg,
                    const rcPolyMesh& polys, const rcPolyMeshDetail& detail, TileCache::Tile& tile)
{
    dtNavMeshCreateParams params{};
    params.verts = polys.verts;
    params.vertCount = polys.nverts;
    params.polys = polys.polys;
    params.polyAreas = polys.areas;
    params.polyFlags = polys.flags;
    params.polyCount = polys.npolys;
    params.nvp = polys.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    params.tileX = job.tx;
    params.tileY = job.tz;
    rcVcopy(params.bmin, polys.bmin);
    rcVcopy(params.bmax, polys.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return false;
    tile.data.assign(data, data + dataSize);
    dtFree(data);
    tile.polygons = polys.npolys;
    return true;
}

/// Builds one tile; its data is empty when nothing in it is walkable. False, with `error`, on failure.
bool BuildTile(const NavBuildSettings& settings, const TileJob& job, TileCache::Tile& tile,
               std::string& error)
{
    BuildContext ctx;
    const rcConfig cfg = TileConfig(settings, job);
    auto fail = [&](const char* step)
    {
        error = std::string(step) + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
        return false;
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("voxel grid");
    if (!RasteriseBoxes(ctx, cfg, settings, job, *solid))
        return fail("rasterising");

    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("compact voxels");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return fail("agent clearance");
    if (!BuildRegions(ctx, cfg, settings, *compact))
        return fail("regions");

    ContoursPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    if (contours->nconts == 0)
        return true;
    PolyMeshPtr polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return fail("polygons");
    if (polys->npolys == 0)
        return true;
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("surface heights");
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    if (!CreateTileData(settings, job, cfg, *polys, *detail, tile))
        return fail("tile data (too many vertices in one tile?)");
    return true;
}

unsigned int NextPowerOfTwo(unsigned int v)
{
    unsigned int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

unsigned int Log2(unsigned int v)
{
    unsigned int bits = 0;
    while ((1u << (bits + 1)) <= v)
        ++bits;
    return bits;
}

using TileJobs = std::map<std::pair<int, int>, TileJob>;

/// The tiles of the fixed world grid that each box reaches, with a border for the agent's clearance.
TileJobs PlanTiles(const NavBuildSettings& settings, const std::vector<WorldBox>& boxes, float tileWidth)
{
    const float border = (std::ceil(settings.agentRadius / settings.cellSize) + 3.0f) * settings.cellSize;
    TileJobs jobs;
    for (const WorldBox& box : boxes)
    {
        Vector3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max());
        Vector3 hi = lo * -1.0f;
        for (const Vector3& c : CornersOf(box))
        {
            lo = Vector3::Min(lo, c);
            hi = Vector3::Max(hi, c);
        }
        const int tx0 = static_cast<int>(std::floor((lo.x - border) / tileWidth));
        const int tx1 = static_cast<int>(std::floor((hi.x + border) / tileWidth));
        const int tz0 = static_cast<int>(std::floor((lo.z - border) / tileWidth));
        const int tz1 = static_cast<int>(std::floor((hi.z + border) / tileWidth));
        for (int tz = tz0; tz <= tz1; ++tz)
            for (int tx = tx0; tx <= tx1; ++tx)
            {
                TileJob& job = jobs[{tx, tz}];
                if (job.boxes.empty())
                {
                    job.tx = tx;
                    job.tz = tz;
                    job.bmin[0] = static_cast<float>(tx) * tileWidth;
                    job.bmin[1] = lo.y;
                    job.bmin[2] = static_cast<float>(tz) * tileWidth;
                    job.bmax[0] = job.bmin[0] + tileWidth;
                    job.bmax[1] = hi.y;
                    job.bmax[2] = job.bmin[2] + tileWidth;
                }
                job.bmin[1] = std::min(job.bmin[1], lo.y);
                job.bmax[1] = std::max(job.bmax[1], hi.y);
                job.boxes.push_back(&box);
            }
    }
    return jobs;
}

/// What the navigation data needs to know of the walkable tiles: where their grid starts and how
/// many polygon references they take.
struct WalkableTiles
{
    int minX = std::numeric_limits<int>::max();
    int minZ = std::numeric_limits<int>::max();
    int maxPolygons = 1;
    int count = 0;
};

/// Builds the tiles whose geometry changed and takes the others from `cache`, which is left holding
/// this build's tiles (or nothing, on failure). False with `result.error` set on failure.
bool BuildTiles(const NavBuildSettings& settings, const TileJobs& jobs, TileCache& cache,
                BuiltNavMesh& result, WalkableTiles& walkable)
{
    TileCache next;
    for (const auto& [place, job] : jobs)
    {
        const uint64_t key = TileKey(settings, job.tx, job.tz, job.boxes);
        auto cached = cache.tiles.find(place);
        TileCache::Tile tile;
        if (cached != cache.tiles.end() && cached->second.key == key)
        {
            tile = std::move(cached->second);
        }
        else
        {
            tile.key = key;
            std::string error;
            if (!BuildTile(settings, job, tile, error))
            {
                cache.tiles.clear();
                result.error =
                    "tile (" + std::to_string(job.tx) + ", " + std::to_string(job.tz) + "): " + error;
                return false;
            }
            ++result.tilesBuilt;
        }
        ++result.tiles;
        if (!tile.data.empty())
        {
            walkable.minX = std::min(walkable.minX, job.tx);
            walkable.minZ = std::min(walkable.minZ, job.tz);
            walkable.maxPolygons = std::max(walkable.maxPolygons, tile.polygons);
            result.polygons += tile.polygons;
            ++walkable.count;
        }
        next.tiles[place] = std::move(tile);
    }
    cache = std::move(next);
    return true;
}

/// One Detour mesh holding a copy of every walkable tile of `cache`. Null with `error` set on failure.
NavMeshPtr AssembleNavMesh(const TileCache& cache, const WalkableTiles& walkable, float tileWidth,
                           std::string& error)
{
    // Polygon references share 22 bits between the tile and the polygon within it.
    const unsigned int tileBits = Log2(NextPowerOfTwo(static_cast<unsigned int>(walkable.count)));
    const unsigned int polyBits = Log2(NextPowerOfTwo(static_cast<unsigned int>(walkable.maxPolygons)));
    if (tileBits + polyBits > 22)
    {
        error = "too many tiles and polygons for one surface";
        return nullptr;
    }
    dtNavMeshParams params{};
    params.orig[0] = static_cast<float>(walkable.minX) * tileWidth;
    params.orig[2] = static_cast<float>(walkable.minZ) * tileWidth;
    params.tileWidth = tileWidth;
    params.tileHeight = tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params)))
    {
        error = "navigation data";
        return nullptr;
    }
    for (const auto& [place, tile] : cache.tiles)
    {
        if (tile.data.empty())
            continue;
        // The mesh owns a copy, placed in its own grid, which starts at the lowest tile.
        const int size = static_cast<int>(tile.data.size());
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
        std::copy(tile.data.begin(), tile.data.end(), data);
        auto* header = reinterpret_cast<dtMeshHeader*>(data);
        header->x = place.first - walkable.minX;
        header->y = place.second - walkable.minZ;
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
        {
            dtFree(data);
            error = "navigation data";
            return nullptr;
        }
    }
    return mesh;
}

} // namespace

BuiltNavMesh BuildNavMeshData(const NavBuildSettings& settings, std::span<const NavBuildSource> sources,
                              TileCache& cache)
{
    BuiltNavMesh result;
    std::vector<WorldBox> boxes;
    boxes.reserve(sources.size());
    for (const NavBuildSource& source : sources)
        boxes.push_back(ToWorld(source));
    if (boxes.empty())
    {
        cache.tiles.clear();
        result.error = "no build geometry";
        return result;
    }

    // The tile grid is fixed in the world, so that new land does not move the tiles that were there.
    const int tileCells = std::max(8, static_cast<int>(std::round(settings.tileSize / settings.cellSize)));
    const float tileWidth = static_cast<float>(tileCells) * settings.cellSize;
    WalkableTiles walkable;
    if (!BuildTiles(settings, PlanTiles(settings, boxes, tileWidth), cache, result, walkable))
        return result;
    if (walkable.count == 0)
    {
        result.error = "nothing walkable";
        return result;
    }
    result.mesh = AssembleNavMesh(cache, walkable, tileWidth, result.error);
    return result;
}

} // namespace tl::detour
