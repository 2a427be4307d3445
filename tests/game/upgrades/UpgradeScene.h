#pragma once

#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeData.h"
#include "platform/core/Behaviour.h"
#include "platform/services/AdMediation.h"
#include "tests/game/monetisation/AdsTest.h"

#include <string>
#include <string_view>
#include <vector>

namespace tl
{
class Button;
class DesktopHaptics;
} // namespace tl

namespace tg
{
class CurrencyManager;
class UpgradeItemUI;
class UpgradeManager;
class UpgradePanelManager;
} // namespace tg

namespace tg::test
{

/// Counts the closings of every panel.
class PanelClosedCounter : public tl::Behaviour
{
public:
    void OnCreate() override;
    int closed = 0;
};

/// Records the upgrade events hub's events as they are raised ("MachinePower 1", "WoodGrowth").
class UpgradeEventsRecorder : public tl::Behaviour
{
public:
    void OnCreate() override;
    std::vector<std::string> events;
};

/// The shipped game from its start-up scene (ad settings written, an earlier launch recorded, the
/// debug keys on) up to its first level, on a scratch data folder: the ad service, the first level's
/// shop zone and panel, the player. Panels of the tests' own are made from the shipped templates.
class UpgradeScene : public AdsTest
{
protected:
    void SetUp() override;

    /// Gives the catalogue this configuration: every upgradable at 10 coins (linear, no growth,
    /// maximum level 5), then `configs` in place of theirs; `without` is left unconfigured.
    void Configure(std::vector<UpgradeData::Config> configs, std::vector<Upgradable> without = {});
    /// A panel of the shipped template with these rows (JSON list of its configurations), started.
    UpgradePanelManager& AddPanel(std::string_view rowsJson);
    /// Opens `panel` and lets its tween end.
    void Open(UpgradePanelManager& panel);
    /// The object at `path` below the panel's object ("Popup/Window/Tab 0").
    tl::GameObject& Part(UpgradePanelManager& panel, std::string_view path);
    /// A touch down and up on the centre of `button` as drawn, and the frame that handles it.
    void Tap(const tl::Button& button);

    UpgradeManager& Upgrades();
    CurrencyManager& Wallet();
    int Coins();
    void SetCoins(int coins);
    int Level(Upgradable upgradable);
    int LightImpacts();
    /// The player's walking speed now.
    float PlayerSpeed();
    /// Counts the interstitials the network puts on screen.
    int InterstitialsShown() const { return m_Interstitials; }
    /// Steps until interstitials are allowed again (at most 200 s).
    void RunUntilInterstitialAllowed();

    static UpgradeData::Config Linear(Upgradable u, int startingCost, int linearRate, int maxLevel);

private:
    int m_Interstitials = 0;
    tl::AdConnection m_Counting;
};

} // namespace tg::test
