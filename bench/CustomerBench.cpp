// A busy stall on a level set up as `timberloop run` sets it up, on in-memory stores: 40 customers
// walking to a queue of 40 points, waiting, and (with a helper-like server handing the front customer
// one log every 0.05 s) walking to the counter, paying and leaving while new ones take their place.
// The queue winds through four rows of ten, as a long queue is laid out; a second layout takes its
// places row by row, so that moving up sends the first of each row across the whole queue: the
// crowd's worst case.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "engine/world/GameWorld.h"
#include "game/customers/CustomerStall.h"
#include "game/customers/IACustomer.h"
#include "game/player/Wood.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"

#include <benchmark/benchmark.h>
#include <string>

namespace tl::bench
{
namespace
{

constexpr float kStallFrameDt = 1.0f / 60.0f;
constexpr int kBusyCustomers = 40;

enum class QueueLayout
{
    WINDING,    ///< Each place 2 m from the one before.
    ROW_BY_ROW, ///< Each row starts again on the same side: 18 m from the end of the row before.
};

std::string BusyStallScene(QueueLayout layout)
{
    std::string points;
    std::string queue;
    for (int i = 0; i < kBusyCustomers; ++i)
    {
        const std::string id = "q" + std::to_string(i);
        // Four rows of ten behind the stall, 2 m apart.
        const int row = i / 10;
        const int place = layout == QueueLayout::WINDING && row % 2 == 1 ? 9 - i % 10 : i % 10;
        const float x = -9.0f + 2.0f * static_cast<float>(place);
        const float z = -2.0f - 2.0f * static_cast<float>(row);
        points += (i ? ", " : "") + std::string(R"({"id": ")") + id + R"(", "name": "Queue )" +
                  std::to_string(i) + R"(", "transform": {"position": [)" + std::to_string(x) + ", 0, " +
                  std::to_string(z) + "]}}";
        queue += (i ? ", " : "") + std::string("\"@") + id + "\"";
    }
    return R"({"objects": [
        {"id": "core", "template": "CoreServices"},
        {"id": "navigation", "name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
        {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"m_Size": [60, 1, 60]}},
            {"type": "NavMeshBox", "fields": {"m_Size": [60, 1, 60]}}]},
        {"id": "counter", "template": "CashCounter", "transform": {"position": [12, 0, 0]}},
        {"id": "stall", "template": "CustomerStall", "name": "Busy Stall", "components": [{"type": "CustomerStall", "fields": {
            "m_CashCounter": "@counter", "m_MaxAllowedInQueue": 40, "m_CustomerRandomtTime": [0.25, 0.25],
            "m_QueueArrangements": [)" +
           queue + R"(]}}],
         "overrides": {"entry": {"transform": {"position": [-20, 0, -20]}},
                       "exit": {"transform": {"position": [20, 0, -20]}}}},
        )" +
           points + "]}";
}

/// A level of its own with the core services and the busy stall, and a pool of logs to serve its
/// customers with.
struct BusyStall
{
    explicit BusyStall(QueueLayout layout = QueueLayout::WINDING)
    {
        GameWorldOptions setup;
        setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
        setup.loadStartScene = false;
        error = InstallGameWorld(world, setup);
        if (!error.empty())
            return;
        ContentLibrary& content = *world.GetSystem<ContentLibrary>();
        SceneLoadResult loaded = content.LoadSceneText(BusyStallScene(layout), "busy-stall.json");
        if (!loaded.errors.empty())
        {
            error = loaded.errors.front().ToString();
            return;
        }
        GameObject* stallObject = world.Find("Busy Stall");
        stall = stallObject != nullptr ? stallObject->GetComponent<tg::CustomerStall>() : nullptr;
        GameObject* log = content.GetTemplate("Log");
        if (stall == nullptr || log == nullptr)
        {
            error = "no stall or no log template";
            return;
        }
        logs.Create(*log->GetComponent<tg::Wood>(), 64, 16, nullptr, {0.0f, -50.0f, 0.0f});
    }

    /// Hands the waiting front customer one log, as a helper does.
    void Serve()
    {
        tg::IACustomer* front = stall->GetFirstCustomer();
        if (front == nullptr || front->GetCurrentState() != tg::CustomerStates::WAITING)
            return;
        tg::Wood* log = logs.Get();
        log->GetGameObject().SetActive(true);
        log->DeactivateRB();
        front->TakeWoodFromHelper(*log);
    }

    int Customers() const { return static_cast<int>(world.FindObjectsOfType<tg::IACustomer>().size()); }

    World world;
    std::string error;
    tg::CustomerStall* stall = nullptr;
    ObjectPool<tg::Wood> logs;
};

// Every customer spawned and in the queue (walking to its point or waiting there): the frames once
// all exist.
void BM_BusyStallQueueFrame(benchmark::State& state)
{
    BusyStall level;
    if (!level.error.empty())
    {
        state.SkipWithError(level.error.c_str());
        return;
    }
    for (int i = 0; i < 60 * 20 && level.stall->QueuedCustomers() < kBusyCustomers; ++i)
        level.world.Tick(kStallFrameDt);
    if (level.stall->QueuedCustomers() < kBusyCustomers)
    {
        state.SkipWithError("the queue did not fill");
        return;
    }
    level.world.Tick(kStallFrameDt);
    MeasureFrames(state, level.world, kBusyCustomers);
    state.counters["customers"] = level.Customers();
}
BENCHMARK(BM_BusyStallQueueFrame);

// The stall selling: the front customer is served one log every 0.05 s, served customers walk to the
// counter, pay and leave, and the queue refills, so that about 40 customers walk, queue and pay.
void MeasureSelling(benchmark::State& state, QueueLayout layout)
{
    BusyStall level(layout);
    if (!level.error.empty())
    {
        state.SkipWithError(level.error.c_str());
        return;
    }
    uint64_t frame = 0;
    auto step = [&]
    {
        if (++frame % 3 == 0)
            level.Serve();
        level.world.Tick(kStallFrameDt);
    };
    for (int i = 0; i < 60 * 40; ++i)
        step();
    const uint64_t before = AllocationCount();
    for (auto _ : state)
        step();
    ReportAllocations(state, AllocationCount() - before);
    const int customers = level.Customers();
    SetPerItem(state, customers);
    state.counters["customers"] = customers;
}

void BM_BusyStallSellingFrame(benchmark::State& state)
{
    MeasureSelling(state, QueueLayout::WINDING);
}
BENCHMARK(BM_BusyStallSellingFrame);

void BM_BusyStallSellingRowByRow(benchmark::State& state)
{
    MeasureSelling(state, QueueLayout::ROW_BY_ROW);
}
BENCHMARK(BM_BusyStallSellingRowByRow);

} // namespace
} // namespace tl::bench
