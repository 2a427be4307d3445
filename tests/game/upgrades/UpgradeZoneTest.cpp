/*
 * Tests the first level's shop, from entering its zone to gaining an upgrade level, in the scene
 * that UpgradeScene starts. Some tests begin and end the zone interaction directly to control its
 * timing, or open the panel themselves; the last one walks the player in by joystick. Once the
 * panel is open, a row's buttons either spend coins or play a rewarded ad. Results are read back
 * from the panel, the player's level and coins, and the simulated ad network.
 */
#include "game/upgrades/UpgradeZone.h"

#include "engine/ads/SimulatedAdNetwork.h"
#include "game/upgrades/UpgradeItemUI.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/game/upgrades/UpgradeScene.h"

namespace tg::test
{
namespace
{

using namespace tl;

// The first level's shop: its zone on the ground and its panel (SPEED, CAPACITY; REGROWTH on tab 1).
class UpgradeZoneTest : public UpgradeScene
{
protected:
    // The lookup is repeated on every call, so the accessors work on the scene loaded at that
    // moment and keep no reference across a level change.
    UpgradeZone& Zone() { return *World()->Find("Shop Upgrade Zone")->GetComponent<UpgradeZone>(); }
    UpgradePanelManager& Shop() { return *World()->Find("Shop Panel")->GetComponent<UpgradePanelManager>(); }
    bool ShopShown() { return Shop().m_PopupParent->ActiveSelf(); }
    UpgradeItemUI& SpeedRow() { return *Shop().m_ItemsInPanel.at(0); }
    float MarkerScale() { return Zone().m_ZoneUI->GetLocalScale().x; }
};

TEST_F(UpgradeZoneTest, HalfASecondInTheZoneOpensThePanelAndLeavingClosesIt)
{
    PanelClosedCounter& counter = World().Add<PanelClosedCounter>("Closed Counter");
    const float markerScale = MarkerScale();

    // Out again after 0.3 s: never opened, yet closed all the same.
    Zone().BeginZoneInteraction();
    World().RunFor(0.3);
    // The marker grows by a quarter while the player is inside, and must be back at its first size
    // after leaving.
    EXPECT_NEAR(MarkerScale(), markerScale * 1.25f, 1e-3f);
    EXPECT_FALSE(ShopShown());
    Zone().EndZoneInteraction();
    // No time has run since leaving, so the closed event has to come from the call itself.
    EXPECT_EQ(counter.closed, 1);
    World().RunFor(0.5);
    EXPECT_FALSE(ShopShown());
    EXPECT_NEAR(MarkerScale(), markerScale, 1e-3f);

    Zone().BeginZoneInteraction();
    // The checks at 0.45 s and 0.55 s bracket the half-second delay. They also show that the count
    // starts afresh: with the earlier 0.3 s carried over, the panel would be open by now.
    World().RunFor(0.45);
    EXPECT_FALSE(ShopShown());
    World().RunFor(0.1);
    EXPECT_TRUE(ShopShown());
    EXPECT_FALSE(Zone().IsCounting()) << "it opens once per entry";
    World().RunFor(1.0);
    EXPECT_TRUE(ShopShown());
    Zone().EndZoneInteraction();
    // The popup object stays active during its closing tween, so it is looked at after that has
    // ended.
    World().RunFor(UpgradePanelManager::kPopupSeconds + 0.05);
    EXPECT_FALSE(ShopShown());
    EXPECT_EQ(counter.closed, 2);
}

TEST_F(UpgradeZoneTest, EveryOpeningAndEveryPurchaseClickAsksForAnInterstitial)
{
    // Interstitials are not allowed at all times. Waiting before each action means that a missing
    // one can be blamed on the action, not on the pause between ads.
    RunUntilInterstitialAllowed();
    Zone().BeginZoneInteraction();
    World().RunFor(0.6);
    ASSERT_TRUE(ShopShown());
    EXPECT_EQ(InterstitialsShown(), 1) << "the opening";

    SetCoins(1000);
    // A button's state dates from the last refresh, so the new coins have to be taken into account
    // before the tap.
    Shop().CheckInteractableStatusOnOpen();
    RunUntilInterstitialAllowed();
    Tap(*SpeedRow().CoinButton);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 2);
    World().RunFor(0.1);
    EXPECT_EQ(InterstitialsShown(), 2) << "a purchase";

    RunUntilInterstitialAllowed();
    SetCoins(0); // the button stays pressable until the next refresh
    Tap(*SpeedRow().CoinButton);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 2);
    World().RunFor(0.1);
    EXPECT_EQ(InterstitialsShown(), 3) << "a click that buys nothing";
}

