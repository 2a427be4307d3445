/*
 * Checks how a map block takes coins from the player over time: nothing during the first half
 * second, then one step a frame until the budget or the price is used up. The tests drive the farm
 * block either through StandAndPay, whose result lists the coins paid frame by frame, or through
 * StartInteraction and counted frames. The saved key "Farm" holds the rest of a partly paid price,
 * and "FarmMap" marks a bought block. Restart followed by Open begins a new session over the same
 * saved data.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/services/Preferences.h"
#include "tests/game/world/MapScene.h"
#include "tests/support/Repeat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

// At 60 frames a second the half-second delay is 30 frames: the 31st pays first.
constexpr int kDelayFrames = 30;

using tl::test::Repeat;

// Puts the 30 unpaid frames in front of the expected payments, so {3, 0} becomes 32 entries with
// the 3 at index 30.
std::vector<int> AfterTheDelay(std::vector<int> paid)
{
    std::vector<int> out(kDelayFrames, 0);
    out.insert(out.end(), paid.begin(), paid.end());
    return out;
}

TEST_F(MapBlockTest, EachFramePaysAStepCappedByTheBudgetAndByWhatIsOwed)
{
    struct Case
    {
        const char* what;
        int price, balance, stepCount;
        std::vector<int> paid; ///< After the delay.
        int remaining;
    };
    // The step is the price divided by the step count in whole coins, but at least 1: 110 / 20
    // gives 5 and so 22 frames, and 15 / 20 gives 0, raised to 1. 250 / 20 gives 12, so 20 steps
    // pay 240 and a last one pays the 10 still owed.
    const Case cases[] = {
        {"100 in 20 frames of 5", 100, 1000, 20, Repeat(5, 20), 0},
        {"110 in 22 frames of 5", 110, 1000, 20, Repeat(5, 22), 0},
        {"15 in 15 frames of 1", 15, 1000, 20, Repeat(1, 15), 0},
        {"3 coins against 100: 3, then none, 97 kept", 100, 3, 20, {3, 0}, 97},
        {"250 in steps of 12 ends with 10, not 12", 250, 1000, 20, Repeat(12, 20, {10}), 0},
        {"a step count of 0 counts as 1", 40, 1000, 0, {40}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open();
        // The case before leaves "FarmMap" set or, after the 3-coin case, "Farm" at 97. Both are
        // cleared and the new price is set before the first Step, so that the block starts from
        // this case's numbers.
        Prefs().DeleteKey("Farm");
        Prefs().DeleteKey("FarmMap");
        Payment(Farm()).m_BaseCost = c.price;
        Payment(Farm()).m_CoinReductionStepCount = c.stepCount;
        World().Step();
        SetBalance(c.balance);
        EXPECT_EQ(StandAndPay(Farm()), AfterTheDelay(c.paid));
        EXPECT_EQ(Balance(), c.balance - (c.price - c.remaining)) << "no coin more than the price";
        EXPECT_EQ(Payment(Farm()).RemainingCoinValue(), c.remaining);
        EXPECT_EQ(PriceLabel(Farm()), std::to_string(c.remaining));
        const bool bought = c.remaining == 0;
        EXPECT_EQ(Farm().HasBeenUnlocked(), bought);
        EXPECT_EQ(Prefs().HasKey("FarmMap"), bought);
        if (bought)
            EXPECT_FALSE(Prefs().HasKey("Farm")) << "the rest is forgotten once the block is bought";
        else
            EXPECT_EQ(Prefs().GetInt("Farm", -1), c.remaining);
    }
}

TEST_F(MapBlockTest, NoCoinsStartNothingAndCoinsEarnedWhilePayingAreNotSpent)
{
    World().Step();
    SetBalance(0);
    Farm().StartInteraction();
    EXPECT_FALSE(Payment(Farm()).IsInteractionOngoing());
    World().RunFor(1.0);
    EXPECT_EQ(Payment(Farm()).RemainingCoinValue(), 100);
    EXPECT_FALSE(Prefs().HasKey("Farm"));

    SetBalance(3);
    Farm().StartInteraction();
    // The 31st frame pays 3, not the usual step of 5, because the budget holds no more.
    World().RunFrames(kDelayFrames + 1);
    SetBalance(Balance() + 50); // a customer pays meanwhile
    World().RunFrames(2);
    EXPECT_FALSE(Payment(Farm()).IsInteractionOngoing()) << "the budget was the 3 coins at entry";
    EXPECT_EQ(Balance(), 50);
    EXPECT_EQ(Prefs().GetInt("Farm", -1), 97);
}

TEST_F(MapBlockTest, StandingForExactlyTheDelayDoesNotYetPay)
{
    World().Step();
    SetBalance(1000);
    Farm().StartInteraction();
    // Quarters of a second are exact in binary, so two ticks add up to exactly 0.5 with no
    // rounding. The delay must be exceeded, not just reached: the third tick pays the first step
    // of 5.
    World()->Tick(0.25f);
    World()->Tick(0.25f);
    EXPECT_EQ(Balance(), 1000) << "0.5 s: exactly the delay";
    World()->Tick(0.25f);
    EXPECT_EQ(Balance(), 995);
}

TEST_F(MapBlockTest, LeavingKeepsTheReducedPriceAcrossARestartAndTheDisplayGoesBack)
{
    World().Step();
    tl::Transform& display = *Farm().GetUnlockUIHolder();
    const tl::Vector3 scale = display.GetLocalScale();
    SetBalance(1000);
    Farm().StartInteraction();
    World().RunFor(0.3);
    EXPECT_NEAR(display.GetLocalScale().x, scale.x * 1.25f, 1e-4f) << "swollen while paying";
    // The 0.3 s above were 18 frames, so 12 frames of delay remain; the 4 after them pay 20 of the
    // 100.
    World().RunFrames(kDelayFrames - 18 + 4); // four steps of 5
    Farm().EndInteraction();
    EXPECT_EQ(Payment(Farm()).RemainingCoinValue(), 80);
    EXPECT_EQ(Payment(Farm()).TotalCost(), 80);
    World().RunFor(0.35);
    EXPECT_NEAR(display.GetLocalScale().x, scale.x, 1e-4f);
    EXPECT_EQ(OnDisk().preferences->GetInt("Farm", -1), 80);

    Restart();
    Open();
    World().Step();
    EXPECT_EQ(PriceLabel(Farm()), "80");
    EXPECT_EQ(Balance(), 980);
}

TEST_F(MapBlockTest, AKillInTheMiddleOfAPaymentLosesNothing)
{
    World().Step();
    SetBalance(60);
    Farm().StartInteraction();
    World().RunFrames(kDelayFrames);
    // Coins and rest must reach the disk within the same frame, or a kill between the two would
    // lose or create money. After step 3, for example, the disk holds a rest of 85 and 45 coins:
    // 45 + 15 is the 60 at the start.
    for (int step = 1; step <= 7; ++step)
    {
        World().Step();
        const tl::Services disk = OnDisk();
        const int rest = disk.preferences->GetInt("Farm", -1);
        const int coins = disk.preferences->GetInt("KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_COINS", -1);
        EXPECT_EQ(rest, 100 - 5 * step) << "step " << step;
        EXPECT_EQ(coins + (100 - rest), 60) << "coins on disk plus coins paid, step " << step;
    }

    // Killed now: a new world over the same data folder asks only for the rest.
    Restart();
    Open();
    World().Step();
    EXPECT_EQ(PriceLabel(Farm()), "65");
    EXPECT_EQ(Balance(), 25);
    SetBalance(1000);
    StandAndPay(Farm());
    EXPECT_EQ(Balance(), 1000 - 65);
    EXPECT_TRUE(Farm().HasBeenUnlocked());
    EXPECT_EQ(OnDisk().preferences->GetInt("FarmMap", 0), 1);
}

} // namespace
} // namespace tg::test
