/*
 * Drives start-up and scene changes on shipped or inline scenes. It covers the startup scene's
 * choice of level, the timed loading sequence, and the GameSDK registry, which has to be
 * initialised before other objects of its scene use its services. Launch starts a run and Restart
 * begins another on what was saved, so values set before a restart can be read back after it.
 * GameSDK::Instance and GetUpgrades::Instance are shared by the tests' objects and pass to the new
 * scene's objects when the old ones are destroyed.
 */
#include "game/core/CurrencyManager.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/core/LevelLoader.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/Slider.h"
#include "tests/game/GameTest.h"

namespace tg::test
{

// Reads the registry in its own creation step, as UpgradePanelManager does; placed before the
// registry in a scene file.
class RegistryProbe : public tl::Behaviour
{
public:
    void OnCreate() override
    {
        // The fields stay 0 if the registry or a service is missing. A real level starts at 1, so
        // the test can tell "not there" from "there but not initialised".
        GameSDK* sdk = GameSDK::Instance.Get();
        if (sdk == nullptr || sdk->UpgradeManager() == nullptr || sdk->CurrencyManager() == nullptr)
            return;
        // Before Init these read 1 and 0 (with errors logged); only Init brings the saved values.
        speedLevel = sdk->UpgradeManager()->GetCurrentLevelForUpgradable(Upgradable::PLAYER_SPEED);
        coins = sdk->CurrencyManager()->GetCurrencyCount(Currencies::COINS);
    }
    int speedLevel = 0;
    int coins = 0;
};

// Registration by name lets the scene text below create the probe with "type": "RegistryProbe".
TL_REGISTER(RegistryProbe)
{
    type.Base<tl::Behaviour>();
}

namespace
{

using namespace tl;

class BootTest : public GameTest
{
};

TEST_F(BootTest, FirstLaunchWaitsAQuarterSecondThenOpensLevelSceneOne)
{
    Launch();
    LoadLevel(0);
    EXPECT_EQ(ActiveSceneName(), "Startup");
    EXPECT_TRUE(Services().analytics->IsInitialized());
    World().Step(); // INIT's first frame: LateLoad is scheduled
    // The clock is read after the first step because the quarter second counts from the frame that
    // schedules the load. The loop gives up after 1 second, so a load that never comes fails the
    // checks instead of hanging.
    const double started = World()->GetClock().GameTime();
    while (ActiveSceneName() == "Startup" && World()->GetClock().GameTime() < started + 1.0)
        World().Step();
    EXPECT_NEAR(World()->GetClock().GameTime() - started, 0.25, 1e-5);
    EXPECT_EQ(ActiveSceneName(), "Level1");
    EXPECT_EQ(World()->Find("INIT"), nullptr);
    EXPECT_NE(World()->Find("Level 1"), nullptr);
}

TEST_F(BootTest, TheStoredActiveSceneIsOpenedAndOneOutsideTheLevelsOpensSceneOne)
{
    struct Case
    {
        int stored; // 0: nothing stored
        bool store;
        const char* opened;
        bool warns;
    };
    // Stored 0 and nothing stored both open level 1, but only the stored one warns, which is why
    // `store` is kept apart from the number. Values outside 1 to 5 fall back in the same way.
    const Case cases[] = {
        {0, false, "Level1", false},  {3, true, "Level3", false}, {5, true, "Level5", false},
        {0, true, "Level1", true},    {6, true, "Level1", true},  {-4, true, "Level1", true},
        {9999, true, "Level1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.store ? std::to_string(c.stored) : "nothing stored");
        Launch();
        if (c.store)
            Prefs().SetInt("ActiveScene", c.stored);
        LoadLevel(0);
        // Just over the quarter-second wait, so the level scene is open when it is checked.
        World().RunFor(0.3);
        EXPECT_EQ(ActiveSceneName(), c.opened);
        EXPECT_EQ(
            World().LogContains("which is no level scene (1 to 5); opening level scene 1", LogLevel::Warning),
            c.warns);
        EXPECT_FALSE(World().LogContains("LoadScene", LogLevel::Error));
    }
}

// LoadNextLevel(4): nothing for 4 s; the panel, its background growing to 40 over 1 s; the bar 0.75 s
// after the panel; the load 0.2 s after that, the bar following its progress.
TEST_F(BootTest, TheLoadingSequenceShowsThePanelTheBarAndLoadsTheStoredScene)
{
    Launch();
    LoadLevel(1);
    Prefs().SetInt("ActiveScene", 3);
    auto* loader = FindObjectOfType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    GameObject& panel = *loader->m_UIPanel;
    Transform& background = *loader->m_BGImageToSCale;
    Slider& bar = *loader->m_Slider;
    ASSERT_FALSE(panel.ActiveSelf());
    ASSERT_FALSE(bar.GetGameObject().ActiveSelf());

    loader->LoadNextLevel(4.0f);
    // Frames last a sixtieth of a second: 239 of them end just short of 4 seconds, and the next
    // step reaches it. The later waits use the same pattern, 44 + 1 frames for 0.75 seconds and 11
    // + 1 for 0.2, so an action that comes a frame early or late fails.
    World().RunFrames(239);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(background.GetLocalScale(), Vector3(1.0f, 1.0f, 1.0f));

    World().Step(); // 4 s
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_GT(background.GetLocalScale().x, 1.0f);
    EXPECT_FALSE(bar.GetGameObject().ActiveSelf());

    World().RunFrames(44);
    EXPECT_FALSE(bar.GetGameObject().ActiveSelf());
    World().Step(); // 4.75 s
    EXPECT_TRUE(bar.GetGameObject().ActiveSelf());

    World().RunFrames(11);
    EXPECT_EQ(loader->GetLoad(), nullptr);
    World().Step(); // 4.95 s
    ASSERT_NE(loader->GetLoad(), nullptr);
    // A shared copy keeps the operation readable after the loader's own scene has been replaced.
    std::shared_ptr<AsyncOperation> load = loader->GetLoad();
    // Holds the new scene back, so the bar can be checked at full while Level1 is still active.
    load->allowSceneActivation = false;

    // The background had already grown in the frame that opened the panel, so that frame counts: 1
    // + 45 + 12 + 2 makes the 60 frames of its one-second tween.
    World().RunFrames(2); // 5 s: the background's tween is over
    EXPECT_EQ(background.GetLocalScale(), Vector3(40.0f, 40.0f, 40.0f));

    // Progress stops at 0.9 while activation is held, and the bar shows progress divided by 0.9:
    // 0.45 gives 0.5 and 0.9 gives 1. The small margin absorbs float rounding, and the extra step
    // lets the loader pass the value on to the bar.
    while (load->Progress() < 0.45f - 1e-6f)
        World().Step();
    World().Step();
    EXPECT_FLOAT_EQ(bar.GetValue(), 0.5f);
    while (load->Progress() < 0.9f - 1e-6f)
        World().Step();
    World().Step();
    EXPECT_FLOAT_EQ(bar.GetValue(), 1.0f);
    EXPECT_EQ(ActiveSceneName(), "Level1");

    load->allowSceneActivation = true;
    World().Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(ActiveSceneName(), "Level3");
}

TEST_F(BootTest, TheRegistryIsCreatedAndInitialisedBeforeAnythingElseOfItsScene)
{
    Launch();
    // The hub comes before the registry in the file and takes the upgrade manager when enabled.
    LoadLevel(1);
    ASSERT_TRUE(GetUpgrades::Instance);
    EXPECT_TRUE(GetUpgrades::Instance->m_UpgradeManager);
    EXPECT_EQ(GetUpgrades::Instance->m_UpgradeManager.Get(), GameSDK::Instance->UpgradeManager());

    // Two increments from level 1 give 3, a value that differs from the uninitialised reading of
    // 1.
    GameSDK::Instance->UpgradeManager()->IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    GameSDK::Instance->UpgradeManager()->IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, 42);
    Restart();
    // The probe stands before the registry on purpose: reading 3 and 42 in its creation step is
    // possible only if the registry was created and initialised ahead of file order.
    const SceneLoadResult loaded = LoadSceneText(R"({"objects": [
        {"id": "probe", "name": "Probe", "components": [{"type": "RegistryProbe"}]},
        {"id": "core", "template": "CoreServices"}
    ]})");
    ASSERT_TRUE(loaded.Ok());
    const RegistryProbe& probe = *loaded.roots.front()->GetComponent<RegistryProbe>();
    EXPECT_EQ(probe.speedLevel, 3);
    EXPECT_EQ(probe.coins, 42);
    EXPECT_FALSE(World().LogContains("before Init", LogLevel::Error));
}

