/*
 * Plays the upgrade shop as a player would: a panel builds its rows from JSON, and taps on them go
 * through the coin check, the payment, the raise of the level, the event on the hub and the
 * redrawing of the row. Button states are worked out when a row is built, after a purchase and at
 * a refresh, not whenever the coins change, so many tests set the coins and then open or refresh
 * the panel. The rest covers the opening and closing animation, missing data and the tabs.
 */
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/TabSwitcher.h"
#include "game/upgrades/UpgradeItemUI.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "tests/game/upgrades/UpgradeScene.h"

namespace tg::test
{
namespace
{

using namespace tl;

// PLAYER_SPEED costs 149.9 at level 1 (shown and charged as 149), 224.7 at level 2, 336.8 at 3.
constexpr const char* kRows = R"([
    {"Icon": "icon_speed", "Title": "SPEED", "Upgradable": "PLAYER_SPEED", "RVAdID": "Speed", "TabNumber": 0},
    {"Title": "CAPACITY", "CanShowLevelText": false, "Upgradable": "STACK_CAPACITY", "TabNumber": 1},
    {"Title": "REGROWTH", "Upgradable": "WOOD_GROWTH", "TabNumber": 0}])";

class UpgradePanelTest : public UpgradeScene
{
protected:
    // The base class has to set up the scene first, because Configure works on the manager in it.
    void SetUp() override
    {
        UpgradeScene::SetUp();
        UpgradeData::Config speed;
        speed.Upgradable = Upgradable::PLAYER_SPEED;
        speed.StartingCost = 100;
        // Chosen to give prices with a fraction, so that a label or a payment that rounds up
        // shows: 100 × 1.499 = 149.9 must read and cost 149.
        speed.GrowthRate = 1.499f;
        speed.MaxUpgradeLevel = 3;
        Configure({speed, Linear(Upgradable::STACK_CAPACITY, 50, 10, 10),
                   Linear(Upgradable::WOOD_GROWTH, 10, 0, 2)});
    }
    UpgradePanelManager& Build(int coins)
    {
        // The coins come first because each row decides while it is being built whether its button
        // can be pressed.
        SetCoins(coins);
        panel = &AddPanel(kRows);
        return *panel;
    }
    // Needs a panel from Build and a row that was really built, since the entry is dereferenced.
    UpgradeItemUI& Row(size_t index) { return *panel->m_ItemsInPanel.at(index); }
    static bool Pressable(const Ref<Button>& button) { return button->GetInteractableFlag(); }
    static bool Shown(const Ref<GameObject>& cover) { return cover->ActiveSelf(); }

    UpgradePanelManager* panel = nullptr;
};

