/*
 * Prepares a world for a command: resolves the data folder, gathers the content folder, seed,
 * patch and environment into one setup, and installs the game with it. An empty path returned
 * means failure, and callers must stop there; otherwise it is the data folder in use.
 */
#include "app/Commands.h"
#include "engine/services/SimulatedAdIds.h"
#include "engine/world/GameWorld.h"
#include "platform/core/DataFolder.h"
#include "platform/core/World.h"

#include <cstdio>
#include <optional>

namespace tl::app
{

std::filesystem::path SetUpGameWorld(World& world, const CommonOptions& options, const char* command,
                                     ContentLibrary::AssetPatch patch)
{
    std::filesystem::path data = ResolveDataFolder(
        options.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.dataDir));
    if (data.empty())
        return data;
    GameWorldOptions setup;
    setup.dataFolder = data;
    setup.contentFolder = DefaultContentFolder();
    setup.seed = options.seed;
    setup.assetPatch = std::move(patch);
    // Set only on request, so without the option the setup's own default stands.
    if (options.debugKeys)
        setup.debugKeys = true;
    if (options.simulatedAds)
        setup.environment = WithSimulatedAdIds(ProcessEnvironment(), options.seed);
    if (setup.contentFolder.empty())
    {
        std::fprintf(stderr, "timberloop %s: no content folder (set TIMBERLOOP_CONTENT)\n", command);
        return {};
    }
    // An empty text means success.
    if (std::string error = InstallGameWorld(world, setup); !error.empty())
    {
        std::fprintf(stderr, "timberloop %s: %s\n", command, error.c_str());
        return {};
    }
    return data;
}

} // namespace tl::app
