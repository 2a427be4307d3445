/*
 * Follows the game from level to level: the level number and the active scene in the preferences,
 * the reset of upgrades at a world switch, and the analytics events. Completing a level stores the
 * next number and scene and sets "Portalled"; the following scene sees that flag, resets the
 * level-bound upgrades, saves them and only then clears it. The tests drive this through real
 * scene loads and read the results from preferences, save file and analytics file. Sky rotation
 * and price labels are checked at the end.
 */
#include "game/core/GameManager.h"

#include "engine/analytics/FileAnalytics.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/core/TimeManager.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/media/Material.h"
#include "platform/media/MediaSystem.h"
#include "tests/game/GameTest.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

// The upgrades that must be back at level 1 after a world switch.
constexpr std::array<Upgradable, 7> kLevelBound = {
    Upgradable::MACHINE_POWER, Upgradable::MACHINE_RANGE, Upgradable::HELPER_1,       Upgradable::HELPER_2,
    Upgradable::WOOD_GROWTH,   Upgradable::PLAYER_SPEED,  Upgradable::STACK_CAPACITY,
};
// The upgrades that must keep their level across a world switch.
constexpr std::array<Upgradable, 5> kCarriedOn = {Upgradable::SAW_POWER, Upgradable::SAW_RANGE,
                                                  Upgradable::sCRAPER_RANGE, Upgradable::AXE_POWER,
                                                  Upgradable::HELPER_UNLOCK};

class GameManagerTest : public GameTest
{
protected:
    /// Launches and opens level scene `scene` as the start-up scene would, with "ActiveScene" and
    /// the analytics service as the start-up scene leaves them.
    void Open(int scene)
    {
        Launch();
        Prefs().SetInt("ActiveScene", scene);
        Services().analytics->Initialize();
        LoadLevel(scene);
        ASSERT_TRUE(GameManager::Instance);
    }
    GameManager& Game() { return *GameManager::Instance; }
    UpgradeManager& Upgrades() { return *GameSDK::Instance->UpgradeManager(); }
    // Only ever raises: an upgrade already at or above the level is left as it is.
    void RaiseTo(Upgradable u, int level)
    {
        while (Upgrades().GetCurrentLevelForUpgradable(u) < level)
            Upgrades().IncrementUpgradableLevel(u);
    }
    // Turns the analytics file into strings such as "Start Level_1", in the order in which the
    // file lists the events.
    std::vector<std::string> Events()
    {
        std::vector<std::string> names;
        for (const AnalyticsLogEntry& entry : ReadAnalyticsFile(m_Data / DataFiles::Analytics))
            names.push_back(std::string(ToString(entry.event.status)) + " " + entry.event.name);
        return names;
    }
    int LevelOnDisk(Upgradable u)
    {
        // An upgrade without a record counts as level 1, its level before any increment. A record
        // without a "CurrentLevel" number gives -1, which no test expects.
        std::optional<SaveRecord> record =
            OnDisk().saveFile->GetRecord(UpgradableName(u), SaveLocation::File);
        return record ? record->GetInt("CurrentLevel").value_or(-1) : 1;
    }
    /// Steps until the active scene is `name` (at most `seconds` of game time); false if it never is.
    bool RunUntilScene(const std::string& name, double seconds)
    {
        // The limit is in game time, so it stretches when the time scale is lowered.
        const double end = World()->GetClock().GameTime() + seconds;
        while (ActiveSceneName() != name && World()->GetClock().GameTime() < end)
            World().Step();
        return ActiveSceneName() == name;
    }
};

TEST_F(GameManagerTest, AFreshGameStartsLevelOneWithoutAReset)
{
    Open(1);
    EXPECT_EQ(Game().m_LevelNumber, 1);
    EXPECT_EQ(Game().GetLevelNumber(), 1);
    EXPECT_TRUE(Events().empty()) << "the start event goes out before the first frame";
    World().Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Start Level_1"}));
    EXPECT_FALSE(Save().KeyExists("PLAYER_SPEED", SaveLocation::Cache)) << "no reset without a portal";
    EXPECT_EQ(Game().m_UpgradeManager.Get(), GameSDK::Instance->UpgradeManager());
}

