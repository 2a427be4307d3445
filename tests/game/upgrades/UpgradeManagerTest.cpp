/*
 * Tests the upgrade manager against the real save store of a launched game: how levels are
 * restored, raised, priced, bought and saved, and how popups are sent to their panels. Init reads
 * the configuration and the saved levels, so a test that wants other data must put it in place
 * before Init runs, either before the level loads or through Configure. Raises go to the database
 * at once and reach the file at a commit, which is why tests that look at the disk first take the
 * focus away or commit.
 */
#include "game/upgrades/UpgradeManager.h"

#include "game/core/CurrencyManager.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "tests/game/GameTest.h"

#include <limits>
#include <memory>

namespace tg::test
{

namespace
{

using namespace tl;

class UpgradeManagerTest : public GameTest
{
protected:
    void LaunchLevel()
    {
        Launch();
        LoadLevel(1);
        ASSERT_TRUE(GameSDK::Instance);
    }
    UpgradeManager& Upgrades() { return *GameSDK::Instance->UpgradeManager(); }
    int Level(Upgradable u) { return Upgrades().GetCurrentLevelForUpgradable(u); }
    // Reads the save file and not the running game's database, so a raise shows here only after a
    // commit. A key without a record gives nullopt, which keeps "never saved" apart from a saved
    // level of 1.
    std::optional<int32_t> LevelOnDisk(std::string_view key)
    {
        std::optional<SaveRecord> record = OnDisk().saveFile->GetRecord(key, SaveLocation::File);
        return record ? record->GetInt("CurrentLevel") : std::nullopt;
    }
    /// Gives the scene's manager a configuration made here and initialises it again.
    void Configure(std::vector<UpgradeData::Config> configs)
    {
        auto data = std::make_shared<UpgradeData>();
        data->UpgradeConfigs = std::move(configs);
        // The name given here is the one the manager's error messages quote, so tests can search
        // the log for asset "inline".
        Upgrades().m_UpgradeData = Asset<UpgradeData>(data, "inline");
        Upgrades().Init();
    }
    // Fields not set here, such as the maximum level, keep the defaults of the struct.
    static UpgradeData::Config Config(Upgradable u, GrowthFunction f, int startingCost,
                                      float growthRate = 1.0f, int linearRate = 10)
    {
        UpgradeData::Config config;
        config.Upgradable = u;
        config.GrowthFunction = f;
        config.StartingCost = startingCost;
        config.GrowthRate = growthRate;
        config.LinearRate = linearRate;
        return config;
    }
};

TEST_F(UpgradeManagerTest, AFreshInstallHasEveryLevelAtOneAndWritesNothing)
{
    LaunchLevel();
    for (int i = 0; i < UpgradableCount; ++i)
    {
        const auto u = static_cast<Upgradable>(i);
        EXPECT_EQ(Level(u), 1) << UpgradableName(u);
        // Compares addresses, not values: both accessors must give out the same stored payload, so
        // a change seen through one is seen through the other.
        EXPECT_EQ(&Upgrades().PayloadForUpgradable(u), &Upgrades().GetCurrentPayloadOfUpgradable(u));
    }
    // Losing the focus triggers the save. Without it the file would be unchanged whatever the
    // manager had done.
    World()->SetFocus(false);
    EXPECT_EQ(OnDisk().saveFile->GetKeys(SaveLocation::File),
              std::vector<std::string>{"DUMMY_KEY_FOR_BOOTSTRAPPING_DB"});
}

TEST_F(UpgradeManagerTest, APurchaseIsSavedUnderTheConstantsNameAndARestartRestoresIt)
{
    LaunchLevel();
    Upgrades().IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    Upgrades().IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    Upgrades().IncrementUpgradableLevel(Upgradable::sCRAPER_RANGE);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 3);
    // The database holds the new level at once, before anything is written to the file.
    EXPECT_EQ(
        GameSDK::Instance->DBManager()->GetPayload("PLAYER_SPEED", UpgradeManager::Payload{}).CurrentLevel,
        3);
    World()->SetFocus(false);
    EXPECT_EQ(LevelOnDisk("PLAYER_SPEED"), 3);
    EXPECT_EQ(LevelOnDisk("sCRAPER_RANGE"), 2);
    // Keys match case and all, so the lower-case first letter is part of the save format. Renaming
    // the constant would lose the levels players have already saved.
    EXPECT_EQ(LevelOnDisk("SCRAPER_RANGE"), std::nullopt);

    Restart();
    LoadLevel(1);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 3);
    EXPECT_EQ(Level(Upgradable::sCRAPER_RANGE), 2);
    EXPECT_EQ(Level(Upgradable::STACK_CAPACITY), 1);
}

