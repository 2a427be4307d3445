#pragma once

#include "game/player/IZone.h"
#include "game/player/MovementHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/Wood.h"
#include "game/upgrades/Upgradable.h"
#include "game/world/IMapBlock.h"
#include "platform/services/GameServices.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <string_view>

namespace tl
{
class Animator;
class AudioSource;
class NavMeshAgent;
} // namespace tl

namespace tg::test
{

/// A zone that counts what the player's trigger routing tells it.
class RecordingZone : public IZone
{
public:
    void BeginZoneInteraction() override { ++begins; }
    void EndZoneInteraction() override { ++ends; }
    int begins = 0;
    int ends = 0;
};

/// A map block that counts the unlock trigger's calls.
class RecordingMapBlock : public IMapBlock
{
public:
    void StartInteraction() override { ++starts; }
    void EndInteraction() override { ++ends; }
    bool IsAvailableToUnlock() const override { return true; }
    bool DoesUnlockingAffectNavigation() const override { return false; }
    std::string UniqueId() const override { return "RecordingMapBlock"; }
    void Unlock() override {}
    int starts = 0;
    int ends = 0;
};

/// The player's test yard (tests/game/player/fixtures/scenes/PlayerYard.json) in a world set up as
/// the game's, on in-memory stores: the shipped core services and player templates, a player
/// on a 20 × 20 walkable ground at the origin facing +z, logs ahead of it at z 2.5, 3.5, 4.5, 5.5
/// and 6.5, a zone at x −4 (its trigger 2 wide, 6 deep), an unlock trigger at z −4 (6 wide, 2 deep) and a
/// chop machine at (4, 0, −4). The scene is loaded (its objects created) but no frame has run: a test may
/// change levels and fields first.
class PlayerScene
{
public:
    PlayerScene();

    tl::test::TestWorld& World() { return m_World; }
    tl::GameObject& Object(std::string_view name);
    template <class T>
    T& Get(std::string_view objectName)
    {
        return *Object(objectName).GetComponent<T>();
    }

    PlayerController& Player() { return Get<PlayerController>("Player"); }
    MovementHandler& Movement() { return Get<MovementHandler>("Player"); }
    tl::NavMeshAgent& Agent();
    tl::Animator& Animator();
    PlayerStackManager& Stack() { return *Player().PlayerStackManager(); }
    Wood& Log(int number);
    RecordingZone& Zone() { return Get<RecordingZone>("Zone"); }
    tl::AudioSource& RunningSound();
    tl::Preferences& Prefs() { return *m_Services->preferences; }

    /// Raises the saved level of an upgradable from 1 to `level` (before the first frame: read at start).
    void SetLevel(Upgradable upgradable, int level);
    /// Holds the touch and deflects the joystick, from the next frame.
    void Steer(tl::Vector2 deflection);
    /// Lets the touch go, from the next frame.
    void Release();

private:
    tl::test::TestWorld m_World;
    tl::GameServices* m_Services = nullptr;
};

} // namespace tg::test