TEST_F(UpgradePanelTest, RowsShowTheirConfigurationInTheTabItNames)
{
    Upgrades().IncrementUpgradableLevel(Upgradable::WOOD_GROWTH); // its maximum, 2
    Build(100);
    ASSERT_EQ(panel->m_ItemsInPanel.size(), 3u);

    UpgradeItemUI& speed = Row(0);
    EXPECT_EQ(speed.ItemTitle->GetText(), "SPEED");
    EXPECT_EQ(speed.ItemLevelPlaceholder->GetText(), "Level 1");
    EXPECT_EQ(speed.CoinTextPlaceholder->GetText(), "$149");
    EXPECT_EQ(speed.IconPlaceholder->GetSprite(), "icon_speed");
    EXPECT_EQ(speed.RVAdId, "Speed");
    EXPECT_EQ(speed.Upgradable(), Upgradable::PLAYER_SPEED);
    EXPECT_EQ(speed.PanelManager.Get(), panel);
    // The row hangs below the tab its TabNumber indexes: 0 here, and 1 for the capacity row.
    EXPECT_EQ(speed.GetTransform().GetParent(), panel->m_TabsParent[0].Get());
    EXPECT_FALSE(Pressable(speed.CoinButton)) << "100 coins do not cover 149";

    UpgradeItemUI& capacity = Row(1);
    EXPECT_EQ(capacity.GetTransform().GetParent(), panel->m_TabsParent[1].Get());
    // CanShowLevelText false hides the whole text object and does not just leave it empty.
    EXPECT_FALSE(capacity.ItemLevelPlaceholder->GetGameObject().ActiveSelf());
    EXPECT_EQ(capacity.CoinTextPlaceholder->GetText(), "$50");
    EXPECT_TRUE(Pressable(capacity.CoinButton));

    // At its maximum when built: "MAX" and no coin purchase; the rewarded button goes at the first refresh.
    UpgradeItemUI& growth = Row(2);
    EXPECT_EQ(growth.CoinTextPlaceholder->GetText(), "MAX");
    EXPECT_EQ(growth.ItemLevelPlaceholder->GetText(), "Level 2");
    EXPECT_FALSE(Pressable(growth.CoinButton));
    EXPECT_TRUE(Pressable(growth.RVButton));
    Open(*panel);
    EXPECT_FALSE(Pressable(growth.RVButton));
    EXPECT_TRUE(Shown(growth.RVLayover));
    EXPECT_TRUE(Shown(growth.Layover));
    EXPECT_TRUE(Shown(speed.Layover));
    EXPECT_FALSE(Shown(capacity.Layover));

    // The tab's layout group stacks its rows top down, in configuration order.
    const ScreenRect first = speed.GetGameObject().GetComponent<UiRect>()->GetScreenRect();
    const ScreenRect third = growth.GetGameObject().GetComponent<UiRect>()->GetScreenRect();
    // Screen y grows upwards, so the later row's top edge must lie below the first row's bottom
    // edge, with one unit of tolerance. The capacity row does not come between them because it
    // sits in the other tab.
    EXPECT_LT(third.max.y, first.min.y + 1.0f);
}

// 149 coins and a price of 149.9: the label reads $149 and the purchase leaves 0 coins.
TEST_F(UpgradePanelTest, ABuyTakesTheWholeCoinPriceRaisesAndSavesTheLevelAndRedrawsTheRow)
{
    Build(149);
    Open(*panel);
    // Taken before the tap, so the check below measures just what this purchase adds.
    const float speedBefore = PlayerSpeed();
    const int impacts = LightImpacts();
    Tap(*Row(0).CoinButton);

    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 2);
    EXPECT_EQ(
        GameSDK::Instance->DBManager()->GetPayload("PLAYER_SPEED", UpgradeManager::Payload{}).CurrentLevel,
        2);
    EXPECT_FLOAT_EQ(PlayerSpeed(), speedBefore + 1.0f) << "the player walks faster at once";
    EXPECT_EQ(Row(0).ItemLevelPlaceholder->GetText(), "Level 2");
    EXPECT_EQ(Row(0).CoinTextPlaceholder->GetText(), "$224");
    EXPECT_FALSE(Pressable(Row(0).CoinButton));
    EXPECT_TRUE(Shown(Row(0).Layover));
    // A completed purchase gives one light impact; a refused one gives none.
    EXPECT_EQ(LightImpacts(), impacts + 1);
}

TEST_F(UpgradePanelTest, AClickWhenTheCoinsNoLongerCoverThePriceBuysNothing)
{
    Build(149);
    Open(*panel);
    SetCoins(148); // spent elsewhere; the button stays pressable until the next refresh
    const int impacts = LightImpacts();
    // The purchase compares the price with the wallet again and does not rely on the button state,
    // so 148 coins against 149 buy nothing.
    Tap(*Row(0).CoinButton);
    EXPECT_EQ(Coins(), 148);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 1);
    EXPECT_EQ(Row(0).CoinTextPlaceholder->GetText(), "$149");
    EXPECT_EQ(LightImpacts(), impacts);
}