TEST_F(BootTest, TwoRegistriesInOneSceneTheFirstIsInstanceAndEachInitialisesItsOwnServices)
{
    Launch();
    Prefs().SetInt("KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_COINS", 42);
    const SceneLoadResult loaded = LoadSceneText(R"({"objects": [
        {"id": "first", "template": "CoreServices"},
        {"id": "second", "template": "CoreServices"}
    ]})");
    ASSERT_EQ(loaded.roots.size(), 2u);
    GameSDK* first = loaded.roots[0]->GetComponentInChildren<GameSDK>();
    GameSDK* second = loaded.roots[1]->GetComponentInChildren<GameSDK>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GameSDK::Instance.Get(), first);
    for (GameSDK* sdk : {first, second})
    {
        EXPECT_TRUE(sdk->DBManager()->IsInitialised());
        // Both registries read the same stored 42, yet their managers are separate objects, as the
        // comparison after the loop shows.
        EXPECT_EQ(sdk->CurrencyManager()->GetCurrencyCount(Currencies::COINS), 42);
        EXPECT_EQ(sdk->UpgradeManager()->GetCurrentLevelForUpgradable(Upgradable::AXE_RANGE), 1);
    }
    EXPECT_NE(first->CurrencyManager(), second->CurrencyManager());
    // One "Stored Data" line for each registry.
    EXPECT_EQ(World().LogCount("Stored Data"), 2u);
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
    // The second hub leaves the registration alone.
    EXPECT_EQ(GetUpgrades::Instance.Get(), loaded.roots[0]->GetComponentInChildren<GetUpgrades>());
}

