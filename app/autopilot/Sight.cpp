/*
 * Builds the per-frame snapshot the goals decide from, along with small helpers for zones,
 * visibility and text. Look fills it in stages, world first, then player, then stack, and stops
 * where something is absent, leaving the defaults in place.
 */
#include "app/autopilot/Sight.h"

#include "app/DescribeWallet.h"
#include "game/core/GameManager.h"
#include "game/player/IZone.h"
#include "game/player/IZoneTrigger.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <cmath>
#include <fmt/format.h>

namespace tl::autopilot
{

Sight Sight::Look(World& world, Strategy strategy)
{
    Sight sight{.world = world};
    sight.strategy = strategy;
    sight.time = world.GetClock().GameTime();
    sight.coins = app::WalletCoins().value_or(0);
    if (const tg::GameManager* manager = tg::GameManager::Instance.Get())
        sight.level = manager->GetLevelNumber();
    sight.player = tg::PlayerController::Instance.Get();
    // Without a player the time, coins and level are still valid, but the position is only a
    // default, so goals test `player` first.
    if (sight.player == nullptr)
        return sight;
    sight.position = sight.player->GetTransform().GetPosition();
    sight.riding = !sight.player->CanMove;
    sight.stack = sight.player->PlayerStackManager();
    // With no stack the capacity stays 0, which makes Full() false.
    if (sight.stack != nullptr)
    {
        sight.carried = sight.stack->CurrentStackCounter();
        sight.capacity = sight.stack->m_MaxStackCounter;
    }
    return sight;
}

float Sight::DistanceTo(Vector3 point) const
{
    // Height is ignored: from (0, 0, 0) to (3, 5, 4) the distance is 5.
    return std::hypot(point.x - position.x, point.z - position.z);
}

Vector3 ZoneSpot(const tg::IZone& zone)
{
    for (const tg::IZoneTrigger* trigger :
         zone.GetGameObject().GetWorld().FindObjectsOfType<tg::IZoneTrigger>())
        if (trigger->m_Zone.Get() == &zone)
            return trigger->GetTransform().GetPosition();
    return zone.GetTransform().GetPosition();
}

bool Shown(const GameObject* object)
{
    // An object being destroyed counts as not shown even if it is still active.
    return object != nullptr && object->ActiveInHierarchy() && !object->IsDestroying();
}

std::string Where(Vector3 point)
{
    return fmt::format("({:.1f}, {:.1f})", point.x, point.z);
}

} // namespace tl::autopilot
