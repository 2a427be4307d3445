/*
 * Checks a zone that sells upgrade levels for coins: its price, its saved progress, and how it
 * gives way to an attached button at the maximum level. AddZone builds and starts a zone from the
 * saved level, and StandAndPay steps on it until the payment stops. The level and the unpaid rest
 * live in preferences under two fixed keys, so zones added one after another in a test share them.
 * `price`, `levelText` and `button` point to the parts of the zone added last.
 */
#include "game/wood/LinkedUpgradeZone.h"

#include "engine/haptics/DesktopHaptics.h"
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "tests/game/GameTest.h"
#include "tests/game/wood/LaneScene.h"

#include <string>

namespace tg::test
{
namespace
{

using namespace tl;

constexpr const char* kLevelKey = "PortalZoneLevel";
constexpr const char* kRestKey = "PortalZoneRemaining";

class LinkedUpgradeZoneTest : public GameTest
{
protected:
    void SetUp() override
    {
        Launch();
        LoadLevel(1);
    }
    /// A zone with these settings, started.
    LinkedUpgradeZone& AddZone(CostType costType, int maxLevel = 5)
    {
        GameObject& object = World().Create("Portal Zone");
        price = &World().Create("Price", &object).AddComponent<Text>();
        levelText = &World().Create("Level", &object).AddComponent<Text>();
        button = &World().Create("Attached Button");
        // Hidden at first, so that a visible button later on can be put down to the zone.
        button->SetActive(false);
        LinkedUpgradeZone& zone = object.AddComponent<LinkedUpgradeZone>();
        zone.KEY_UPRGADE_ITEM_NAME = kLevelKey;
        zone.KEY_UPRGADE_ITEM_REMAINING_COST = kRestKey;
        zone.m_CostType = costType;
        zone.m_MaxLevel = maxLevel;
        zone.m_CostText = price;
        zone.m_UpgradeLevelText = levelText;
        zone.m_AttachedButton = button;
        // The zone reads its settings and the saved level as it starts in this frame, so both must
        // be in place before it.
        World().Step();
        return zone;
    }
    /// Steps on with `balance` coins and steps frames until the payment stops.
    void StandAndPay(LinkedUpgradeZone& zone, int balance)
    {
        // Sets the balance rather than adding to it, so coins left from an earlier payment do not
        // count on top.
        Wallet().SetCurrencyCount(Currencies::COINS, balance);
        zone.BeginZoneInteraction();
        for (int frame = 0; frame < 200 && zone.IsPaying(); ++frame)
            World().Step();
    }
    CurrencyManager& Wallet() { return *GameSDK::Instance->CurrencyManager(); }
    int Coins() { return Wallet().GetCurrencyCount(Currencies::COINS); }