TEST_F(UpgradeZoneTest, AWatchedRewardedAdGrantsTheNextLevelForNoCoins)
{
    struct Case
    {
        const char* what;
        AdUnitScenario scenario; // for the ad on screen and the loads after it
        bool loaded;
        int level;
    };
    // The cases share one scene and their order matters. The level goes from 1 to 2 in the first,
    // stays there for three, and reaches 3 in the last. The first refuses new loads, so it uses an
    // ad loaded earlier and leaves none for the second.
    const Case cases[] = {
        {"watched to the end", {.fill = false, .viewer = ViewerAction::WatchToEnd}, true, 2},
        {"none loaded", {.fill = false}, false, 2},
        {"closed early", {.fill = true, .viewer = ViewerAction::CloseEarly}, true, 2},
        {"failed to show", {.fill = true, .viewer = ViewerAction::FailToShow}, true, 2},
        {"watched to the end again", {.fill = true, .viewer = ViewerAction::WatchToEnd}, true, 3},
    };
    Open(Shop());
    // The balance must still be 40 after every case, which shows that the ad route takes no coins.
    SetCoins(40);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Network().SetScenario(kRewardedUnit, c.scenario);
        if (c.loaded)
            RunUntilRewardedReady();
        else
            ASSERT_FALSE(Network().IsRewardedAdReady(kRewardedUnit));
        // Read afresh for each case because the count keeps growing; the tap adds one, even when
        // no ad is loaded.
        const int impacts = LightImpacts();
        Tap(*SpeedRow().RVButton);
        EXPECT_EQ(LightImpacts(), impacts + 1);
        World().RunFor(6.0); // the ad plays for 5 s
        EXPECT_EQ(LightImpacts(), impacts + 1) << "the reward plays none";
        EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), c.level);
        EXPECT_EQ(SpeedRow().ItemLevelPlaceholder->GetText(), "Level " + std::to_string(c.level));
        EXPECT_EQ(Coins(), 40);
    }
    // One event per tap, five in all, including the tap that found no ad.
    const std::vector<std::string> expected(std::size(cases), "rv_clicked_PlayerSpeed");
    EXPECT_EQ(RewardVideoEvents(), expected);
}

TEST_F(UpgradeZoneTest, ARewardForARowOfASceneThatIsGoneIsDropped)
{
    Open(Shop());
    RunUntilRewardedReady();
    Network().SetScenario(kRewardedUnit, {.viewer = ViewerAction::WatchToEnd});
    Tap(*SpeedRow().RVButton);
    // Without an ad on screen the level would stay at 1 anyway, and the test would prove nothing.
    ASSERT_TRUE(Network().Showing());
    LoadLevel(2); // the player walked through a portal while the ad plays
    // Six seconds outlast the ad, so its reward arrives after the row has gone.
    World().RunFor(6.0);
    EXPECT_EQ(ActiveSceneName(), "Level2");
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 1);
}

// Through the input only: the debug key for coins, the joystick to walk into the zone, a touch on
// the row's button where it is drawn.
TEST_F(UpgradeZoneTest, StandingInTheZoneOpensThePanelAndATouchOnARowBuysItsLevel)
{
    World().PressKey("C");
    ASSERT_EQ(Coins(), 100);
    const float speed = PlayerSpeed();

    World().TouchDown({540, 400});
    // Scaling (-3.5, -2), about 4.03 long, to length 1 gives roughly (-0.87, -0.5).
    World().SetJoystick({-0.87f, -0.5f}); // towards the zone at (-3.5, 0, -2)
    // The frame cap ends the walk if the player misses the zone.
    for (int frame = 0; frame < 300 && !Zone().IsCounting(); ++frame)
        World().Step();
    ASSERT_TRUE(Zone().IsCounting()) << "the player never reached the zone";
    World().RunFor(0.1); // a little further in
    World().SetJoystick({0, 0});
    World().TouchUp({540, 400});
    // Covers the zone's delay, then the opening tween, then a small margin.
    World().RunFor(0.5 + UpgradePanelManager::kPopupSeconds + 0.05);
    ASSERT_TRUE(ShopShown());

    EXPECT_EQ(SpeedRow().CoinTextPlaceholder->GetText(), "$99"); // 55 x 1.8, as shipped
    Tap(*SpeedRow().CoinButton);
    // 100 coins less the price of 99.
    EXPECT_EQ(Coins(), 1);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 2);
    EXPECT_FLOAT_EQ(PlayerSpeed(), speed + 1.0f) << "faster at once";
    EXPECT_EQ(SpeedRow().ItemLevelPlaceholder->GetText(), "Level 2");

    // Added only now, so its count starts at zero just before the close button is tapped.
    PanelClosedCounter& counter = World().Add<PanelClosedCounter>("Closed Counter");
    Tap(*Shop()
             .m_PopupParent->GetTransform()
             .Find("Window/Close Button")
             ->GetGameObject()
             .GetComponent<Button>());
    EXPECT_EQ(counter.closed, 1);
    World().RunFor(UpgradePanelManager::kPopupSeconds + 0.05);
    EXPECT_FALSE(ShopShown());
}

} // namespace
} // namespace tg::test