TEST_F(UpgradePanelTest, TheLastLevelIsSoldOnceAndShowsMaxAtTheRefresh)
{
    Upgrades().IncrementUpgradableLevel(Upgradable::PLAYER_SPEED); // level 2 of 3: 224
    Build(1000);
    Open(*panel);
    Tap(*Row(0).CoinButton);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 3);
    // The price at level 2 is 224, so 1000 − 224 = 776 remain.
    EXPECT_EQ(Coins(), 776);
    // Right after the click the row shows the next price, still pressable...
    EXPECT_EQ(Row(0).CoinTextPlaceholder->GetText(), "$336");
    // If the button were already off, the next tap would be ignored and the checks after it would
    // prove nothing.
    ASSERT_TRUE(Pressable(Row(0).CoinButton));
    // ...yet neither a second click nor a reward within the 0.1 s before the refresh goes past the maximum.
    Tap(*Row(0).CoinButton);
    // The reward path costs no coins, so the maximum has to stop it separately from the coin
    // check.
    Row(0).OnRewardAdCOmpleted();
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 3);
    EXPECT_EQ(Coins(), 776);

    World().RunFor(UpgradePanelManager::kRefreshDelay);
    EXPECT_EQ(Row(0).CoinTextPlaceholder->GetText(), "MAX");
    EXPECT_FALSE(Pressable(Row(0).CoinButton));
    EXPECT_FALSE(Pressable(Row(0).RVButton));
    EXPECT_TRUE(Shown(Row(0).Layover));
    EXPECT_TRUE(Shown(Row(0).RVLayover));
}

TEST_F(UpgradePanelTest, CoinsGainedWhileOpenWaitForTheNextRefresh)
{
    Build(0);
    Open(*panel);
    ASSERT_FALSE(Pressable(Row(2).CoinButton));
    SetCoins(100);
    // A frame passes to show that the panel does not watch the wallet: the row costs 10 and 100
    // coins are there, yet its button stays off.
    World().Step();
    Tap(*Row(2).CoinButton);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Level(Upgradable::WOOD_GROWTH), 1);
    EXPECT_FALSE(Pressable(Row(2).CoinButton));

    panel->HidePopup();
    // The closing has to finish first, so that this is a real reopening, whose refresh turns the
    // button on.
    World().RunFor(UpgradePanelManager::kPopupSeconds + 0.05);
    Open(*panel);
    EXPECT_TRUE(Pressable(Row(2).CoinButton));
    EXPECT_FALSE(Shown(Row(2).Layover));
}

TEST_F(UpgradePanelTest, OpeningAndClosingEndInTheStateLastAskedFor)
{
    struct Case
    {
        const char* what;
        double shownFor; // seconds open before the close; < 0: never opened
        double closedFor;
        double reopenedFor; // < 0: not reopened
        bool active;
        float scale;
    };
    // In the last two cases the second request arrives 0.1 s into a running animation. The
    // interrupted one must not finish later and undo it, for example by switching off a popup that
    // has just been reopened.
    const Case cases[] = {
        {"opened", -1, -1, 0.35, true, 1.0f},
        {"opened, then closed", 0.35, 0.35, -1, false, 0.0f},
        {"closed during the opening", 0.1, 0.35, -1, false, 0.0f},
        {"reopened during the closing", 0.35, 0.1, 0.35, true, 1.0f},
    };
    Build(0);
    PanelClosedCounter& counter = World().Add<PanelClosedCounter>("Closed Counter");
    Transform& root = panel->m_PopupParent->GetTransform();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a closed popup, whatever the case before left behind.
        panel->m_PopupParent->SetActive(false);
        const int closedBefore = counter.closed;
        if (c.shownFor >= 0)
        {
            panel->ShowPopup();
            EXPECT_TRUE(panel->m_PopupParent->ActiveSelf());
            // The scale is set to 0 in the call itself, so the popup never appears at full size
            // for a frame before it grows.
            EXPECT_FLOAT_EQ(root.GetLocalScale().x, 0.0f);
            World().RunFor(c.shownFor);
            panel->HidePopup();
            EXPECT_EQ(counter.closed, closedBefore + 1) << "raised as the closing starts";
            World().RunFor(c.closedFor);
        }
        if (c.reopenedFor >= 0)
        {
            panel->ShowPopup();
            World().RunFor(c.reopenedFor);
        }
        // A leftover animation would run to its end in this time and change the final state.
        World().RunFor(0.5); // well past any tween
        EXPECT_EQ(panel->m_PopupParent->ActiveSelf(), c.active);
        EXPECT_NEAR(root.GetLocalScale().x, c.scale, 1e-4f);
    }
}