TEST_F(GameManagerTest, LevelCompleteInSceneFiveGoesBackToSceneOneAndResetsTheLevelBoundUpgrades)
{
    Launch();
    // Open() is not used here because the level number has to be stored too before the scene
    // loads.
    Prefs().SetInt("LevelNumber", 5);
    Prefs().SetInt("ActiveScene", 5);
    Services().analytics->Initialize();
    LoadLevel(5);
    ASSERT_EQ(ActiveSceneName(), "Level5");
    // Levels 4 and 3 both differ from 1, so a reset that is missing or hits the wrong group is
    // visible.
    for (Upgradable u : kLevelBound)
        RaiseTo(u, 4);
    for (Upgradable u : kCarriedOn)
        RaiseTo(u, 3);
    // Lets the start event of level 5 go out before the level is completed.
    World().Step();

    Game().LevelComplete();
    // The level number goes on to 6 while the scene wraps from 5 to 1.
    EXPECT_EQ(Prefs().GetInt("LevelNumber", -1), 6);
    EXPECT_EQ(Prefs().GetInt("ActiveScene", -1), 1);
    EXPECT_EQ(Prefs().GetInt("Portalled", -1), 1);
    EXPECT_EQ(Game().m_LevelNumber, 5) << "the field keeps this scene's number";
    EXPECT_TRUE(World()->Find("World Switcher Panel") != nullptr) << "the world switcher is shown";

    World().RunFor(3.9);
    EXPECT_EQ(ActiveSceneName(), "Level5") << "the loading screen waits 4 seconds";
    ASSERT_TRUE(RunUntilScene("Level1", 10.0));

    // The manager of the new scene has read the stored number, whereas the one in the old scene
    // kept its 5.
    EXPECT_EQ(Game().m_LevelNumber, 6);
    for (Upgradable u : kLevelBound)
        EXPECT_EQ(Upgrades().GetCurrentLevelForUpgradable(u), 1) << UpgradableName(u);
    for (Upgradable u : kCarriedOn)
        EXPECT_EQ(Upgrades().GetCurrentLevelForUpgradable(u), 3) << UpgradableName(u);
    EXPECT_EQ(Prefs().GetInt("Portalled", -1), 0);
    // The start event of level 6 needs a frame of the new scene.
    World().Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Start Level_5", "Complete Level_5", "Start Level_6"}));
}

