/*
 * Buys one lane by paying on its ground zone, by pressing its screen button and by watching a
 * rewarded ad, and checks what each way takes and leaves behind. Every test starts with Build,
 * which sets up an unbought lane, and then acts on `lane` or `ground`. Results are read from the
 * wallet, the price labels, the events and the preferences, where kLaneKey records the purchase
 * and kRemainingKey the coins still owed. The ground zone takes its coins frame by frame after a
 * short delay, so expected payments are written as lists of coins per frame.
 */
#include "engine/haptics/DesktopHaptics.h"
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/wood/MountainUpgradeButton.h"
#include "game/wood/MountainUpgradeGroundButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "tests/game/wood/LaneScene.h"

#include <optional>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

class LanePurchaseTest : public LaneScene
{
};

// Makes an expected payment list: `times` entries of `value`, followed by the entries of `then`.
// Repeat(12, 20, {10}) gives 21 entries that add up to 250. `times` must not be negative, because
// the cast would turn it into a huge size.
std::vector<int> Repeat(int value, int times, std::vector<int> then = {})
{
    std::vector<int> out(static_cast<size_t>(times), value);
    out.insert(out.end(), then.begin(), then.end());
    return out;
}

TEST_F(LanePurchaseTest, ALaneOf1000IsPaidInStepsOf50AndTheRestIsShownAndKept)
{
    Build(1000);
    EXPECT_EQ(GroundPrice(), "$1K");
    EXPECT_EQ(screenPrice->GetText(), "$1K");

    // A step is 1000 / 20 = 50, so 120 coins go as 50, 50 and a short 20. The closing 0 is the
    // frame in which the payment stops without taking anything.
    EXPECT_EQ(StandAndPay(120), (std::vector<int>{50, 50, 20, 0}));
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(GroundPrice(), "$880");
    EXPECT_EQ(OnDisk().preferences->GetInt(kRemainingKey, -1), 880);
    EXPECT_FALSE(lane->IsBought());

    ground->EndZoneInteraction();
    EXPECT_EQ(ground->m_TotalCost, 880);
    // Build is not run again after the restart, so the 880 is read from the stored preferences and
    // not from a live zone.
    Restart();
    LoadLevel(1);
    EXPECT_EQ(Prefs().GetInt(kRemainingKey, -1), 880) << "kept across a restart";
}