TEST_F(UpgradeManagerTest, SavedLevelsAreFoundByTheExactNameAndNeverReadBelowOne)
{
    struct Case
    {
        const char* key;
        SaveRecord record;
        Upgradable upgradable;
        int level;
    };
    // Besides the spelling of the key, the rows cover unusable contents: 0 and -3 are raised to 1,
    // and a level stored as text or not stored at all counts as 1.
    const Case cases[] = {
        {"sCRAPER_RANGE", SaveRecord().SetInt("CurrentLevel", 4), Upgradable::sCRAPER_RANGE, 4},
        {"SCRAPER_RANGE", SaveRecord().SetInt("CurrentLevel", 4), Upgradable::sCRAPER_RANGE, 1},
        {"SCRAPER_RANGE", SaveRecord().SetInt("CurrentLevel", 4), Upgradable::SCRAPER_POWER, 1},
        {"HELPER_4_CAPACITY", SaveRecord().SetInt("CurrentLevel", 9), Upgradable::HELPER_4_CAPACITY, 9},
        {"AXE_RANGE", SaveRecord().SetInt("CurrentLevel", 0), Upgradable::AXE_RANGE, 1},
        {"AXE_RANGE", SaveRecord().SetInt("CurrentLevel", -3), Upgradable::AXE_RANGE, 1},
        {"AXE_RANGE", SaveRecord().SetString("CurrentLevel", "7"), Upgradable::AXE_RANGE, 1},
        {"AXE_RANGE", SaveRecord(), Upgradable::AXE_RANGE, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " for " + std::string(UpgradableName(c.upgradable)));
        Launch();
        // The order matters: the store exists once the game is launched, the file left by the
        // previous case has to go, and the record must be in place before the level loads, because
        // that is when levels are restored.
        Save().DeleteFile();
        Save().SetRecord(c.key, c.record, SaveLocation::File);
        LoadLevel(1);
        EXPECT_EQ(Level(c.upgradable), c.level);
    }
}

TEST_F(UpgradeManagerTest, TheNextLevelIsPricedFromTheLevelHeldNow)
{
    LaunchLevel();
    // PLAYER_SPEED: exponential, 100 × 1.5^L; STACK_CAPACITY: linear, 100 + 10 × (L − 1).
    const float exponential[] = {150.0f, 225.0f, 337.5f, 506.25f};
    // Each price is read before the raise, so the first one belongs to level 1: 100 × 1.5 = 150,
    // then 225 at level 2.
    for (float expected : exponential)
    {
        EXPECT_EQ(Upgrades().GetCostOfUpgradeFor(Upgradable::PLAYER_SPEED), expected);
        Upgrades().IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    }
    // The linear price at level 1 is the bare starting cost, while the exponential one has already
    // been multiplied once.
    const float linear[] = {100.0f, 110.0f, 120.0f};
    for (float expected : linear)
    {
        EXPECT_EQ(Upgrades().GetCostOfUpgradeFor(Upgradable::STACK_CAPACITY), expected);
        Upgrades().IncrementUpgradableLevel(Upgradable::STACK_CAPACITY);
    }
    // With the default growth rate of 1 the exponential price stays at the starting cost.
    EXPECT_EQ(Upgrades().GetCostOfUpgradeFor(Upgradable::MACHINE_POWER), 250.0f);

    // The loop above left this at level 5. A reset and two raises bring it to 3, where 337.5 is
    // cut to 337.
    Upgrades().ResetUpgradableLevel(Upgradable::PLAYER_SPEED);
    Upgrades().IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    Upgrades().IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    EXPECT_EQ(Upgrades().GetCoinCostOfUpgradeFor(Upgradable::PLAYER_SPEED), 337);
    // 2,000,000,000 × 3 is beyond 32 bits: the whole-coin price is the largest there is, not a wrap.
    EXPECT_EQ(Upgrades().GetCoinCostOfUpgradeFor(Upgradable::HELPER_UNLOCK),
              std::numeric_limits<int32_t>::max());

    const UpgradeData::Config* config = Upgrades().ConfigForUpgradable(Upgradable::sCRAPER_RANGE);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->StartingCost, 40);
    EXPECT_EQ(config->LinearRate, 25);
    EXPECT_EQ(config->MaxUpgradeLevel, 5);
    EXPECT_TRUE(config->HasCost);
    // HasCost does not enter the price: this upgradable has it false and still got a price above.
    EXPECT_FALSE(Upgrades().ConfigForUpgradable(Upgradable::HELPER_UNLOCK)->HasCost);
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
}