// The world's preferences, with a look at the save file on disk at the moment "Portalled" is cleared:
// what a kill right after that write would leave for the next launch.
class PortalledWatch final : public Preferences
{
public:
    PortalledWatch(Preferences& inner, std::function<void()> onCleared)
        : m_Inner(inner), m_OnCleared(std::move(onCleared))
    {
    }
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override
    {
        return m_Inner.GetInt(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue) const override
    {
        return m_Inner.GetFloat(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override
    {
        return m_Inner.GetString(key, defaultValue);
    }
    void SetInt(std::string_view key, int32_t value) override
    {
        // The callback runs before the write is passed on, so it sees the disk while "Portalled"
        // still has its old value.
        if (key == "Portalled" && value == 0)
            m_OnCleared();
        m_Inner.SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override { m_Inner.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { m_Inner.SetString(key, value); }
    bool HasKey(std::string_view key) const override { return m_Inner.HasKey(key); }
    void DeleteKey(std::string_view key) override { m_Inner.DeleteKey(key); }
    void DeleteAll() override { m_Inner.DeleteAll(); }
    bool Save() override { return m_Inner.Save(); }

private:
    // Not owned: the wrapped store must outlive this object.
    Preferences& m_Inner;
    std::function<void()> m_OnCleared;
};

TEST_F(GameManagerTest, TheResetReachesTheSaveFileBeforePortalledIsCleared)
{
    Open(2);
    for (Upgradable u : kLevelBound)
        RaiseTo(u, 3);
    RaiseTo(Upgradable::SAW_POWER, 5);
    // Puts the raised levels on disk. Without this commit the upgrades would have no record,
    // LevelOnDisk would report 1 for them, and the test would pass even if the reset were never
    // saved.
    GameSDK::Instance->DBManager()->CommitDB();

    std::vector<int> levelsOnDiskWhenCleared;
    // Runs when "Portalled" is set to 0 and notes the seven level-bound upgrades, followed by the
    // one that is carried on.
    PortalledWatch watch(Prefs(),
                         [&]
                         {
                             for (Upgradable u : kLevelBound)
                                 levelsOnDiskWhenCleared.push_back(LevelOnDisk(u));
                             levelsOnDiskWhenCleared.push_back(LevelOnDisk(Upgradable::SAW_POWER));
                         });
    Preferences& real = Prefs();
    Services().preferences = &watch;
    Game().LevelComplete();
    const bool arrived = RunUntilScene("Level3", 10.0);
    // The real store is put back before the assertion, because a failed assertion leaves the test
    // at once and the services would be left pointing to a destroyed local object.
    Services().preferences = &real;
    ASSERT_TRUE(arrived);

    // Seven ones and a 5. The exact length also shows that the flag was cleared once, as a second
    // time would append eight more numbers.
    std::vector<int> expected(kLevelBound.size(), 1);
    expected.push_back(5);
    EXPECT_EQ(levelsOnDiskWhenCleared, expected)
        << "a kill after clearing Portalled must find the reset saved";
    EXPECT_EQ(OnDisk().preferences->GetInt("Portalled", -1), 0);
}

TEST_F(GameManagerTest, APortalledFlagLeftByAKillStillResetsOnTheNextLaunch)
{
    Open(3);
    for (Upgradable u : kLevelBound)
        RaiseTo(u, 2);
    // Saves level 2 for the upgrades, so the relaunch has something to reset.
    GameSDK::Instance->DBManager()->CommitDB();
    // The flag is set by hand and LevelComplete is not called, so "ActiveScene" is still 3 and the
    // relaunch opens the same scene.
    Prefs().SetInt("Portalled", 1); // the app died during the world switch

    Restart();
    Services().analytics->Initialize();
    LoadLevel(Prefs().GetInt("ActiveScene", 1));
    for (Upgradable u : kLevelBound)
        EXPECT_EQ(Upgrades().GetCurrentLevelForUpgradable(u), 1) << UpgradableName(u);
    EXPECT_EQ(Prefs().GetInt("Portalled", -1), 0);
}

TEST_F(GameManagerTest, TheScenesCycleOneToFiveWhileTheLevelNumberKeepsCounting)
{
    Open(1);
    // Completing level 1 leads to scene 2, level 5 to scene 1 and level 7 to scene 3, while the
    // level number ends at 8.
    std::vector<int> scenes;
    for (int level = 1; level <= 7; ++level)
    {
        EXPECT_EQ(Game().m_LevelNumber, level);
        Game().LevelComplete();
        scenes.push_back(Prefs().GetInt("ActiveScene", -1));
        ASSERT_TRUE(RunUntilScene("Level" + std::to_string(scenes.back()), 10.0)) << "level " << level;
    }
    EXPECT_EQ(scenes, (std::vector<int>{2, 3, 4, 5, 1, 2, 3}));
    EXPECT_EQ(Game().m_LevelNumber, 8);
}

// A second portal, or the same one again, in the 4 s before the next scene loads must not skip a
// scene nor report the level twice.
TEST_F(GameManagerTest, ALevelCompletesOncePerSceneWhateverCallsItAgainBeforeTheNextSceneLoads)
{
    Open(1);
    World().Step();
    Game().LevelComplete();
    // Half of the 4 s wait, so the second call arrives while the old scene is still running. Were
    // it to count, the level number and the scene would be 3 and a second complete event would
    // appear.
    World().RunFor(2.0);
    Game().LevelComplete();
    EXPECT_TRUE(Game().IsLevelComplete());
    EXPECT_EQ(Prefs().GetInt("LevelNumber", -1), 2);
    EXPECT_EQ(Prefs().GetInt("ActiveScene", -1), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Start Level_1", "Complete Level_1"}));
    ASSERT_TRUE(RunUntilScene("Level2", 10.0));
}

TEST_F(GameManagerTest, SettingTheLevelNumberStoresIt)
{
    Open(1);
    Game().SetLevelNumber(12);
    EXPECT_EQ(Game().GetLevelNumber(), 12);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", -1), 12);
}

TEST_F(GameManagerTest, TheSkyTurnsAtFourTenthsOfADegreePerSecondOfGameTime)
{
    Open(1);
    World().RunFor(2.0);
    // At half speed the next real second adds only 0.5 s of game time. That makes 2.5 s plus one
    // frame of 1/60 s, and the sky stands at about 0.4 * 2.517 = 1.007 degrees; by real time it
    // would be near 1.2.
    TimeManager::Instance->m_Timer = 0.5f;
    World().RunFor(1.0);
    const float gameTime = static_cast<float>(World()->GetClock().GameTime());
    EXPECT_NEAR(gameTime, 2.5f + 1.0f / 60.0f, 0.02f);
    EXPECT_FLOAT_EQ(Sky::GetMaterial().GetFloat("_Rotation"), 0.4f * gameTime);
}

TEST(GetCountAsMetrticSystemTest, PriceLabelsInThousandsWithUpToSevenSignificantDigits)
{
    struct Case
    {
        int value;
        const char* text;
    };
    // From 1000 up the value is divided by 1000 and gets a K; negative values never do. Seven
    // significant digits remain, so 12345.678 becomes 12345.68K and 2147483.647 becomes 2147484K.
    // The lowest int is rounded to seven digits as well and filled with zeros. It is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {-250, "-250"},
        {-5000, "-5000"},
        {1000, "1K"},
        {1001, "1.001K"},
        {1234, "1.234K"},
        {1500, "1.5K"},
        {10000, "10K"},
        {12345, "12.345K"},
        {999999, "999.999K"},
        {1000000, "1000K"},
        {12345678, "12345.68K"},
        {2147483647, "2147484K"},
        {-2147483647 - 1, "-2147484000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::GetCountAsMetrticSystem(c.value), c.text) << c.value;
}

} // namespace
} // namespace tg::test