TEST_F(LanePurchaseTest, StepsFollowThePriceTheBudgetAndWhatIsOwed)
{
    struct Case
    {
        const char* what;
        int cost;
        std::optional<int> storedRest;
        int balance;
        std::vector<int> paid;
    };
    // A step is the amount owed divided by 20, rounded down, and at least 1. Owing 250 gives 12:
    // twenty steps make 240 and a 21st takes the last 10. A stored 5000 is cut to the price of
    // 100, so steps are 5, while 0 and -7 are raised to 1.
    const Case cases[] = {
        {"a rest smaller than the step count pays 1 a step", 1000, 15, 1000, Repeat(1, 15)},
        {"250 in 20 steps costs 250, not 252", 250, {}, 1000, Repeat(12, 20, {10})},
        {"a stored rest above the price asks for the price only", 100, 5000, 1000, Repeat(5, 20)},
        {"a stored rest of 0 still asks for a coin", 100, 0, 1000, {1}},
        {"a negative stored rest still asks for a coin", 100, -7, 1000, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Build deletes both keys, so the lane bought in the previous case starts this one
        // unbought.
        Build(c.cost, c.storedRest);
        EXPECT_EQ(StandAndPay(c.balance), c.paid);
        int total = 0;
        for (int coins : c.paid)
            total += coins;
        EXPECT_EQ(Coins(), c.balance - total);
        EXPECT_TRUE(lane->IsBought());
        EXPECT_FALSE(Prefs().HasKey(kRemainingKey)) << "the rest is deleted with the purchase";
    }
}

TEST_F(LanePurchaseTest, NothingIsTakenWithinTheStartDelayAndAnEmptyWalletStartsNothing)
{
    Build(100);
    SetCoins(0);
    ground->BeginZoneInteraction();
    EXPECT_FALSE(ground->IsPaying());
    World().RunFor(0.4);
    EXPECT_FLOAT_EQ(marker->GetTransform().GetLocalScale().x, 2.0f) << "no swell without coins";

    SetCoins(100);
    ground->BeginZoneInteraction();
    // The checks at 0.25 s and 0.35 s lie on either side of the moment the first coins go.
    World().RunFor(0.25);
    EXPECT_EQ(Coins(), 100);
    World().RunFor(0.1);
    EXPECT_LT(Coins(), 100);
    EXPECT_FLOAT_EQ(marker->GetTransform().GetLocalScale().x, 2.5f) << "swollen by 1.25";
    ground->EndZoneInteraction();
    World().RunFor(0.35);
    EXPECT_FLOAT_EQ(marker->GetTransform().GetLocalScale().x, 2.0f);
}

TEST_F(LanePurchaseTest, CoinsArrivingWhilePayingStayInTheWallet)
{
    Build(1000);
    SetCoins(100);
    ground->BeginZoneInteraction();
    World().RunFor(0.35); // past the delay: the first step was taken
    ASSERT_LT(Coins(), 100);
    Wallet().IncrementCurrencyCountBy(Currencies::COINS, 500);
    // The frame limit ends the loop even if the payment goes on; the checks below then fail
    // instead of the test hanging.
    for (int frame = 0; frame < 100 && ground->IsPaying(); ++frame)
        World().Step();
    EXPECT_EQ(Coins(), 500) << "the budget was the 100 held on stepping on";
    // 1000 less the 100 of the budget. The 500 that came in later do not lower the debt.
    EXPECT_EQ(ground->m_RemainingCoinValue, 900);
    EXPECT_EQ(Prefs().GetInt(kRemainingKey, -1), 900);
}

TEST_F(LanePurchaseTest, PaidOnTheGroundTheLaneIsBoughtAndAnnounced)
{
    Build(100);
    int fromGround = 0;
    int unlocked = 0;
    // The listeners are added before the payment, since both events fire while StandAndPay is
    // running.
    auto& counter = World().Add<EventListener>("Counter");
    counter.Listen(MountainUpgradeGroundButton::PurchasedRowFromGroundEvent, [&] { ++fromGround; });
    counter.Listen(MountainUpgradeButton::OnMountainLaneUnlockedEvent, [&] { ++unlocked; });

    EXPECT_EQ(StandAndPay(1000), Repeat(5, 20));
    EXPECT_EQ(Coins(), 900);
    EXPECT_EQ(Prefs().GetInt(kLaneKey, 0), 1);
    EXPECT_FALSE(Prefs().HasKey(kRemainingKey));
    // Once the lane is bought the label is back at the full price, not at the last rest.
    EXPECT_EQ(GroundPrice(), "$100");
    EXPECT_EQ(fromGround, 1);
    EXPECT_EQ(unlocked, 1);
    // Casting to a reference throws if the haptics service is of another type, so a wrong setup
    // cannot pass as a count of zero.
    EXPECT_EQ(dynamic_cast<DesktopHaptics&>(*Services().haptics).Count(HapticType::LightImpact), 1);
    EXPECT_FALSE(ground->GetGameObject().ActiveSelf());
    EXPECT_FALSE(holder->ActiveSelf());

    Restart();
    LoadLevel(1);
    EXPECT_EQ(Prefs().GetInt(kLaneKey, 0), 1) << "bought for good";
}

TEST_F(LanePurchaseTest, TheScreenButtonChargesTheFullPriceAfterAPartPayment)
{
    Build(1000, 880);
    EXPECT_EQ(GroundPrice(), "$880");
    SetCoins(999);
    lane->_Button();
    EXPECT_EQ(Coins(), 999) << "not enough: nothing happens";
    EXPECT_FALSE(lane->IsBought());

    SetCoins(1500);
    // 1500 - 1000 = 500: the 120 coins already paid on the ground give no discount here.
    lane->_Button();
    EXPECT_EQ(Coins(), 500);
    EXPECT_TRUE(lane->IsBought());
    EXPECT_FALSE(ground->GetGameObject().ActiveSelf());
    EXPECT_FALSE(holder->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt(kRemainingKey, -1), 880) << "the ground's rest stays, unused";
}

TEST_F(LanePurchaseTest, AWatchedRewardedAdBuysTheLaneForNoCoins)
{
    Build(1000);
    SetCoins(10);
    // The ad has to be ready before the button is pressed; the 6 seconds that follow give it time
    // to play and grant the lane.
    RunUntilRewardedReady();
    lane->_RVAdButton();
    World().RunFor(6.0);
    EXPECT_TRUE(lane->IsBought());
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(RewardVideoEvents(), (std::vector<std::string>{"rv_clicked_"}));
}

} // namespace
} // namespace tg::test
