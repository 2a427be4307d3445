/*
 * Scans the world for three kinds of seller and turns each into a PurchaseSpot with a place, a
 * price and a label. FindPurchaseSpots joins the results of the three collectors and drops spots
 * with nothing left to pay. FindPurchaseSpot and SavingFor are queries on top of it, and each call
 * repeats the whole scan. Nothing is kept between calls, so prices are as current as the
 * components they come from.
 */
#include "app/autopilot/PurchaseSpots.h"

#include "app/autopilot/Sight.h"
#include "game/wood/LinkedUpgradeZone.h"
#include "game/wood/MountainUpgradeGroundButton.h"
#include "game/world/BaseMapBlock.h"
#include "game/world/IMapBlock.h"
#include "game/world/PortalZone.h"
#include "game/world/UnlockMapBlockSystem.h"
#include "game/world/UnlockTrigger.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tl::autopilot
{
namespace
{

void AddMapBlocks(World& world, std::vector<PurchaseSpot>& spots)
{
    const std::vector<tg::UnlockMapBlockSystem*> payments =
        world.FindObjectsOfType<tg::UnlockMapBlockSystem>();
    for (tg::UnlockTrigger* trigger : world.FindObjectsOfType<tg::UnlockTrigger>())
    {
        // A trigger shows while its block is for sale and hides once the block is bought.
        const auto* block = dynamic_cast<const tg::BaseMapBlock*>(trigger->m_MapBlock.Get());
        // The cast also gives null when the trigger has no block or its block is not a
        // BaseMapBlock; such triggers are skipped.
        if (block == nullptr || block->HasBeenUnlocked())
            continue;
        // The price is not read from the trigger: it belongs to the payment system whose m_BaseMap
        // is this same block. A block without one has no price to report and is left out.
        const auto payment = std::find_if(payments.begin(), payments.end(),
                                          [block](const tg::UnlockMapBlockSystem* system)
                                          { return system->m_BaseMap.Get() == block; });
        if (payment == payments.end())
            continue;
        // The remaining value is used only while an interaction is ongoing; otherwise the full
        // cost is what is owed.
        const int price =
            (*payment)->IsInteractionOngoing() ? (*payment)->RemainingCoinValue() : (*payment)->TotalCost();
        spots.push_back({Ref<Behaviour>(trigger), trigger->GetTransform().GetPosition(), price,
                         "map block " + block->GetGameObject().GetName()});
    }
}

void AddLanes(World& world, std::vector<PurchaseSpot>& spots)
{
    for (tg::MountainUpgradeGroundButton* lane : world.FindObjectsOfType<tg::MountainUpgradeGroundButton>())
        if (lane->CanInteract)
            spots.push_back({Ref<Behaviour>(lane), ZoneSpot(*lane),
                             lane->IsPaying() ? lane->m_RemainingCoinValue : lane->m_TotalCost,
                             "lane " + lane->GetGameObject().GetName()});
}

void AddLinkedZones(World& world, std::vector<PurchaseSpot>& spots)
{
    const std::vector<tg::PortalZone*> gates = world.FindObjectsOfType<tg::PortalZone>();
    for (tg::LinkedUpgradeZone* zone : world.FindObjectsOfType<tg::LinkedUpgradeZone>())
    {
        if (!zone->m_CanBeUpgraded)
            continue;
        // A zone is a way out as soon as one gate links to it. The flag picks the label and keeps
        // the zone apart from land in SavingFor.
        const bool exit = std::any_of(gates.begin(), gates.end(),
                                      [zone](const tg::PortalZone* gate) { return gate->LinkedZone() == zone; });
        spots.push_back({Ref<Behaviour>(zone), ZoneSpot(*zone),
                         zone->IsPaying() ? zone->m_RemainingCoinValue : zone->GetTotalCost(),
                         (exit ? "portal gate " : "upgrade zone ") + zone->GetGameObject().GetName(), exit});
    }
}

} // namespace

std::vector<PurchaseSpot> FindPurchaseSpots(World& world)
{
    std::vector<PurchaseSpot> spots;
    AddLanes(world, spots);
    AddMapBlocks(world, spots);
    AddLinkedZones(world, spots);
    // Zero and negative prices go here, so callers can count on a price of at least 1.
    std::erase_if(spots, [](const PurchaseSpot& spot) { return spot.price <= 0; });
    return spots;
}

// Matches by the seller's address, so a spot whose price has changed is still found.
std::optional<PurchaseSpot> FindPurchaseSpot(World& world, const Behaviour& seller)
{
    for (PurchaseSpot& spot : FindPurchaseSpots(world))
        if (spot.seller.Get() == &seller)
            return spot;
    return std::nullopt;
}

std::optional<SavingTarget> SavingFor(World& world)
{
    std::optional<int> land;
    std::optional<int> exit;
    for (const PurchaseSpot& spot : FindPurchaseSpots(world))
    {
        // Land and exits keep separate minimums. With land at 50 and 30 and an exit at 10, the
        // result is 30 with `exit` false: land wins even when the way out is cheaper.
        std::optional<int>& cheapest = spot.exit ? exit : land;
        if (!cheapest || spot.price < *cheapest)
            cheapest = spot.price;
    }
    if (land)
        return SavingTarget{*land, false};
    if (exit)
        return SavingTarget{*exit, true};
    return std::nullopt;
}

} // namespace tl::autopilot
