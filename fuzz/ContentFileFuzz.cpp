// The game's content readers under libFuzzer, on the game's own component types with the shipped
// content behind them: the bytes as a scene file, a template file, the upgrade configuration or the
// request table (TIMBERLOOP_FUZZ_CONTENT picks which at build time). Whatever loads is made (its
// objects created and enabled) but not run: the game's components start only inside a level whose
// GameSDK has set the services up, which a lone template or a mutated scene need not have.
// Nothing may crash, whatever the errors reported.
#include "engine/world/GameWorld.h"
#include "fuzz/ScratchFile.h"
#include "game/customers/CustomerRequestHandler.h"
#include "game/upgrades/CostFunctions.h"
#include "game/upgrades/UpgradeData.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

enum class ContentKind
{
    Scene,
    Template,
    Upgrades,
    Requests,
};

constexpr ContentKind Kind = ContentKind::TIMBERLOOP_FUZZ_CONTENT;

void PriceEveryLevel(const tg::UpgradeData& data)
{
    for (const tg::UpgradeData::Config& config : data.UpgradeConfigs)
    {
        const int last = std::clamp(config.MaxUpgradeLevel, 1, 200);
        for (int level = 1; level <= last; ++level)
        {
            (void)tg::CostFunctions::ExponentialCost(config.StartingCost, level, config.GrowthRate);
            (void)tg::CostFunctions::LinearCost(config.StartingCost, level, config.LinearRate);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tl::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tl;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    World world;
    GameWorldOptions options;
    options.loadStartScene = false;
    if (std::string why = InstallGameWorld(world, options); !why.empty())
    {
        std::fprintf(stderr, "the game world cannot be set up: %s\n", why.c_str());
        std::abort();
    }
    ContentLibrary& content = world.AddSystem<ContentLibrary>(world, fuzz::ScratchFolder());
    content.AddFallbackRoot(TIMBERLOOP_CONTENT_DIR);

    switch (Kind)
    {
    case ContentKind::Scene:
        (void)content.LoadSceneText(bytes, "fuzz.json");
        break;
    case ContentKind::Template:
        fuzz::WriteScratchFile("templates/FuzzTemplate.json", bytes);
        if (GameObject* root = content.GetTemplate("FuzzTemplate"))
        {
            world.Instantiate(*root);
        }
        break;
    case ContentKind::Upgrades:
        fuzz::WriteScratchFile("upgrades.json", bytes);
        if (Asset<tg::UpgradeData> asset = content.GetAsset<tg::UpgradeData>("upgrades"))
            PriceEveryLevel(*asset);
        break;
    case ContentKind::Requests:
        fuzz::WriteScratchFile("requests.json", bytes);
        (void)content.GetAsset<tg::RequestTable>("requests");
        break;
    }
    Log::Clear();
    return 0;
}
