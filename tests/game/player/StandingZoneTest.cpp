/*
 * Tests paying for something by standing in a zone, a few coins per frame. PayZone passes
 * entering, leaving and each frame on to a StandingPayment, which moves coins out of the shared
 * wallet and keeps the unpaid rest in the preferences, while a ZoneMarker shows the visit. The
 * fixture puts one such zone into level 1; a test loads a price, sets the balance and begins, in
 * that order, then steps frames and compares wallet, stored rest and reported steps. StandTimer,
 * which counts time towards a delay, is also tested on its own without a world.
 */
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/player/IZone.h"
#include "game/player/StandTimer.h"
#include "game/player/StandingPayment.h"
#include "game/player/ZoneMarker.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Preferences.h"
#include "tests/game/GameTest.h"
#include "tests/support/Repeat.h"

#include <string>
#include <vector>

namespace tg::test
{

// A pay-while-standing zone as the lane and linked upgrade zones build it: the marker swells on
// entry, the payment runs each frame, and the purchase is recorded before the key is forgotten.
class PayZone : public IZone
{
public:
    StandingPayment payment{"PAY_ZONE_REMAINING", 20, 0.0f};
    ZoneMarker marker;
    // Not owned, and dereferenced on every update and on leaving, so it must be set before the
    // first frame runs.
    tl::Preferences* preferences = nullptr;
    std::vector<StandingPayment::Step> steps;
    int purchases = 0;

    void BeginZoneInteraction() override
    {
        // The marker swells only if the payment really started; with an empty wallet it keeps its
        // size.
        if (payment.Begin(Wallet().GetCurrencyCount(Currencies::COINS)))
            marker.Swell(tl::Ease::InBack);
    }
    void EndZoneInteraction() override
    {
        payment.End(*preferences);
        marker.Restore(tl::Ease::InBack);
    }
    void OnUpdate() override
    {
        const StandingPayment::Step step = payment.Update(tl::Time::DeltaTime(), Wallet(), *preferences);
        // Idle frames are left out, so the last entry in steps is the last thing the payment did,
        // however many frames follow.
        if (step == StandingPayment::Step::Idle)
            return;
        steps.push_back(step);
        if (step == StandingPayment::Step::Completed)
        {
            // The order matters: if the key went first and the run ended in between, neither the
            // purchase nor the coins already paid would be on record.
            ++purchases;
            payment.Forget(*preferences);
        }
    }
    // Looked up on each call rather than kept, so it still finds the current manager after a
    // restart.
    static CurrencyManager& Wallet() { return *GameSDK::Instance->CurrencyManager(); }
};

TL_REGISTER(PayZone)
{
    type.Base<IZone>();
}

namespace
{

using Step = StandingPayment::Step;

class StandingZoneTest : public GameTest
{
protected:
    void SetUp() override
    {
        Launch();
        LoadLevel(1);
        zone = &World().Add<PayZone>("LaneZone");
        zone->preferences = &Prefs();
    }
    void Stand(int price, int balance, int stepCount)
    {
        // A fresh payment carries nothing over in memory, but Load still prefers a rest stored
        // under this key to the given price. The balance must be set before the zone begins,
        // because Begin is handed it.
        zone->payment = StandingPayment("PAY_ZONE_REMAINING", stepCount, 0.0f);
        zone->payment.Load(Prefs(), price);
        Coins().SetCurrencyCount(Currencies::COINS, balance);
        zone->BeginZoneInteraction();
    }
    /// Steps frames until the payment stops; the coins taken in each frame.
    std::vector<int> PaidPerFrame(int maxFrames = 100)
    {
        std::vector<int> paid;
        // The frame limit keeps a payment that never stops from hanging the test.
        for (int frame = 0; frame < maxFrames && zone->payment.IsPaying(); ++frame)
        {
            const int before = Balance();
            World().Step();
            EXPECT_GE(Balance(), 0) << "frame " << frame;
            // A frame that takes nothing is recorded too, which is why running out of coins shows
            // up as a trailing 0.
            paid.push_back(before - Balance());
        }
        return paid;
    }
    CurrencyManager& Coins() { return PayZone::Wallet(); }
    int Balance() { return Coins().GetCurrencyCount(Currencies::COINS); }

