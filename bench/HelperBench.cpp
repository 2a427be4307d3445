// Helpers at work on a level set up as `timberloop run` sets it up, on in-memory stores: stalls each
// making their own helper from the shipped template, each helper fetching from a finder of its own
// that is kept at 12 loose logs. Wood helpers carry them to their stall; convertor helpers drop them
// into their stall's convertor and carry its stars to the stall.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "engine/world/GameWorld.h"
#include "game/customers/IACustomer.h"
#include "game/helpers/AIHelper.h"
#include "game/helpers/AIHelperConvertor.h"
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

constexpr size_t kLooseLogsPerFinder = 12;

/// Eight wood stalls 8 apart, or four convertor stalls 18 apart (a convertor is 14 wide).
struct YardShape
{
    bool convertor;
    int stalls;
    float spacing;

    float StallX(int stall) const
    {
        return -0.5f * spacing * static_cast<float>(stalls - 1) + spacing * static_cast<float>(stall);
    }
};
constexpr YardShape kWoodYard{false, 8, 8.0f};
constexpr YardShape kConvertorYard{true, 4, 18.0f};

std::string HelperYardScene(const YardShape& shape)
{
    std::string objects = shape.convertor
                              ? R"(,
        {"id": "shapes", "template": "ShapesPool", "transform": {"position": [0, -20, 0]}})"
                              : "";
    for (int i = 0; i < shape.stalls; ++i)
    {
        const std::string n = std::to_string(i);
        const std::string x = std::to_string(shape.StallX(i));
        const std::string helper =
            shape.convertor ? R"("m_RequestType": "STAR", "m_IsConvertorMachineStall": true,
            "m_AIHelperConvertor": "template:ConvertorHelper", "m_ConvertorMachine": "@convertor)" +
                                  n + R"(")"
                            : std::string(R"("m_HelperTemplate": "template:WoodHelper")");
        if (shape.convertor)
            objects += R"(,
        {"id": "convertor)" +
                       n + R"(", "template": "ConvertorMachine", "name": "Convertor )" + n +
                       R"(", "transform": {"position": [)" + x + R"(, 0, -14]}})";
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
                   n + R"(", "m_HasHelperAvailable": true, )" + helper + R"(,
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
    explicit HelperYard(const YardShape& yardShape) : shape(yardShape)
    {
        GameWorldOptions setup;
        setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
        setup.loadStartScene = false;
        error = InstallGameWorld(world, setup);
        if (!error.empty())
            return;
        ContentLibrary& content = *world.GetSystem<ContentLibrary>();
        SceneLoadResult loaded = content.LoadSceneText(HelperYardScene(shape), "helper-yard.json");
        if (!loaded.errors.empty())
        {
            error = loaded.errors.front().ToString();
            return;
        }
        for (int i = 0; i < shape.stalls; ++i)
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
        for (int i = 0; i < shape.stalls; ++i)
            while (finders[static_cast<size_t>(i)]->m_AvailableItems.size() < kLooseLogsPerFinder)
            {
                tg::Wood* log = logs.Get();
                log->GetGameObject().SetActive(true);
                log->DeactivateRB();
                log->CanBePicked = true;
                log->GetTransform().SetPosition(
                    {shape.StallX(i) + Random::Range(-3.0f, 3.0f), 0.2f,
                     shape.convertor ? Random::Range(-6.0f, -3.0f) : Random::Range(-20.0f, -8.0f)});
                finders[static_cast<size_t>(i)]->m_AvailableItems.emplace_back(log);
            }
    }

    YardShape shape;
    World world;
    std::string error;
    std::vector<tg::WoodFinder*> finders;
    ObjectPool<tg::Wood> logs;
};

/// Runs the yard 30 s for every helper to make a few rounds, then times its frames.
template <class Helper>
void HelpersAtWork(benchmark::State& state, const YardShape& shape)
{
    HelperYard yard(shape);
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
    const int helpers = static_cast<int>(yard.world.FindObjectsOfType<Helper>().size());
    if (helpers != shape.stalls)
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

// Eight helpers gathering, walking and serving, among their stalls' customers.
void BM_HelpersAtWorkFrame(benchmark::State& state)
{
    HelpersAtWork<tg::AIHelper>(state, kWoodYard);
}
BENCHMARK(BM_HelpersAtWorkFrame);

// Four convertor helpers between their logs, their convertors and their star stalls.
void BM_ConvertorHelpersAtWorkFrame(benchmark::State& state)
{
    HelpersAtWork<tg::AIHelperConvertor>(state, kConvertorYard);
}
BENCHMARK(BM_ConvertorHelpersAtWorkFrame);

} // namespace
} // namespace tl::bench
