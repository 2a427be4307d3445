/*
 * Prepares a world for the game in a fixed order and describes its player as text. The random seed
 * comes first, then physics, navigation and the presentation systems, then the services, then the
 * content. The first scene is requested only when the content loaded without errors and lists at
 * least one scene. Content failures come back as text, so a caller must test for an empty string
 * before running frames.
 */
#include "app/GameWorld.h"

#include "engine/bullet/BulletPhysics.h"
#include "engine/detour/DetourNavigation.h"
#include "engine/services/Services.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/media/MediaSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/vcam/VirtualCameraSystem.h"

#include <fmt/format.h>

namespace tl::app
{

std::string InstallGameWorld(World& world, const GameWorldOptions& options)
{
    world.GetRandom().SetSeed(options.seed);
    InstallBulletPhysics(world);
    InstallDetourNavigation(world);
    // The returned systems are not needed here; the calls put them in place ahead of the content.
    TweenSystem::Of(world);
    MediaSystem::Of(world);
    UiSystem::Of(world);
    VirtualCameraSystem::Of(world);

    ServiceOptions services;
    services.durableWrites = options.durableWrites;
    // The ads get the same seed as the world's random numbers.
    services.adSeed = options.seed;
    services.debugKeys = options.debugKeys;
    InstallServices(world, CreateServices(options.dataFolder, services));

    DataErrors errors;
    ContentLibrary::Install(world, options.contentFolder, errors);
    if (!errors.empty())
    {
        std::string why = fmt::format("{} error(s) in {}:", errors.size(), options.contentFolder.string());
        for (const DataError& error : errors)
            why += "\n  " + error.ToString();
        return why;
    }
    // An empty list has no index 0 for LoadScene to open, so it is reported as a failure first.
    if (world.BuildList().empty())
        return fmt::format("{} lists no scenes", (options.contentFolder / "build.json").string());
    world.LoadScene(0);
    return {};
}

std::string DescribePlayer()
{
    tg::PlayerController* player = tg::PlayerController::Instance.Get();
    if (player == nullptr)
        return "no player";
    const Vector3 at = player->GetTransform().GetPosition();
    std::string line = fmt::format("player at ({:.1f}, {:.1f}, {:.1f})", at.x, at.y, at.z);
    const tg::PlayerStackManager* stack = player->PlayerStackManager();
    if (stack == nullptr)
        return line;
    line += fmt::format(", carrying {} of {}", stack->CurrentStackCounter(), stack->m_MaxStackCounter);
    const EnumInfo* kinds = TypeRegistry::Instance().FindEnum("IStackableItemType");
    const char* separator = ": ";
    for (const Ref<tg::IStackableItem>& item : stack->m_ActiveStackList)
    {
        if (!item)
            continue;
        // Without the registered enum each item prints as "?", so the line still shows one entry
        // per item.
        const std::string_view kind =
            kinds != nullptr ? kinds->NameOf(static_cast<int64_t>(item->ItemType())) : std::string_view("?");
        line += separator;
        line += kind;
        separator = ", ";
    }
    return line;
}

} // namespace tl::app
