#include "game/core/GameManager.h"

#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/core/LevelLoader.h"
#include "game/core/LevelScenes.h"
#include "game/core/SceneInstance.h"
#include "game/core/Telemetry.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaSystem.h"
#include "platform/services/GameServices.h"

#include <array>
#include <charconv>
#include <system_error>

namespace tg
{

using namespace tl;

namespace
{

// Reset to level 1, in this order, when a level scene is reached through a portal. The saw,
// scraper and axe upgrades, the helper unlock and the helper speeds and capacities carry on.
constexpr std::array<Upgradable, 7> kLevelBoundUpgradables = {
    Upgradable::MACHINE_POWER, Upgradable::MACHINE_RANGE, Upgradable::HELPER_1,       Upgradable::HELPER_2,
    Upgradable::WOOD_GROWTH,   Upgradable::PLAYER_SPEED,  Upgradable::STACK_CAPACITY,
};

// A float in its short text form: up to seven significant digits, no trailing zeros, never an
// exponent (the text is built from the digits, so large values come out in full).
std::string ShortFloatText(float value)
{
    if (value == 0.0f)
        return "0";
    std::array<char, 32> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 6);
    if (error != std::errc())
        return "0";
    const std::string_view text(buffer.data(), static_cast<size_t>(end - buffer.data()));
    const bool negative = text.front() == '-';
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    const char* exponentText = text.data() + e + 1;
    if (*exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < 0)
    {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole)
    {
        out += digits;
        out.append(whole - digits.size(), '0');
        return out;
    }
    out += digits.substr(0, whole);
    out += '.';
    out += digits.substr(whole);
    return out;
}

} // namespace

void GameManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
    m_LevelNumber = Prefs().GetInt(kLevelNumberKey, 1);
}

void GameManager::OnEnable()
{
    m_UpgradeManager = GameSDK::Instance ? GameSDK::Instance->UpgradeManager() : nullptr;
    if (Prefs().GetInt(kPortalledKey, 0) != 1)
        return;
    ResetLevelUpgradesAfterPortal();
}

void GameManager::ResetLevelUpgradesAfterPortal()
{
    if (!m_UpgradeManager)
    {
        Log::Error("GameManager on ", GetGameObject().GetName(),
                   ": arrived through a portal but GameSDK.Instance has no upgrade manager; the reset waits");
        return;
    }
    for (Upgradable upgradable : kLevelBoundUpgradables)
        m_UpgradeManager->ResetUpgradableLevel(upgradable);
    // The resets live in the save store's cache until a commit; "Portalled" goes to disk at once.
    // Committing first means a kill before the next commit repeats the reset instead of losing it.
    if (DBManager* db = GameSDK::Instance ? GameSDK::Instance->DBManager() : nullptr)
        db->CommitDB();
    Prefs().SetInt(kPortalledKey, 0);
}

void GameManager::OnStart()
{
    Telemetry::Progression(ProgressionStatus::Start, "Level_" + std::to_string(m_LevelNumber));
}

void GameManager::OnUpdate()
{
    Sky::GetMaterial().SetFloat("_Rotation", kSkyDegreesPerSecond * static_cast<float>(Time::GameTime()));
}

void GameManager::SetLevelNumber(int level)
{
    m_LevelNumber = level;
    Prefs().SetInt(kLevelNumberKey, level);
}

void GameManager::LevelComplete()
{
    if (m_IsLevelComplete)
        return;
    m_IsLevelComplete = true;
    Telemetry::Progression(ProgressionStatus::Complete, "Level_" + std::to_string(m_LevelNumber));
    // The field keeps this scene's number; the next scene reads the new one.
    Prefs().SetInt(kLevelNumberKey, m_LevelNumber + 1);
    int scene = StoredActiveScene(Prefs()) + 1;
    if (scene > LevelSceneCount)
        scene = 1;
    Prefs().SetInt(ACTIVE_SCENE_KEY, scene);
    Prefs().SetInt(kPortalledKey, 1);
    StartRoutine(WorldSwitch());
}

Routine GameManager::WorldSwitch()
{
    if (m_WorldSwitcherPanel)
        m_WorldSwitcherPanel->SetActive(true);
    if (m_LevelLoader)
        m_LevelLoader->LoadNextLevel(kLoadingScreenDelay);
    else
        Log::Error("GameManager on ", GetGameObject().GetName(),
                   ": m_LevelLoader is not set; the level cannot end");
    co_await NextFrame();
}

std::string GameManager::GetCountAsMetrticSystem(int value)
{
    if (value < 1000)
        return ShortFloatText(static_cast<float>(value));
    return ShortFloatText(static_cast<float>(value) / 1000.0f) + "K";
}

TL_REGISTER(GameManager)
{
    type.Base<Behaviour>()
        .Field("m_LevelNumber", &GameManager::m_LevelNumber)
        .Field("MainBrainCamera", &GameManager::MainBrainCamera)
        .Field("IsCPI", &GameManager::IsCPI)
        .Field("UseNewStacking", &GameManager::UseNewStacking)
        .Field("m_WorldSwitcherPanel", &GameManager::m_WorldSwitcherPanel)
        .Field("m_LevelLoader", &GameManager::m_LevelLoader)
        .Field("m_UpgradeManager", &GameManager::m_UpgradeManager)
        .Operation("LevelComplete", &GameManager::LevelComplete);
}

} // namespace tg