TEST_F(UpgradeManagerTest, AGrowthFunctionThatIsNeitherFormulaCostsNothing)
{
    LaunchLevel();
    // The value 2 matches neither formula. The price is 0 despite a starting cost of 100, and not
    // the result of one of the two formulas.
    Configure({Config(Upgradable::PLAYER_SPEED, static_cast<GrowthFunction>(2), 100, 1.5f)});
    EXPECT_EQ(Upgrades().GetCostOfUpgradeFor(Upgradable::PLAYER_SPEED), 0.0f);
}

TEST_F(UpgradeManagerTest, AMissingConfigurationIsADataErrorNamingTheAssetAndTheUpgradable)
{
    LaunchLevel();
    // The price lookup falls back to 0 when there is no configuration, so 0 alone does not tell a
    // caller that something is free; the logged error does.
    EXPECT_EQ(Upgrades().ConfigForUpgradable(Upgradable::AXE_POWER), nullptr);
    EXPECT_EQ(Upgrades().GetCostOfUpgradeFor(Upgradable::AXE_POWER), 0.0f);
    EXPECT_TRUE(
        World().LogContains("asset \"upgrades\" has no configuration for AXE_POWER", LogLevel::Error));
    EXPECT_EQ(Level(Upgradable::AXE_POWER), 1); // level queries never fail after Init
}

TEST_F(UpgradeManagerTest, APurchasePaysTheWholeCoinPriceAndAMissingConfigurationAbortsIt)
{
    LaunchLevel();
    CurrencyManager& wallet = *GameSDK::Instance->CurrencyManager();
    Configure({Config(Upgradable::PLAYER_SPEED, GrowthFunction::Exponential, 100, 1.5f)});
    // Enough for two purchases: 500 − 150 = 350, then 350 − 225 = 125, which is short of the 337
    // asked at level 3. The refused purchase changes neither the coins nor the level.
    wallet.SetCurrencyCount(Currencies::COINS, 500);

    EXPECT_TRUE(Upgrades().PurchaseNextLevel(Upgradable::PLAYER_SPEED, wallet));
    EXPECT_EQ(wallet.GetCurrencyCount(Currencies::COINS), 350);
    EXPECT_TRUE(Upgrades().PurchaseNextLevel(Upgradable::PLAYER_SPEED, wallet));
    EXPECT_EQ(wallet.GetCurrencyCount(Currencies::COINS), 125);
    EXPECT_FALSE(Upgrades().PurchaseNextLevel(Upgradable::PLAYER_SPEED, wallet)) << "337 is not covered";
    EXPECT_EQ(wallet.GetCurrencyCount(Currencies::COINS), 125);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 3);

    // The coin price is empty here, where GetCostOfUpgradeFor gives 0. A purchase can therefore
    // tell "no price" from "free" and stop before it pays or raises anything.
    EXPECT_EQ(Upgrades().GetCoinCostOfUpgradeFor(Upgradable::AXE_POWER), std::nullopt);
    EXPECT_FALSE(Upgrades().PurchaseNextLevel(Upgradable::AXE_POWER, wallet));
    EXPECT_EQ(wallet.GetCurrencyCount(Currencies::COINS), 125);
    EXPECT_EQ(Level(Upgradable::AXE_POWER), 1);
    // An aborted purchase leaves no record behind, not even one for the unchanged level 1.
    EXPECT_FALSE(Save().KeyExists("AXE_POWER", SaveLocation::Cache));
    EXPECT_TRUE(World().LogContains("asset \"inline\" has no configuration for AXE_POWER", LogLevel::Error));
}

TEST_F(UpgradeManagerTest, ADuplicateConfigurationStopsInitBeforeAnyLevelIsRestored)
{
    LaunchLevel();
    // Saved as level 2 while the first Init still holds, which gives the last check a value that
    // could be damaged.
    Upgrades().IncrementUpgradableLevel(Upgradable::WOOD_GROWTH);
    Configure({Config(Upgradable::WOOD_GROWTH, GrowthFunction::Linear, 10),
               Config(Upgradable::PLAYER_SPEED, GrowthFunction::Linear, 10),
               Config(Upgradable::WOOD_GROWTH, GrowthFunction::Exponential, 20)});
    EXPECT_TRUE(World().LogContains(
        "asset \"inline\" configures WOOD_GROWTH twice; no upgrade level is restored", LogLevel::Error));
    // Empties the log so that the next check can match only the message of the query below.
    Log::Clear();
    Upgrades().GetCurrentLevelForUpgradable(Upgradable::WOOD_GROWTH);
    EXPECT_TRUE(
        World().LogContains("no level of WOOD_GROWTH (Init has not restored the levels)", LogLevel::Error));
    // Without restored levels a raise is refused and writes nothing, so the saved 2 survives the
    // bad configuration.
    Upgrades().IncrementUpgradableLevel(Upgradable::WOOD_GROWTH);
    EXPECT_EQ(
        GameSDK::Instance->DBManager()->GetPayload("WOOD_GROWTH", UpgradeManager::Payload{}).CurrentLevel, 2);
}

