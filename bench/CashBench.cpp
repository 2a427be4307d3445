// The first level's cash counter collecting a full grid into the wallet, one coin a frame, with the
// real stores on a data folder: the cost of a frame per collected coin, and the writes of the stores
// per frame.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "engine/stores/StoreIo.h"
#include "engine/world/GameWorld.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/customers/CashCounter.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tl::bench
{
namespace
{

constexpr float kDt = 1.0f / 60.0f;

/// The real file system, counting the scratch files that begin each write of a store.
class CountingIo : public PosixStoreIo
{
public:
    std::error_code Create(const std::filesystem::path& file, int& handle) override
    {
        ++writes;
        return PosixStoreIo::Create(file, handle);
    }
    int64_t writes = 0;
};

/// The shipped first level on a scratch data folder, its stores writing through `io`.
struct CashWorld
{
    CashWorld(const std::filesystem::path& folder, bool durable)
    {
        GameWorldOptions setup;
        setup.dataFolder = folder;
        setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
        setup.durableWrites = durable;
        setup.storeIo = &io;
        setup.environment = [](const char*) { return std::optional<std::string>(); };
        setup.loadStartScene = false;
        error = InstallGameWorld(world, setup);
        if (!error.empty())
            return;
        world.LoadScene(1);
        world.Tick(kDt);
        counter = FindObjectOfType<tg::CashCounter>();
        if (counter == nullptr)
            error = "the first level has no cash counter";
    }

    int Points() const { return static_cast<int>(counter->m_Arrangements.size()); }

    /// Pays a full grid and runs until it has been laid out and the last flights are home (untimed).
    void FillGrid()
    {
        counter->SpawnCoinsOnCounter(Points() - 1, counter->GetCustomerPosition()->GetPosition());
        while (counter->PaymentsLayingOut() > 0)
            world.Tick(kDt);
        for (int i = 0; i < 60; ++i)
            world.Tick(kDt);
    }

    CountingIo io;
    World world;
    std::string error;
    tg::CashCounter* counter = nullptr;
};

void BM_CounterCollectingAFullGrid(benchmark::State& state)
{
    test::ScratchFolder folder;
    Log::SetEcho(false);
    {
        CashWorld cash(folder.Path(), state.range(0) != 0);
        if (!cash.error.empty())
        {
            state.SkipWithError(cash.error.c_str());
            return;
        }
        const int coinsPerGrid = cash.Points() - 1;
        tg::CurrencyManager& wallet = *tg::GameSDK::Instance->CurrencyManager();
        int64_t coins = 0;
        int64_t frames = 0;
        int64_t writes = 0;
        uint64_t allocations = 0;
        for (auto _ : state)
        {
            cash.FillGrid();
            const int before = wallet.GetCurrencyCount(tg::Currencies::COINS);
            const int64_t written = cash.io.writes;
            const uint64_t allocated = AllocationCount();
            const auto start = std::chrono::steady_clock::now();
            // The collection takes one coin as it starts and one more in each of the frames after.
            cash.counter->m_HasPlayer = true;
            cash.counter->PickAllCash();
            for (int i = 0; i < coinsPerGrid; ++i)
                cash.world.Tick(kDt);
            const auto end = std::chrono::steady_clock::now();
            allocations += AllocationCount() - allocated;
            cash.counter->m_HasPlayer = false;
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            coins += wallet.GetCurrencyCount(tg::Currencies::COINS) - before;
            frames += coinsPerGrid;
            writes += cash.io.writes - written;
        }
        if (coins != static_cast<int64_t>(state.iterations()) * coinsPerGrid)
            state.SkipWithError("the wallet did not gain the coins of the grid");
        SetPerItem(state, coinsPerGrid);
        state.counters["writes_per_frame"] =
            benchmark::Counter(static_cast<double>(writes) / static_cast<double>(frames));
        state.counters["allocs_per_coin"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(coins));
    }
    Log::SetEcho(true);
}
// Argument: durable writes (1, as on a phone) or not (0: the game logic's own cost).
BENCHMARK(BM_CounterCollectingAFullGrid)->Arg(1)->Arg(0)->UseManualTime();

} // namespace
} // namespace tl::bench