TEST_F(UpgradePanelTest, EachLevelChangeIsAnnouncedOnTheHub)
{
    struct Case
    {
        Upgradable upgradable;
        std::vector<std::string> events;
    };
    // The number after a machine or helper event is the type's enum value, so SAW_POWER must
    // arrive as MachinePower 1. HELPER_1 and HELPER_2 have no event, yet their levels are raised
    // like the others.
    const Case cases[] = {
        {Upgradable::PLAYER_SPEED, {"PlayerSpeed"}},
        {Upgradable::STACK_CAPACITY, {"StackCapacity"}},
        {Upgradable::MACHINE_POWER, {"MachinePower 0"}},
        {Upgradable::MACHINE_RANGE, {"MachineRange 0"}},
        {Upgradable::HELPER_1, {}},
        {Upgradable::HELPER_2, {}},
        {Upgradable::WOOD_GROWTH, {"WoodGrowth"}},
        {Upgradable::HELPER_UNLOCK, {"HelperUnlock"}},
        {Upgradable::HELPER_SPEED, {"HelperSpeed 0"}},
        {Upgradable::HELPER_CAPACITY, {"HelperCapacity 0"}},
        {Upgradable::HELPER_2_SPEED, {"HelperSpeed 1"}},
        {Upgradable::HELPER_2_CAPACITY, {"HelperCapacity 1"}},
        {Upgradable::HELPER_3_SPEED, {"HelperSpeed 2"}},
        {Upgradable::HELPER_3_CAPACITY, {"HelperCapacity 2"}},
        {Upgradable::HELPER_4_SPEED, {"HelperSpeed 3"}},
        {Upgradable::HELPER_4_CAPACITY, {"HelperCapacity 3"}},
        {Upgradable::SAW_POWER, {"MachinePower 1"}},
        {Upgradable::SAW_RANGE, {"MachineRange 1"}},
        {Upgradable::SCRAPER_POWER, {"MachinePower 2"}},
        {Upgradable::sCRAPER_RANGE, {"MachineRange 2"}},
        {Upgradable::AXE_POWER, {"MachinePower 3"}},
        {Upgradable::AXE_RANGE, {"MachineRange 3"}},
    };
    // Makes the table fail as soon as an upgradable is added without a row here.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(UpgradableCount));
    Build(0);
    UpgradeEventsRecorder& recorder = World().Add<UpgradeEventsRecorder>("Recorder");
    for (const Case& c : cases)
    {
        recorder.events.clear();
        // Succeeds with 0 coins: HandleUpgrade raises and announces, while paying is left to the
        // purchase made before it.
        EXPECT_TRUE(panel->HandleUpgrade(c.upgradable));
        EXPECT_EQ(recorder.events, c.events) << UpgradableName(c.upgradable);
        EXPECT_EQ(Level(c.upgradable), 2) << UpgradableName(c.upgradable);
    }
}

