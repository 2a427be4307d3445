#pragma once

#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

#include <optional>
#include <string>
#include <vector>

namespace tl
{
class Behaviour;
class World;
} // namespace tl

namespace tl::autopilot
{

/// A place on the ground that sells something while the player stands on it: a mountain lane, a map
/// block, a linked upgrade zone. What it sells is gone (or its price changes) once paid.
struct PurchaseSpot
{
    Ref<Behaviour> seller; ///< The component that takes the coins; identifies the spot.
    Vector3 at;            ///< Where to stand.
    int price = 0;         ///< Coins still owed now.
    std::string what;      ///< "map block Farm", "lane Lane 1"...
    bool exit = false;     ///< Buying it ends the level (a portal gate's linked zone).
};

/// Every spot on sale now, in scene order.
std::vector<PurchaseSpot> FindPurchaseSpots(World& world);
/// The spot of `seller`, if it is still on sale.
std::optional<PurchaseSpot> FindPurchaseSpot(World& world, const Behaviour& seller);
/// What the wallet saves for: the cheapest land on sale, or once all of it is bought the way out.
struct SavingTarget
{
    int price = 0;
    bool exit = false; ///< The way out: nothing else is left to buy.
};

/// What the wallet saves for now; empty when nothing is on sale.
std::optional<SavingTarget> SavingFor(World& world);

} // namespace tl::autopilot
