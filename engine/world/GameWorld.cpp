/*
 * Sets up a world in a fixed order: random seed, physics and navigation, presentation systems,
 * outside services, and last the content library. The result is an empty string for success; a
 * failure returns early and leaves what was installed before it in the world. The start-up scene
 * is asked for only after the content has loaded without errors and lists at least one scene.
 */
#include "engine/world/GameWorld.h"

#include "engine/bullet/BulletPhysics.h"
#include "engine/detour/DetourNavigation.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/media/MediaSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/vcam/VirtualCameraSystem.h"

#include <fmt/format.h>

namespace tl
{

std::string InstallGameWorld(World& world, const GameWorldOptions& options)
{
    world.GetRandom().SetSeed(options.seed);
    InstallBulletPhysics(world);
    InstallDetourNavigation(world);
    TweenSystem::Of(world);
    MediaSystem::Of(world);
    UiSystem::Of(world);
    VirtualCameraSystem::Of(world);

    ServiceOptions services;
    services.durableWrites = options.durableWrites;
    services.storeIo = options.storeIo;
    services.adSeed = options.seed;
    services.debugKeys = options.debugKeys;
    services.environment = options.environment;
    InstallServices(world, options.dataFolder.empty() ? CreateMemoryServices(services)
                                                      : CreateServices(options.dataFolder, services));

    // This counts as success even with loadStartScene set, since no build list exists to take
    // scene 0 from.
    if (options.contentFolder.empty())
        return {};
    DataErrors errors;
    ContentLibrary& content = ContentLibrary::Install(world, options.contentFolder, errors);
    for (const std::filesystem::path& fallback : options.contentFallbacks)
        content.AddFallbackRoot(fallback);
    if (options.assetPatch)
        content.SetAssetPatch(options.assetPatch);
    if (!errors.empty())
    {
        // Two errors give "2 error(s) in <folder>:" followed by one indented line for each.
        std::string why = fmt::format("{} error(s) in {}:", errors.size(), options.contentFolder.string());
        for (const DataError& error : errors)
            why += "\n  " + error.ToString();
        return why;
    }
    if (world.BuildList().empty())
        return fmt::format("{} lists no scenes", (options.contentFolder / "build.json").string());
    if (options.loadStartScene)
        world.LoadScene(0);
    return {};
}

} // namespace tl