    Text* price = nullptr;
    Text* levelText = nullptr;
    GameObject* button = nullptr;
};

TEST_F(LinkedUpgradeZoneTest, ThePriceFollowsTheCostTypeAndTheSavedLevel)
{
    struct Case
    {
        CostType type;
        int level;
        int cost;
        const char* label;
    };
    // Linear costs 100 plus 10 for each level above the first, so level 3 costs 100 + 20 = 120.
    // Exponential costs 100 times 1.25 to the power of the level, rounded to whole coins: level 2
    // gives 156.25, shown as 156, and level 4 gives 244.14, shown as 244.
    const Case cases[] = {
        {CostType::Linear, 1, 100, "100"},      {CostType::Linear, 3, 120, "120"},
        {CostType::Exponential, 1, 125, "125"}, {CostType::Exponential, 2, 156, "156"},
        {CostType::Exponential, 4, 244, "244"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cost);
        // Must be written before AddZone, which starts the zone with this level.
        Prefs().SetInt(kLevelKey, c.level);
        LinkedUpgradeZone& zone = AddZone(c.type);
        EXPECT_EQ(zone.GetTotalCost(), c.cost);
        EXPECT_EQ(price->GetText(), c.label);
        EXPECT_EQ(levelText->GetText(), "Lvl \n" + std::to_string(c.level));
        EXPECT_TRUE(zone.m_CanBeUpgraded);
        // Switches this case's zone off before the next one is added to the same world under the
        // same keys.
        zone.GetGameObject().SetActive(false);
    }
}

TEST_F(LinkedUpgradeZoneTest, AZoneAlreadyAtItsMaximumShowsMaxAndHidesAtStart)
{
    // The saved level equals the maximum passed to AddZone, so the zone has nothing left to sell
    // when it starts.
    Prefs().SetInt(kLevelKey, 3);
    LinkedUpgradeZone& zone = AddZone(CostType::Linear, 3);
    EXPECT_EQ(price->GetText(), "MAX");
    EXPECT_FALSE(zone.m_CanBeUpgraded);
    EXPECT_FALSE(zone.GetGameObject().ActiveSelf());
    EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(LinkedUpgradeZoneTest, StandingPaysForOneLevelOnlyAndAnnouncesIt)
{
    LinkedUpgradeZone& zone = AddZone(CostType::Linear, 5);
    int upgraded = 0;
    World().Add<EventListener>("Portal").Listen(zone.OnItemUpgradedEvent, [&] { ++upgraded; });

    StandAndPay(zone, 1000);
    // Level 1 costs 100, so 900 coins stay although they would cover the next level at 110 as
    // well.
    EXPECT_EQ(Coins(), 900);
    EXPECT_EQ(zone.GetLevelOfUpgrade(), 2);
    EXPECT_EQ(upgraded, 1);
    EXPECT_EQ(dynamic_cast<DesktopHaptics&>(*Services().haptics).Count(HapticType::LightImpact), 1);
    EXPECT_EQ(price->GetText(), "110");
    EXPECT_EQ(levelText->GetText(), "Lvl \n2");
    EXPECT_FALSE(Prefs().HasKey(kRestKey));
    World().RunFor(1.0);
    EXPECT_EQ(Coins(), 900) << "the next level waits for the player to step off and on";

    // Stepping off is what allows the next payment: 900 - 110 = 790.
    zone.EndZoneInteraction();
    StandAndPay(zone, Coins());
    EXPECT_EQ(Coins(), 790);
    EXPECT_EQ(zone.GetLevelOfUpgrade(), 3);
    EXPECT_EQ(upgraded, 2);
}

TEST_F(LinkedUpgradeZoneTest, APartPaymentIsKeptAndTheLastLevelHidesTheZone)
{
    LinkedUpgradeZone& zone = AddZone(CostType::Linear, 2);
    StandAndPay(zone, 40);
    zone.EndZoneInteraction();
    // 100 - 40 = 60. The rest becomes the zone's total cost and its label, so the next visit asks
    // for 60 and not for 100.
    EXPECT_EQ(Prefs().GetInt(kRestKey, -1), 60);
    EXPECT_EQ(zone.GetTotalCost(), 60);
    EXPECT_EQ(price->GetText(), "60");

    StandAndPay(zone, 100);
    // The balance was set to 100 and the open 60 are taken, which leaves 40 and reaches level 2,
    // the maximum here.
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(zone.GetLevelOfUpgrade(), 2);
    EXPECT_EQ(price->GetText(), "MAX");
    EXPECT_FALSE(zone.GetGameObject().ActiveSelf());
    EXPECT_TRUE(button->ActiveSelf());
}

// The keys are not scoped by level and a scene comes back every five levels: a maximum reached in
// an earlier pass must not hide the zone (and with it the level's way out) for good.
TEST_F(LinkedUpgradeZoneTest, AMaximumReachedInAnEarlierLevelStartsTheZoneOver)
{
    LinkedUpgradeZone& zone = AddZone(CostType::Linear, 2);
    StandAndPay(zone, 1000);
    ASSERT_FALSE(zone.GetGameObject().ActiveSelf());

    // This second zone reads the same saved level 2 as the first one left behind, and hides as
    // soon as it starts.
    LinkedUpgradeZone& sameLevel = AddZone(CostType::Linear, 2);
    EXPECT_FALSE(sameLevel.GetGameObject().ActiveSelf()) << "within the same level it stays at its maximum";

    // Has to change before the next zone is added, as the zone decides at its start whether the
    // saved maximum belongs to an earlier level.
    GameManager::Instance->m_LevelNumber = 6; // the same scene, five levels on
    LinkedUpgradeZone& later = AddZone(CostType::Linear, 2);
    EXPECT_TRUE(later.GetGameObject().ActiveSelf());
    EXPECT_TRUE(later.m_CanBeUpgraded);
    // The saved level has gone back from 2 to 1, so the price is 100 again and one payment is
    // enough to reach the maximum.
    EXPECT_EQ(later.GetLevelOfUpgrade(), 1);
    EXPECT_EQ(price->GetText(), "100");
    int upgraded = 0;
    World().Add<EventListener>("Portal").Listen(later.OnItemUpgradedEvent, [&] { ++upgraded; });
    StandAndPay(later, 1000);
    EXPECT_EQ(upgraded, 1) << "the level can be completed again";
}

} // namespace
} // namespace tg::test
