#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"

#include <string>
#include <string_view>

namespace tl
{
class Camera;
class GameObject;
} // namespace tl

namespace tg
{

class LevelLoader;
class UpgradeManager;

/// The level flow of a level scene: the level counter, the level's start and complete events, the
/// way on through a portal to the next of the five level scenes, the reset of the level-bound
/// upgrades in the scene the portal leads to, the turning sky, and the price labels.
class GameManager : public tl::Behaviour
{
public:
    /// Preferences keys and their defaults.
    static constexpr std::string_view kLevelNumberKey = "LevelNumber";
    static constexpr std::string_view kPortalledKey = "Portalled";
    /// The sky turns this many degrees per second of game time.
    static constexpr float kSkyDegreesPerSecond = 0.4f;
    /// Seconds between the end of a level and the loading screen.
    static constexpr float kLoadingScreenDelay = 4.0f;

    inline static tl::Ref<GameManager> Instance;

    /// Ends the level: Complete event, the next level number and scene stored, "Portalled" set, and
    /// the loading screen 4 seconds later. Called by the portals; only the first call of a scene
    /// counts, so nothing the player does before the next scene loads skips a scene.
    void LevelComplete();
    /// True once this scene's level has ended.
    bool IsLevelComplete() const { return m_IsLevelComplete; }
    /// A price label: below 1000 the value itself, else value / 1000 followed by "K", each as a
    /// 32-bit float with up to seven significant digits and no trailing zeros (1234 gives "1.234K").
    static std::string GetCountAsMetrticSystem(int value);

    /// The level counter of this scene (it keeps counting across the five scenes).
    int GetLevelNumber() const { return m_LevelNumber; }
    /// Sets the counter and stores it under "LevelNumber".
    void SetLevelNumber(int level);

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

    int m_LevelNumber = 1; ///< The level counter (1 on a fresh install; grows across the five scenes).
    tl::Ref<tl::Camera> MainBrainCamera;          ///< The camera the virtual cameras drive.
    bool IsCPI = false;                           ///< Carried for designers; nothing reads it.
    bool UseNewStacking = false;                  ///< The carried stack's layout.
    tl::Ref<tl::GameObject> m_WorldSwitcherPanel; ///< Shown while a level ends at a portal.
    tl::Ref<LevelLoader> m_LevelLoader;           ///< Shows the loading screen and loads the next scene.
    tl::Ref<UpgradeManager> m_UpgradeManager;     ///< Copied from GameSDK before the first frame.

private:
    /// On arrival through a portal: resets the level-bound upgrades, commits them to the save file,
    /// and only then clears "Portalled", so that a kill in between cannot skip the reset.
    void ResetLevelUpgradesAfterPortal();
    tl::Routine WorldSwitch();

    bool m_IsLevelComplete = false;
};

} // namespace tg
