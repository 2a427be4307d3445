/*
 * Starts the shipped game for the upgrade tests and gives them short ways to drive it and read it.
 * SetUp must run first: it launches the game and leaves the first level active, and the helpers
 * then reach the managers, services and objects of that running world. A test may swap the upgrade
 * catalogue, load a panel of its own, tap buttons, and read back coins, levels and counts. The two
 * behaviours listen to game events, so they hold just what was raised after they were created.
 */
#include "tests/game/upgrades/UpgradeScene.h"

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/haptics/DesktopHaptics.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/player/MovementHandler.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <memory>

namespace tg::test
{

using namespace tl;

void PanelClosedCounter::OnCreate()
{
    Listen(UpgradePanelManager::OnUIPanelClosedEvent, [this] { ++closed; });
}

void UpgradeEventsRecorder::OnCreate()
{
    // The hub is dereferenced as soon as the recorder is created, so it must already exist when a
    // test adds one.
    GetUpgrades& hub = *GetUpgrades::Instance;
    auto record = [this](std::string event) { events.push_back(std::move(event)); };
    Listen(hub.OnPlayerSpeedUpgradeEvent, [record] { record("PlayerSpeed"); });
    Listen(hub.OnStackCapacityUpgradeEvent, [record] { record("StackCapacity"); });
    // Events with a type append the enumerator's integer value, so expected strings depend on the
    // order of the enum.
    Listen(hub.OnMachinePowerUpgradeEvent,
           [record](MachineType t) { record("MachinePower " + std::to_string(static_cast<int>(t))); });
    Listen(hub.OnMachineRangeUpgradeEvent,
           [record](MachineType t) { record("MachineRange " + std::to_string(static_cast<int>(t))); });
    Listen(hub.OnWoodGrowthEvent, [record] { record("WoodGrowth"); });
    Listen(hub.OnHelperUnlockEvent, [record] { record("HelperUnlock"); });
    Listen(hub.OnHelperUpgradeSpeedEvent,
           [record](HelperType t) { record("HelperSpeed " + std::to_string(static_cast<int>(t))); });
    Listen(hub.OnHelperUpgradeCapacityEvent,
           [record](HelperType t) { record("HelperCapacity " + std::to_string(static_cast<int>(t))); });
}

TL_REGISTER(PanelClosedCounter)
{
    type.Base<Behaviour>();
}

TL_REGISTER(UpgradeEventsRecorder)
{
    type.Base<Behaviour>();
}

void UpgradeScene::SetUp()
{
    WriteSettings();
    Launch({true, ShippedContentFolder()});
    LoadLevel(0);
    Prefs().SetInt(AdsManager::kFirstPlayKey, 1); // interstitials from 65 s of play
    World().RunFor(0.5);
    // A fatal failure here ends SetUp, and the test body is then not run on the wrong scene.
    ASSERT_EQ(ActiveSceneName(), "Level1");
    // Connected last, so interstitials displayed during start-up are not counted. The connection
    // is kept in a member and the callback adds to this fixture's counter.
    m_Counting = Network().ConnectInterstitial(
        {.displayed = [this](const std::string&, const AdInfo&) { ++m_Interstitials; }});
}

UpgradeData::Config UpgradeScene::Linear(Upgradable u, int startingCost, int linearRate, int maxLevel)
{
    UpgradeData::Config config;
    config.Upgradable = u;
    config.StartingCost = startingCost;
    config.GrowthFunction = GrowthFunction::Linear;
    config.LinearRate = linearRate;
    config.MaxUpgradeLevel = maxLevel;
    return config;
}

void UpgradeScene::Configure(std::vector<UpgradeData::Config> configs, std::vector<Upgradable> without)
{
    auto data = std::make_shared<UpgradeData>();
    // Walks the whole enum so that the catalogue has at most one entry per upgradable. `without`
    // is looked at first and wins over `configs`; if `configs` names an upgradable twice, the
    // first entry is used.
    for (int i = 0; i < UpgradableCount; ++i)
    {
        const auto u = static_cast<Upgradable>(i);
        if (std::find(without.begin(), without.end(), u) != without.end())
            continue;
        auto given = std::find_if(configs.begin(), configs.end(),
                                  [u](const UpgradeData::Config& c) { return c.Upgradable == u; });
        data->UpgradeConfigs.push_back(given != configs.end() ? *given : Linear(u, 10, 0, 5));
    }
    Upgrades().m_UpgradeData = Asset<UpgradeData>(data, "test");
    // Init follows the swap, so the manager is set up again with the new catalogue in place.
    Upgrades().Init();
}

UpgradePanelManager& UpgradeScene::AddPanel(std::string_view rowsJson)
{
    // The rows are pasted in unchanged as a JSON value, so they must form a complete list. The
    // closing text then ends the fields, the component, the component list, the object, the object
    // list and the root.
    const std::string text =
        R"({"objects": [{"id": "testPanel", "template": "UpgradePanel", "name": "Test Panel",
        "components": [{"type": "UpgradePanelManager", "fields": {"m_PanelType": "AxeUpgrade",
        "m_UpgradablesToDisplay": )" +
        std::string(rowsJson) + "}}]}]}";
    SceneLoadResult loaded = LoadSceneText(text);
    EXPECT_EQ(loaded.roots.size(), 1u);
    UpgradePanelManager& panel = *loaded.roots.front()->GetComponent<UpgradePanelManager>();
    // The manager is pointed at this panel before the first frame runs, in the slot that matches
    // the AxeUpgrade type given above.
    Upgrades().m_AxeUpgradesPanel = &panel;
    World().Step();
    return panel;
}

void UpgradeScene::Open(UpgradePanelManager& panel)
{
    panel.ShowPopup();
    // The extra 0.05 s carries the run past the last frame of the tween.
    World().RunFor(UpgradePanelManager::kPopupSeconds + 0.05);
}

GameObject& UpgradeScene::Part(UpgradePanelManager& panel, std::string_view path)
{
    Transform* part = panel.GetTransform().Find(path);
    EXPECT_NE(part, nullptr) << path;
    return part->GetGameObject();
}

void UpgradeScene::Tap(const Button& button)
{
    // The press is aimed at a screen position instead of calling the button, so layout and input
    // handling are exercised too. Down and up are both queued before the one step.
    const Vector2 centre = button.GetGameObject().GetComponent<UiRect>()->GetScreenRect().Center();
    World().TouchDown(centre);
    World().TouchUp(centre);
    World().Step();
}

UpgradeManager& UpgradeScene::Upgrades()
{
    return *GameSDK::Instance->UpgradeManager();
}

CurrencyManager& UpgradeScene::Wallet()
{
    return *GameSDK::Instance->CurrencyManager();
}

int UpgradeScene::Coins()
{
    return Wallet().GetCurrencyCount(Currencies::COINS);
}

void UpgradeScene::SetCoins(int coins)
{
    Wallet().SetCurrencyCount(Currencies::COINS, coins);
}

int UpgradeScene::Level(Upgradable upgradable)
{
    return Upgrades().GetCurrentLevelForUpgradable(upgradable);
}

int UpgradeScene::LightImpacts()
{
    // The cast throws if the haptics service is of another type. The count is a running total, so
    // compare it before and after an action.
    return dynamic_cast<DesktopHaptics&>(*Services().haptics).Count(HapticType::LightImpact);
}

float UpgradeScene::PlayerSpeed()
{
    return World()->Find("Player")->GetComponent<MovementHandler>()->m_MoveSpeed;
}

void UpgradeScene::RunUntilInterstitialAllowed()
{
    // Waiting needs both the game's permission and a loaded ad. The limit in game time keeps a
    // test from looping forever when one of them never comes.
    const double limit = GameTime() + 200.0;
    while (!(Ads().m_CanPlayInterstitialAd && Network().IsInterstitialReady(kInterstitialUnit)) &&
           GameTime() < limit)
        World().Step();
    ASSERT_TRUE(Ads().m_CanPlayInterstitialAd);
}

} // namespace tg::test
