// One frame of the game in a window: the busiest level (Level 1: ground, player, logs, coin counter)
// simulated and drawn under Mesa's software rasteriser (llvmpipe) on a virtual X server, the way a
// build machine without a graphics card runs it. `render_ms` is the window's own share of the frame.

#include "app/Commands.h"
#include "engine/world/GameWorld.h"
#include "engine/viewer/GameWindow.h"
#include "engine/viewer/XvfbServer.h"
#include "platform/core/World.h"
#include "platform/media/MediaSystem.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace tl::bench
{
namespace
{

constexpr int kLevelOne = 1;

void BM_RenderedFrameOfLevelOne(benchmark::State& state)
{
    std::string error;
    std::unique_ptr<XvfbServer> server = XvfbServer::Start(error);
    if (!server)
    {
        state.SkipWithError(("no X server for the window: " + error).c_str());
        return;
    }
    test::ScratchFolder data;
    World world;
    GameWorldOptions setup;
    setup.dataFolder = data.Path();
    setup.contentFolder = app::DefaultContentFolder();
    setup.durableWrites = false;
    if (error = InstallGameWorld(world, setup); !error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    world.LoadScene(kLevelOne);
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    options.showOverlay = state.range(0) != 0;
    GameWindow* window = GameWindow::Open(world, options, error);
    if (window == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i)
    {
        window->PumpEvents();
        world.Tick(1.0f / 60.0f);
    }
    double render = 0.0;
    for (auto _ : state)
    {
        window->PumpEvents();
        world.Tick(1.0f / 60.0f);
        render += window->RenderSeconds();
    }
    state.counters["render_ms"] =
        benchmark::Counter(render * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["pixels"] = static_cast<double>(MediaSystem::Of(world).ScreenWidth()) *
                               static_cast<double>(MediaSystem::Of(world).ScreenHeight());
    state.SetLabel(state.range(0) != 0 ? "540x960, overlay open" : "540x960");
}
BENCHMARK(BM_RenderedFrameOfLevelOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tl::bench
