#pragma once

#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/upgrades/Upgradable.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/ChopMachineZone.h"
#include "game/wood/Machine.h"
#include "game/wood/MountainBase.h"
#include "game/wood/MountainSystem.h"
#include "game/wood/WoodFinder.h"
#include "game/wood/WoodPoint.h"
#include "platform/services/GameServices.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <string_view>

namespace tg::test
{

/// A wood yard of tests/game/wood/fixtures/scenes (ChainsawYard, AxeYard, ScraperYard,
/// BucketSawYard): the core services, a player south of a machine's boarding zone, the machine
/// (the shipped template of its type, steered by the scene's joystick) and the shipped mountain
/// placed in the machine's reach, on a 40 × 40 walkable ground, in a world set up as the game's (on
/// in-memory stores). Or a shipped level scene by name ("Level2"): its first active machine and
/// mountain. Loaded, no frame run yet.
class WoodScene
{
public:
    explicit WoodScene(std::string_view yard);

    tl::test::TestWorld& World() { return m_World; }
    tl::GameObject& Object(std::string_view name);

    ChopMachineController& Controller();
    ChopMachineZone& Zone();
    MountainBase& Mountain();
    MountainSystem& Weather();
    WoodFinder& Finder() { return *Controller().GetAssignedWoodFinder(); }
    PlayerController& Player() { return *PlayerController::Instance; }
    PlayerStackManager& Stack() { return *Player().PlayerStackManager(); }
    WoodPoint& Point(int id) { return *Mountain().m_AllWoodPoints.at(static_cast<size_t>(id)); }
    int ChoppedPoints();
    tl::Preferences& Prefs() { return *m_Services->preferences; }

    /// Raises the saved level of an upgradable from 1 to `level` (before the first frame: read at start).
    void SetLevel(Upgradable upgradable, int level);

    /// Frames until `done` holds or `seconds` have passed; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    /// Walks the player through the joystick (touch held) to `target`'s x and z; returns whether it
    /// got within `reach`.
    bool WalkTo(const tl::Vector3& target, double seconds = 6.0, float reach = 0.3f);
    /// Walks toward `target` until `done` holds or `seconds` have passed.
    bool WalkUntil(const tl::Vector3& target, double seconds, const std::function<bool()>& done);
    /// Walks into the boarding zone and waits until the machine has risen.
    bool Board();
    /// Holds the joystick at `deflection` (no touch) until `done` or `seconds`.
    bool Drive(tl::Vector2 deflection, const std::function<bool()>& done, double seconds);
    /// Drives with `deflection` until the ride ends and the player stands again.
    bool GetOff(tl::Vector2 deflection, double seconds = 10.0);
    /// Walks to every registered loose log in turn, closest first; returns how many it picked up.
    int PickUpLooseWood(double seconds = 30.0);
    bool Riding() { return Controller().m_IsMachineActive; }

private:
    tl::test::TestWorld m_World;
    tl::GameServices* m_Services = nullptr;
};

} // namespace tg::test