TEST_F(UpgradePanelTest, RowsWithoutTheirDataAreLeftOutAndUnpricedPurchasesRefused)
{
    // The second list names the upgradables to leave without a configuration; the others get one
    // even though the first list is empty.
    Configure({}, {Upgradable::STACK_CAPACITY});
    UpgradePanelManager& broken = AddPanel(R"([
        {"Upgradable": "PLAYER_SPEED", "TabNumber": 0},
        {"Upgradable": "STACK_CAPACITY", "TabNumber": 0},
        {"Upgradable": "WOOD_GROWTH", "TabNumber": 2}])");
    // A row that cannot be built keeps an empty slot, so the indices still match the
    // configuration. Tab 2 is out of range because two tabs allow only 0 and 1.
    ASSERT_EQ(broken.m_ItemsInPanel.size(), 3u);
    EXPECT_TRUE(broken.m_ItemsInPanel[0]);
    EXPECT_FALSE(broken.m_ItemsInPanel[1]);
    EXPECT_FALSE(broken.m_ItemsInPanel[2]);
    EXPECT_TRUE(
        World().LogContains("asset \"test\" has no configuration for STACK_CAPACITY", LogLevel::Error));
    EXPECT_TRUE(
        World().LogContains("the row of WOOD_GROWTH names tab 2 of 2 in m_TabsParent", LogLevel::Error));
    Open(broken); // the refresh passes over the missing rows

    // A price that can no longer be looked up sells nothing, rather than selling for 0.
    SetCoins(1000);
    // The row was built while a price existed, so its button is still there to tap after the
    // configuration is gone.
    Configure({}, {Upgradable::PLAYER_SPEED});
    Tap(*broken.m_ItemsInPanel[0]->CoinButton);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 1);
    // The raise itself is refused as well, so a path that takes no payment cannot get round the
    // missing configuration.
    EXPECT_FALSE(broken.HandleUpgrade(Upgradable::PLAYER_SPEED));
    EXPECT_EQ(Level(Upgradable::PLAYER_SPEED), 1);
}

TEST_F(UpgradePanelTest, TabButtonsShowTheirPageAndCoverTheOthers)
{
    Build(0);
    Open(*panel);
    GameObject& page0 = Part(*panel, "Popup/Window/Tab 0");
    GameObject& page1 = Part(*panel, "Popup/Window/Tab 1");
    GameObject& cover0 = Part(*panel, "Popup/Window/Tab Button 0/Cover 0");
    GameObject& cover1 = Part(*panel, "Popup/Window/Tab Button 1/Cover 1");
    // The cover lies over the button of the tab that is not shown, so page and cover of one tab
    // are always in opposite states.
    EXPECT_TRUE(page0.ActiveSelf());
    EXPECT_FALSE(page1.ActiveSelf());
    EXPECT_FALSE(cover0.ActiveSelf());
    EXPECT_TRUE(cover1.ActiveSelf());

    const int impacts = LightImpacts();
    Tap(*Part(*panel, "Popup/Window/Tab Button 1").GetComponent<Button>());
    EXPECT_FALSE(page0.ActiveSelf());
    EXPECT_TRUE(page1.ActiveSelf());
    EXPECT_TRUE(cover0.ActiveSelf());
    EXPECT_FALSE(cover1.ActiveSelf());
    EXPECT_EQ(LightImpacts(), impacts + 1);
    // The row of the page now shown can be bought.
    SetCoins(50);
    // Setting the coins changes no button, so the refresh is called by hand while the panel stays
    // open.
    panel->CheckInteractableStatusOnOpen();
    Tap(*Row(1).CoinButton);
    EXPECT_EQ(Level(Upgradable::STACK_CAPACITY), 2);

    TabSwitcher& tabs = *panel->GetGameObject().GetComponent<TabSwitcher>();
    // An index past the last tab is logged and leaves the current page as it is, so the panel does
    // not end up with no page at all.
    tabs.Btn_TabSwitch(2);
    EXPECT_TRUE(page1.ActiveSelf());
    EXPECT_TRUE(World().LogContains("Btn_TabSwitch(2) with 2 tabs", LogLevel::Error));
    tabs.m_TabLayovers.pop_back();
    // Tab 0 still has its cover, but the lengths of the two lists are compared before anything is
    // switched, so page 1 stays.
    tabs.Btn_TabSwitch(0);
    EXPECT_TRUE(page1.ActiveSelf());
    EXPECT_TRUE(World().LogContains("2 tabs but only 1 covers in m_TabLayovers", LogLevel::Error));
}

} // namespace
} // namespace tg::test
