// Navigation costs: rebuilding the surface of a whole level, and moving a crowd of agents.

#include "engine/detour/DetourNavigation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBox.h"
#include "platform/nav/NavMeshSurface.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace tl::bench
{
namespace
{

GameObject& AddBox(World& world, Vector3 centre, Vector3 size, NavArea area)
{
    GameObject& object = world.CreateGameObject("box");
    object.GetTransform().SetPosition(centre);
    NavMeshBox& box = object.AddComponent<NavMeshBox>();
    box.SetSize(size);
    box.SetArea(area);
    return object;
}

// A 100 × 100 m level as the map is made: 10 × 10 ground blocks of 10 m, a few raised, and 150
// obstacles (trees, machines, stalls, counters) of 0.5 to 4 m standing on them. Returns the block
// at (3, 4), which the rebuild benchmark buys and sells again.
GameObject& BuildLevel(World& world)
{
    RandomSource random(7);
    GameObject* block = nullptr;
    for (int bx = 0; bx < 10; ++bx)
        for (int bz = 0; bz < 10; ++bz)
        {
            const float top = (bx + bz) % 7 == 0 ? 0.3f : 0.0f;
            GameObject& ground = AddBox(
                world,
                {static_cast<float>(bx) * 10.0f - 45.0f, top - 0.5f, static_cast<float>(bz) * 10.0f - 45.0f},
                {10, 1, 10}, NavArea::WALKABLE);
            if (bx == 3 && bz == 4)
                block = &ground;
        }
    for (int i = 0; i < 150; ++i)
    {
        const Vector3 size(random.Range(0.5f, 4.0f), random.Range(1.0f, 3.0f), random.Range(0.5f, 4.0f));
        AddBox(world, {random.Range(-48.0f, 48.0f), size.y * 0.5f, random.Range(-48.0f, 48.0f)}, size,
               NavArea::NOT_WALKABLE);
    }
    return *block;
}

NavMeshSurface& AddSurface(World& world, NavPartition partition)
{
    NavMeshSurface& surface = world.CreateGameObject("surface").AddComponent<NavMeshSurface>();
    surface.SetBuildOnStart(false);
    NavBuildSettings settings = surface.GetBuildSettings();
    settings.partition = partition;
    surface.SetBuildSettings(settings);
    return surface;
}

void Report(benchmark::State& state, const NavMeshSurface& surface)
{
    state.counters["polygons"] = static_cast<double>(surface.PolygonCount());
    state.counters["tiles_built"] = static_cast<double>(surface.GetLastBuild().tilesBuilt);
    state.counters["tiles"] = static_cast<double>(surface.GetLastBuild().tiles);
    state.SetLabel(state.range(0) == 0 ? "watershed" : "monotone");
}

// Every tile built: the first build of a level, at scene start.
void BM_NavFirstBuild100x100(benchmark::State& state)
{
    World world;
    InstallDetourNavigation(world);
    BuildLevel(world);
    NavMeshSurface* surface = nullptr;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (surface != nullptr)
            surface->SetEnabled(false);
        surface = &AddSurface(world, static_cast<NavPartition>(state.range(0))); // no tiles of its own yet
        state.ResumeTiming();
        surface->BuildNavMesh();
    }
    Report(state, *surface);
}
BENCHMARK(BM_NavFirstBuild100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The map clears the surface and builds it again after a 10 × 10 m block is bought (or, on the
// next iteration, hidden again): the tiles it touches are built again.
void BM_NavRebuildAfterNewBlock100x100(benchmark::State& state)
{
    World world;
    InstallDetourNavigation(world);
    GameObject& block = BuildLevel(world);
    NavMeshSurface& surface = AddSurface(world, static_cast<NavPartition>(state.range(0)));
    surface.BuildNavMesh();
    for (auto _ : state)
    {
        block.SetActive(!block.ActiveSelf());
        surface.RemoveData();
        surface.BuildNavMesh();
    }
    Report(state, surface);
}
BENCHMARK(BM_NavRebuildAfterNewBlock100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Cleared and built again with nothing changed.
void BM_NavRebuildUnchanged100x100(benchmark::State& state)
{
    World world;
    InstallDetourNavigation(world);
    BuildLevel(world);
    NavMeshSurface& surface = AddSurface(world, static_cast<NavPartition>(state.range(0)));
    surface.BuildNavMesh();
    for (auto _ : state)
    {
        surface.RemoveData();
        surface.BuildNavMesh();
    }
    Report(state, surface);
}
BENCHMARK(BM_NavRebuildUnchanged100x100)->Arg(0)->Unit(benchmark::kMillisecond);

// Customers and helpers walking between random points of the level; an agent that arrives is sent
// on at once, so all of them walk in every frame.
void BM_FrameWithWalkingAgents(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    InstallDetourNavigation(world);
    BuildLevel(world);
    AddSurface(world, NavPartition::WATERSHED).BuildNavMesh();
    RandomSource random(11);
    auto somewhere = [&random]
    { return Vector3(random.Range(-45.0f, 45.0f), 0.0f, random.Range(-45.0f, 45.0f)); };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i)
    {
        GameObject& object = world.CreateGameObject("agent");
        object.GetTransform().SetPosition(somewhere());
        agents.push_back(&object.AddComponent<NavMeshAgent>());
        agents.back()->SetDestination(somewhere());
    }
    world.Tick(1.0f / 60.0f);
    for (auto _ : state)
    {
        world.Tick(1.0f / 60.0f);
        for (NavMeshAgent* agent : agents)
            if (!agent->HasPath() && !agent->IsPathPending())
                agent->SetDestination(somewhere());
    }
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithWalkingAgents)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tl::bench