TEST_F(BootTest, ASecondInitDirectOrByNameKeepsWhatIsNotYetSaved)
{
    Launch();
    LoadLevel(1);
    GameSDK& sdk = *GameSDK::Instance;
    UpgradeManager& upgrades = *sdk.UpgradeManager();
    upgrades.IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    sdk.CurrencyManager()->SetCurrencyCount(Currencies::COINS, 70);

    // The new level and coins are in memory and not yet committed. A second Init that loaded from
    // the store again would put the level back to 1.
    sdk.Init();
    EXPECT_EQ(upgrades.GetCurrentLevelForUpgradable(Upgradable::PLAYER_SPEED), 2);
    upgrades.IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    // Runs Init through its name on the next step, the second way in that must leave the values
    // alone.
    sdk.Invoke("Init", 0.0f);
    World().Step();
    EXPECT_EQ(upgrades.GetCurrentLevelForUpgradable(Upgradable::PLAYER_SPEED), 3);
    EXPECT_EQ(sdk.CurrencyManager()->GetCurrencyCount(Currencies::COINS), 70);

    // After the commit, the record on disk must hold the level reached across both extra Init
    // calls.
    sdk.DBManager()->CommitDB();
    const std::optional<SaveRecord> onDisk = OnDisk().saveFile->GetRecord("PLAYER_SPEED", SaveLocation::File);
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->GetInt("CurrentLevel"), 3);
}

TEST_F(BootTest, TheNextSceneTakesThePlaceOfADestroyedInstance)
{
    Launch();
    LoadLevel(1);
    Ref<GameSDK> level1 = GameSDK::Instance;
    Ref<GetUpgrades> hub1 = GetUpgrades::Instance;
    ASSERT_TRUE(level1);
    ASSERT_TRUE(hub1);
    LoadLevel(2);
    // A Ref turns false when its object is destroyed, so these copies show that the Level1
    // instances are gone and not merely replaced.
    EXPECT_FALSE(level1);
    EXPECT_FALSE(hub1);
    ASSERT_TRUE(GameSDK::Instance);
    EXPECT_EQ(GameSDK::Instance->GetGameObject().GetScene()->Name(), "Level2");
    ASSERT_TRUE(GetUpgrades::Instance);
    EXPECT_EQ(GetUpgrades::Instance->GetGameObject().GetScene()->Name(), "Level2");
    // The new hub must point at the new scene's upgrade manager, as the old one went with Level1.
    EXPECT_EQ(GetUpgrades::Instance->m_UpgradeManager.Get(), GameSDK::Instance->UpgradeManager());
}

} // namespace
} // namespace tg::test