    PayZone* zone = nullptr;
};

using tl::test::Repeat;

TEST_F(StandingZoneTest, StepsAreCappedByTheBalanceAndByWhatIsOwed)
{
    struct Case
    {
        const char* what;
        int price, balance, stepCount;
        std::vector<int> paid;
        Step last;
        int remaining;
    };
    // A step is the price divided by the step count in whole coins, at least 1, then capped by the
    // rest and the balance. So 250 / 20 gives 12, and twenty of those make 240, leaving a last 10;
    // 110 / 20 gives 5 and needs 22 frames; 15 / 20 gives 0 and is raised to 1. With 30 coins and
    // a step of 100 / 2 = 50, one frame takes all 30 and the next finds nothing, with 70 still
    // owed.
    const Case cases[] = {
        {"an affordable price in 20 steps", 100, 1000, 20, Repeat(5, 20), Step::Completed, 0},
        {"250 in steps of 12 ends with 10, not 12", 250, 1000, 20, Repeat(12, 20, {10}), Step::Completed, 0},
        {"110 in steps of 5", 110, 1000, 20, Repeat(5, 22), Step::Completed, 0},
        {"15 in steps of at least 1", 15, 1000, 20, Repeat(1, 15), Step::Completed, 0},
        {"3 coins for a price of 100", 100, 3, 20, {3, 0}, Step::OutOfCoins, 97},
        {"a step count of 0 counts as 1", 40, 1000, 0, {40}, Step::Completed, 0},
        {"a budget smaller than the step", 100, 30, 2, {30, 0}, Step::OutOfCoins, 70},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A case that ran out of coins leaves its rest stored, and the next Load would take that
        // for the price.
        Prefs().DeleteKey("PAY_ZONE_REMAINING");
        zone->steps.clear();
        Stand(c.price, c.balance, c.stepCount);
        EXPECT_EQ(PaidPerFrame(), c.paid);
        ASSERT_FALSE(zone->steps.empty());
        EXPECT_EQ(zone->steps.back(), c.last);
        EXPECT_EQ(Balance(), c.balance - (c.price - c.remaining)) << "no coin more than the price";
        if (c.last == Step::OutOfCoins)
        {
            // The default of -1 tells a missing key from a stored rest of 0.
            EXPECT_EQ(Prefs().GetInt("PAY_ZONE_REMAINING", -1), c.remaining);
        }
        else
        {
            EXPECT_FALSE(Prefs().HasKey("PAY_ZONE_REMAINING")) << "forgotten once the purchase is recorded";
        }
    }
}

TEST_F(StandingZoneTest, AnEmptyWalletStartsNothingAndCoinsSpentElsewhereAreNeverOverdrawn)
{
    Stand(100, 0, 20);
    EXPECT_FALSE(zone->payment.IsPaying());

    Stand(100, 100, 20); // steps of 5
    World().Step();
    World().Step();
    // Two steps have brought the rest to 90. The next frame can take just these 3, leaving 87, and
    // the one after finds the wallet empty.
    Coins().SetCurrencyCount(Currencies::COINS, 3); // spent elsewhere while standing
    EXPECT_EQ(PaidPerFrame(), (std::vector<int>{3, 0}));
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(zone->payment.Remaining(), 87);
    EXPECT_EQ(zone->steps.back(), Step::OutOfCoins);
}

TEST_F(StandingZoneTest, EveryStepIsOnDiskSoAKillLosesNoCoins)
{
    // The 60 coins cannot cover the price, so the payment is still under way in all three frames:
    // the rest goes 90, 80, 70 while the coins go 50, 40, 30.
    Stand(100, 60, 10); // steps of 10
    for (int frame = 0; frame < 3; ++frame)
    {
        World().Step();
        // Read afresh in each frame through OnDisk, not through Prefs(), so a value held just in
        // memory would not pass.
        const tl::Services disk = OnDisk();
        const int storedRest = disk.preferences->GetInt("PAY_ZONE_REMAINING", -1);
        const int storedCoins =
            disk.preferences->GetInt("KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_COINS", -1);
        EXPECT_EQ(storedRest, 100 - 10 * (frame + 1)) << "frame " << frame;
        EXPECT_EQ(storedCoins + (100 - storedRest), 60) << "coins on disk plus coins paid: nothing lost";
    }

    // Killed now: the next run finds the rest and asks only for it.
    Restart();
    LoadLevel(1);
    // The zone from SetUp belonged to the world before the restart, so a separate payment with the
    // same key reads the rest.
    StandingPayment again("PAY_ZONE_REMAINING", 10, 0.0f);
    EXPECT_EQ(again.Load(Prefs(), 100), 70);
    EXPECT_EQ(PayZone::Wallet().GetCurrencyCount(Currencies::COINS), 30);
}

TEST_F(StandingZoneTest, SteppingOffKeepsTheRestAndTheMarkerSwellsAndReturns)
{
    tl::GameObject& ring = World().Create("Ring");
    ring.GetTransform().SetLocalScale({2, 2, 2});
    // The marker has to know the ring and its resting scale before the zone begins and makes it
    // swell.
    zone->marker.Record(&ring.GetTransform());
    Stand(100, 1000, 20);
    // Far fewer than the 20 frames the full price needs, so the visit ends with part of it paid.
    World().RunFor(0.1);
    zone->EndZoneInteraction(); // stepped off during the swell
    const int rest = zone->payment.Remaining();
    EXPECT_GT(rest, 0);
    EXPECT_LT(rest, 100);
    EXPECT_EQ(Prefs().GetInt("PAY_ZONE_REMAINING", -1), rest);
    World().RunFor(0.35);
    EXPECT_FLOAT_EQ(ring.GetTransform().GetLocalScale().x, 2.0f) << "the later scale took over";

    zone->BeginZoneInteraction();
    World().RunFor(0.35);
    EXPECT_FLOAT_EQ(ring.GetTransform().GetLocalScale().y, 2.5f);
    // Swelling must not overwrite the recorded scale, or each further visit would start from a
    // larger ring.
    EXPECT_FLOAT_EQ(zone->marker.RecordedScale().z, 2.0f);
}

TEST(StandTimer, CountsFrameTimeWhileRunningAndForgetsItWhenStopped)
{
    // The times used here are exact binary fractions, so 0.25 + 0.25 is exactly 0.5 and shows that
    // reaching the delay counts by default. The 1.0 given before Start is dropped: otherwise the
    // first 0.25 afterwards would already report true.
    StandTimer timer(0.5f);
    EXPECT_FALSE(timer.Advance(1.0f)) << "not running";
    timer.Start();
    EXPECT_FALSE(timer.Advance(0.25f));
    EXPECT_TRUE(timer.Advance(0.25f)) << "reached";
    EXPECT_TRUE(timer.Advance(0.125f)) << "and past";
    timer.Stop();
    EXPECT_EQ(timer.Elapsed(), 0.0f);
    timer.Start();
    EXPECT_FALSE(timer.Advance(0.25f)) << "counted from 0 again";
}

// Frame times that do not add up exactly to the delay in single precision still reach it on the
// frame that should; "past" waits one frame more.
TEST(StandTimer, ReachesOrPassesTheDelayOnTheRightFrameWhateverTheFrameTime)
{
    struct Case
    {
        float dt;
        int framesToReach;
    };
    for (const Case& c : {Case{1.0f / 30.0f, 15}, Case{1.0f / 60.0f, 30}, Case{1.0f / 120.0f, 60}, Case{0.02f, 25},
                          Case{0.125f, 4}})
    {
        for (const StandTimer::Reach reach : {StandTimer::Reach::AtDelay, StandTimer::Reach::PastDelay})
        {
            StandTimer timer(0.5f, reach);
            timer.Start();
            // Starts at 1 because the loop condition itself advances the first frame. With dt
            // 0.125 three calls return false and raise the count to 4, and the fourth returns
            // true; PastDelay needs a fifth.
            int frames = 1;
            while (!timer.Advance(c.dt) && frames < 1000)
                ++frames;
            const int expected = c.framesToReach + (reach == StandTimer::Reach::PastDelay ? 1 : 0);
            EXPECT_EQ(frames, expected) << "dt " << c.dt << (reach == StandTimer::Reach::PastDelay ? " past" : " at");
        }
    }
}

TEST_F(StandingZoneTest, NothingIsTakenBeforeTheStartDelayHasPassed)
{
    zone->payment = StandingPayment("PAY_ZONE_REMAINING", 20, 0.25f);
    // Sets the rest directly instead of through Load, so no stored value plays a part.
    zone->payment.SetRemaining(100);
    Coins().SetCurrencyCount(Currencies::COINS, 100);
    zone->BeginZoneInteraction();
    World().RunFor(0.2);
    EXPECT_EQ(Balance(), 100);
    // Waiting is not Idle, so the frames before the delay are recorded even though they take no
    // coins.
    EXPECT_EQ(zone->steps.back(), Step::Waiting);
    // Now 0.3 s have passed against a delay of 0.25 s. The check asks just that something was
    // taken, not how many frames have paid.
    World().RunFor(0.1);
    EXPECT_LT(Balance(), 100);
}

} // namespace
} // namespace tg::test