TEST_F(UpgradeManagerTest, LevelsMoveOnlyUpByOneOrBackToOneAndTheMaximumIsLeftToThePanels)
{
    LaunchLevel();
    // Seven raises from level 1 end at 8, past the configured 5: the manager does not look at the
    // maximum, so its callers have to.
    for (int i = 0; i < 7; ++i)
        Upgrades().IncrementUpgradableLevel(Upgradable::sCRAPER_RANGE); // MaxUpgradeLevel 5
    EXPECT_EQ(Level(Upgradable::sCRAPER_RANGE), 8);
    Upgrades().ResetUpgradableLevel(Upgradable::sCRAPER_RANGE);
    EXPECT_EQ(Level(Upgradable::sCRAPER_RANGE), 1);
    // A reset is written even when the level already is 1.
    Upgrades().ResetUpgradableLevel(Upgradable::WOOD_GROWTH);
    // Writes to the file now, without going through a loss of focus.
    GameSDK::Instance->DBManager()->CommitDB();
    EXPECT_EQ(LevelOnDisk("WOOD_GROWTH"), 1);
    EXPECT_EQ(LevelOnDisk("sCRAPER_RANGE"), 1);
}

TEST_F(UpgradeManagerTest, PopupsGoToThePanelOfTheirType)
{
    LaunchLevel();
    std::vector<std::pair<std::string, Ref<GameObject>>> roots;
    // Builds a panel with an inactive popup object below it and remembers that object, so shown()
    // can list by name the popups that are open.
    auto panel = [&](const char* name)
    {
        UpgradePanelManager& p = World().Add<UpgradePanelManager>(name);
        GameObject& root = World().Create(std::string(name) + " Popup", &p.GetGameObject());
        root.SetActive(false);
        p.m_PopupParent = &root;
        roots.emplace_back(name, &root);
        return &p;
    };
    auto shown = [&]
    {
        std::vector<std::string> names;
        for (const auto& [name, root] : roots)
            if (root->ActiveSelf())
                names.push_back(name);
        return names;
    };
    UpgradeManager& m = Upgrades();
    m.m_BeachShopPanel = panel("UpgradeShop");
    m.m_MachineUpgradesPanel = panel("MachineUpgradeArea");
    m.m_HelperShopPanel = panel("HelperShop");
    m.m_Helper2ShopePanel = panel("Helper2Shop");
    m.m_Helper3ShopePanel = panel("Helper3Shop");
    m.m_Helper4ShopePanel = panel("Helper4Shop");
    m.m_SawUpgradesPanel = panel("SawUpgrade");
    m.m_ScraperUpgradesPanel = panel("ScraperUpgrade");
    m.m_AxeUpgradesPanel = panel("AxeUpgrade");
    World().Step();

    // The order is that of the PanelType values: index 6 is SawUpgrade. A panel wired to the wrong
    // type shows up as the wrong name.
    const char* names[] = {"UpgradeShop", "MachineUpgradeArea", "HelperShop",
                           "Helper2Shop", "Helper3Shop",        "Helper4Shop",
                           "SawUpgrade",  "ScraperUpgrade",     "AxeUpgrade"};
    for (int type = 0; type <= 8; ++type)
    {
        m.ShowPopup(static_cast<UpgradeManager::PanelType>(type));
        EXPECT_EQ(shown(), std::vector<std::string>{names[type]});
        m.HidePopup(static_cast<UpgradeManager::PanelType>(type));
        // Closing is animated and the popup object stays active until the end, so the check waits
        // for the full duration and a little more.
        World().RunFor(UpgradePanelManager::kPopupSeconds + 0.05);
        EXPECT_TRUE(shown().empty()) << names[type];
    }
    EXPECT_EQ(m.GetBeachShopUpgradesPanel(), m.m_BeachShopPanel.Get());

    // Values outside the enum are ignored without an error. A valid type whose panel is unset, as
    // below, is an error in the scene and is logged.
    m.ShowPopup(static_cast<UpgradeManager::PanelType>(9));
    m.HidePopup(static_cast<UpgradeManager::PanelType>(-1));
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));

    m.m_SawUpgradesPanel = nullptr;
    m.ShowPopup(UpgradeManager::PanelType::SawUpgrade);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(World().LogContains("ShowPopup of panel type 6, whose panel is not set", LogLevel::Error));
}

} // namespace
} // namespace tg::test
