// A frame in which the wallet gains coins, as a cash counter collects one coin per frame (the argument:
// how many counters collect at once), with the real preferences store on a data folder and durable
// writes, as on a phone.

#include "bench/BenchReport.h"
#include "engine/services/Services.h"
#include "game/core/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tl::bench
{
namespace
{

class CoinCollector : public Behaviour
{
public:
    void OnUpdate() override { wallet->IncrementCurrencyCountBy(tg::Currencies::COINS, 1); }
    tg::CurrencyManager* wallet = nullptr;
};

void BM_FrameCollectingACoin(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "timberloop-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
    {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    Log::SetEcho(false);
    {
        World world;
        ServiceOptions options;
        options.environment = [](const char*) { return std::optional<std::string>(); };
        InstallServices(world, CreateServices(folder, options));
        GameObject& core = world.CreateGameObject("Core");
        tg::CurrencyManager& wallet = core.AddComponent<tg::CurrencyManager>();
        wallet.Init();
        for (int64_t i = 0; i < state.range(0); ++i)
            core.AddComponent<CoinCollector>().wallet = &wallet;
        world.Tick(1.0f / 60.0f);
        MeasureFrames(state, world, state.range(0));
    }
    Log::SetEcho(true);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameCollectingACoin)->Arg(1)->Arg(4);

} // namespace
} // namespace tl::bench
