// The autopilot playing the shipped first level, each level as a returning player, and the whole
// cycle of levels from a fresh start, as `timberloop run --autopilot` plays them, on in-memory
// stores: how many times faster than real time one core plays the game.

#include "app/autopilot/Autopilot.h"
#include "engine/world/GameWorld.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelScenes.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace tl::bench
{
namespace
{

constexpr float kAutopilotFrame = 1.0f / 60.0f;

/// One fresh game on the shipped content, played by the autopilot (seed 1) until `done` says so: adds
/// its game time to `played` and the wall time the play took to `spent`; false (the benchmark
/// skipped) when the world cannot be set up. `level` above 0: a returning player in that level
/// scene, with coins to spend.
template <class Done>
bool PlayUntil(benchmark::State& state, double& played, double& spent, Done done, int level = 0)
{
    World world;
    GameWorldOptions setup;
    setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
    if (const std::string why = InstallGameWorld(world, setup); !why.empty())
    {
        state.SkipWithError(why.c_str());
        return false;
    }
    if (level > 0)
    {
        Prefs().SetInt(tg::ACTIVE_SCENE_KEY, level);
        Prefs().SetInt(std::string(tg::GameManager::kLevelNumberKey), level);
        Prefs().SetInt(std::string(tg::CurrencyManager::KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT) + "COINS",
                       5000);
    }
    autopilot::Autopilot pilot(world, 1);
    const auto start = std::chrono::steady_clock::now();
    while (!done(pilot, world))
    {
        pilot.BeforeFrame();
        world.Tick(kAutopilotFrame);
        pilot.AfterFrame();
    }
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (level > 0)
    {
        const std::string scene = "Level" + std::to_string(level);
        bool entered = false;
        for (const autopilot::LevelRecord& record : pilot.GetTally().Levels())
            entered = entered || record.scene == scene;
        if (!entered)
        {
            state.SkipWithError((scene + " was never entered").c_str());
            return false;
        }
    }
    played += world.GetClock().GameTime();
    benchmark::DoNotOptimize(pilot.GetTally().Current().coinsEarned);
    return true;
}

void BM_AutopilotFirstLevel(benchmark::State& state)
{
    const double gameSeconds = static_cast<double>(state.range(0));
    double played = 0.0;
    double spent = 0.0;
    for (auto _ : state)
        if (!PlayUntil(state, played, spent, [gameSeconds](const autopilot::Autopilot&, const World& world)
                       { return world.GetClock().GameTime() >= gameSeconds - 0.5 * kAutopilotFrame; }))
            return;
    state.counters["x_real_time"] = spent > 0.0 ? played / spent : 0.0;
    state.counters["game_s"] = gameSeconds;
}
BENCHMARK(BM_AutopilotFirstLevel)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(2);

// Five game minutes of each level scene (the argument), entered as a returning player with 5000
// coins: every level's frame, not only the first's.
void BM_AutopilotLevel(benchmark::State& state)
{
    constexpr double kGameSeconds = 300.0;
    const int level = static_cast<int>(state.range(0));
    double played = 0.0;
    double spent = 0.0;
    for (auto _ : state)
        if (!PlayUntil(
                state, played, spent, [](const autopilot::Autopilot&, const World& world)
                { return world.GetClock().GameTime() >= kGameSeconds - 0.5 * kAutopilotFrame; }, level))
            return;
    state.counters["x_real_time"] = spent > 0.0 ? played / spent : 0.0;
}
BENCHMARK(BM_AutopilotLevel)->DenseRange(1, tg::LevelSceneCount)->Unit(benchmark::kMillisecond)->Iterations(1);

// Levels 1-5 and back into scene 1 (at most 8 game hours): the game time of a cycle, its levels and
// the speed over all of it, scene loads included.
void BM_AutopilotCycle(benchmark::State& state)
{
    constexpr double kMostSeconds = 8.0 * 3600.0;
    double played = 0.0;
    double spent = 0.0;
    int completed = 0;
    for (auto _ : state)
        if (!PlayUntil(state, played, spent,
                       [&completed](const autopilot::Autopilot& pilot, const World& world)
                       {
                           completed = pilot.GetTally().LevelsCompleted();
                           return pilot.GetTally().CycleDone() || world.GetClock().GameTime() >= kMostSeconds;
                       }))
            return;
    const double speed = spent > 0.0 ? played / spent : 0.0;
    state.counters["x_real_time"] = speed;
    state.counters["game_s"] = played / static_cast<double>(state.iterations());
    state.counters["levels_completed"] = completed;
    std::printf("the whole cycle: %d levels completed, %.0f s of game time in %.1f s on one core: %.0fx real time\n",
                completed, played, spent, speed);
}
BENCHMARK(BM_AutopilotCycle)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace tl::bench
