// Wood helpers at work on a level set up as `timberloop run` sets it up, on in-memory stores: eight
// stalls, each making its own helper from the shipped template, each helper fetching from a finder
// of its own that is kept at 12 loose logs, carrying them to its stall and serving its customers.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "engine/world/GameWorld.h"
#include "game/customers/IACustomer.h"
#include "game/helpers/AIHelper.h"
#include "game/player/Wood.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace tl::bench
{
namespace
{

constexpr int kHelperStalls = 8;
constexpr size_t kLooseLogsPerFinder = 12;

float StallX(int stall)
{
    return -28.0f + 8.0f * static_cast<float>(stall);
}

std::string HelperYardScene()
{
    std::string objects;
    for (int i = 0; i < kHelperStalls; ++i)
    {
        const std::string n = std::to_string(i);
        const std::string x = std::to_string(StallX(i));
        objects += R"(,
        {"id": "finder)" +
                   n + R"(", "name": "Finder )" + n + R"(", "components": [{"type": "WoodFinder"}]},
        {"id": "counter)" +
                   n + R"(", "template": "CashCounter", "transform": {"position": [)" + x + R"(, 0, 10]}},
        {"id": "stall)" +
                   n + R"(", "template": "CustomerStall", "name": "Stall )" + n +
                   R"(", "transform": {"position": [)" + x +
                   R"(, 0, 0]}, "components": [{"type": "CustomerStall", "fields": {
            "m_CashCounter": "@counter)" +
                   n + R"(", "m_HasHelperAvailable": true, "m_HelperTemplate": "template:WoodHelper",
            "m_AttachedWoodFinder": "@finder)" +
                   n + R"(", "m_CustomerRandomtTime": [0.5, 1]}}]})";
    }
    return R"({"objects": [
        {"id": "core", "template": "CoreServices"},
        {"id": "navigation", "name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
        {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"m_Size": [80, 1, 60]}},
            {"type": "NavMeshBox", "fields": {"m_Size": [80, 1, 60]}}]})" +
           objects + "]}";
}

/// The yard and a pool of logs to keep the finders stocked with.
struct HelperYard
{
    HelperYard()
    {
        GameWorldOptions setup;
        setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
        setup.loadStartScene = false;
        error = InstallGameWorld(world, setup);
        if (!error.empty())
            return;
        ContentLibrary& content = *world.GetSystem<ContentLibrary>();
        SceneLoadResult loaded = content.LoadSceneText(HelperYardScene(), "helper-yard.json");
        if (!loaded.errors.empty())
        {
            error = loaded.errors.front().ToString();
            return;
        }
        for (int i = 0; i < kHelperStalls; ++i)
        {
            GameObject* finder = world.Find("Finder " + std::to_string(i));
            if (finder == nullptr)
            {
                error = "no finder";
                return;
            }
            finders.push_back(finder->GetComponent<tg::WoodFinder>());
        }
        GameObject* log = content.GetTemplate("Log");
        if (log == nullptr)
        {
            error = "no log template";
            return;
        }
        logs.Create(*log->GetComponent<tg::Wood>(), 128, 32, nullptr, {0.0f, -50.0f, 0.0f});
    }

    /// Tops every finder up to its loose logs, each a few units in front of its stall.
    void Stock()
    {
        for (int i = 0; i < kHelperStalls; ++i)
            while (finders[static_cast<size_t>(i)]->m_AvailableItems.size() < kLooseLogsPerFinder)
            {
                tg::Wood* log = logs.Get();
                log->GetGameObject().SetActive(true);
                log->DeactivateRB();
                log->CanBePicked = true;
                log->GetTransform().SetPosition(
                    {StallX(i) + Random::Range(-3.0f, 3.0f), 0.2f, Random::Range(-20.0f, -8.0f)});
                finders[static_cast<size_t>(i)]->m_AvailableItems.emplace_back(log);
            }
    }

    World world;
    std::string error;
    std::vector<tg::WoodFinder*> finders;
    ObjectPool<tg::Wood> logs;
};

// Eight helpers gathering, walking and serving, among their stalls' customers: the frames once every
// helper has made a few rounds.
void BM_HelpersAtWorkFrame(benchmark::State& state)
{
    HelperYard yard;
    if (!yard.error.empty())
    {
        state.SkipWithError(yard.error.c_str());
        return;
    }
    for (int i = 0; i < 60 * 30; ++i)
    {
        yard.Stock();
        yard.world.Tick(1.0f / 60.0f);
    }
    const int helpers = static_cast<int>(yard.world.FindObjectsOfType<tg::AIHelper>().size());
    if (helpers != kHelperStalls)
    {
        state.SkipWithError("a stall made no helper");
        return;
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        yard.Stock();
        yard.world.Tick(1.0f / 60.0f);
    }
    ReportAllocations(state, AllocationCount() - before);
    state.counters["customers"] = static_cast<double>(yard.world.FindObjectsOfType<tg::IACustomer>().size());
    SetPerItem(state, helpers);
    state.counters["helpers"] = helpers;
}
BENCHMARK(BM_HelpersAtWorkFrame);

} // namespace
} // namespace tl::bench
