// A cash counter collecting a full grid into the wallet, one coin a frame, with the real
// preferences store on a data folder: the cost of a frame per collected coin, and the writes of the
// preferences store per frame.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "engine/services/Services.h"
#include "engine/stores/StoreIo.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/customers/CashCounter.h"
#include "game/customers/CoinPickup.h"
#include "game/customers/CurrencyItem.h"
#include "game/customers/CurrencyMover.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tl::bench
{
namespace
{

constexpr int kPoints = 20;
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

/// The wallet, the currency mover and a counter of kPoints points, built in code.
struct CashWorld
{
    CashWorld(const std::string& folder, bool durable)
    {
        ServiceOptions options;
        options.durableWrites = durable;
        options.environment = [](const char*) { return std::optional<std::string>(); };
        Services services = CreateServices(folder, options);
        services.preferences = std::make_unique<FilePreferences>(
            std::filesystem::path(folder) / DataFiles::Preferences, StoreOptions{durable, &io});
        InstallServices(world, std::move(services));

        GameObject& core = world.CreateGameObject("Core");
        tg::CurrencyManager& wallet = core.AddComponent<tg::CurrencyManager>();
        tg::GameSDK& sdk = core.AddComponent<tg::GameSDK>();
        sdk.m_CurrencyManager = &wallet;
        tg::GameSDK::Instance = &sdk;
        wallet.Init();

        GameObject& flyingCoin = world.CreateTemplate("Currency Coin");
        flyingCoin.AddComponent<tg::CurrencyItem>();
        GameObject& icon = world.CreateGameObject("Coin Icon");
        icon.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
        tg::CurrencyMover& mover = world.CreateGameObject("Currency Mover").AddComponent<tg::CurrencyMover>();
        tg::CurrencyMover::Config config;
        config.CurrencyTemplate = flyingCoin.GetComponent<tg::CurrencyItem>();
        config.UIPanelImage = &icon.GetTransform();
        mover.m_Configs.push_back(config);
        wallet.m_CurrencyMover = &mover;

        GameObject& coin = world.CreateTemplate("Coin");
        coin.AddComponent<tg::CoinPickup>();
        counter = &world.CreateGameObject("Cash Counter").AddComponent<tg::CashCounter>();
        counter->m_CoinTemplate = coin.GetComponent<tg::CoinPickup>();
        for (int i = 0; i < kPoints; ++i)
        {
            Transform& point = world.CreateGameObject("Point").GetTransform();
            point.SetPosition({0.3f * static_cast<float>(i % 5), 1.0f, 0.3f * static_cast<float>(i / 5)});
            counter->m_Arrangements.emplace_back(&point);
        }
        world.Tick(kDt);
    }

    /// Pays a full grid and runs until it has been laid out (untimed).
    void FillGrid()
    {
        counter->SpawnCoinsOnCounter(kPoints - 1, {0.0f, 0.0f, -3.0f});
        while (counter->PaymentsLayingOut() > 0)
            world.Tick(kDt);
        for (int i = 0; i < 40; ++i) // the last flights home
            world.Tick(kDt);
    }

    World world;
    CountingIo io;
    tg::CashCounter* counter = nullptr;
};

void BM_CounterCollectingAFullGrid(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "timberloop-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
    {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    Log::SetEcho(false);
    {
        CashWorld cash(folder, state.range(0) != 0);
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
            for (int i = 0; i < kPoints - 1; ++i)
                cash.world.Tick(kDt);
            const auto end = std::chrono::steady_clock::now();
            allocations += AllocationCount() - allocated;
            cash.counter->m_HasPlayer = false;
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            coins += wallet.GetCurrencyCount(tg::Currencies::COINS) - before;
            frames += kPoints - 1;
            writes += cash.io.writes - written;
        }
        if (coins != static_cast<int64_t>(state.iterations()) * (kPoints - 1))
            state.SkipWithError("the wallet did not gain the coins of the grid");
        SetPerItem(state, kPoints - 1);
        state.counters["writes_per_frame"] =
            benchmark::Counter(static_cast<double>(writes) / static_cast<double>(frames));
        state.counters["allocs_per_coin"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(coins));
    }
    Log::SetEcho(true);
    std::filesystem::remove_all(folder);
}
// Argument: durable writes (1, as on a phone) or not (0: the game logic's own cost).
BENCHMARK(BM_CounterCollectingAFullGrid)->Arg(1)->Arg(0)->UseManualTime();

} // namespace
} // namespace tl::bench
