#pragma once

#include "app/autopilot/Strategy.h"
#include "platform/math/Vector3.h"

#include <string>

namespace tl
{
class GameObject;
class World;
} // namespace tl

namespace tg
{
class IZone;
class PlayerController;
class PlayerStackManager;
} // namespace tg

namespace tl::autopilot
{

/// What the autopilot sees of the game at the start of a frame: read from the world, never changed.
/// The goals look further into the world themselves; this is what all of them need.
struct Sight
{
    World& world;
    double time = 0.0;                      ///< Game time, seconds.
    tg::PlayerController* player = nullptr; ///< Null while no level scene with a player is open.
    tg::PlayerStackManager* stack = nullptr;
    Vector3 position{};  ///< The player's feet.
    int carried = 0;     ///< Items on the stack.
    int capacity = 0;    ///< Items the stack holds.
    int coins = 0;       ///< The wallet.
    int level = 0;       ///< The level counter; 0 without a level flow.
    bool riding = false; ///< On a machine: walking is off.
    Strategy strategy = Strategy::Good; ///< How the autopilot spends: the goals weigh by it.

    static Sight Look(World& world, Strategy strategy = Strategy::Good);
    bool Full() const { return capacity > 0 && carried >= capacity; }
    /// Ground distance (x and z) from the player to `point`.
    float DistanceTo(Vector3 point) const;
};

/// Where the player stands to be inside `zone`: the trigger that reports to it, else the zone itself.
Vector3 ZoneSpot(const tg::IZone& zone);
/// True when `object` exists and is active in the hierarchy.
bool Shown(const GameObject* object);
/// "(x, z)" with one decimal, for the progress line and the reports.
std::string Where(Vector3 point);

} // namespace tl::autopilot
