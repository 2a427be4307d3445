/*
 * Checks the offer that turns the machine golden and enlarges its saw for thirty seconds after a
 * watched ad. The first test goes the whole way through panel, ad, golden period, countdown and
 * restart. The saw tests call StartTimer directly, since they are about size and not about ads.
 * The last two follow the timer that withdraws an ignored offer, and check when it runs, stands
 * still and returns to zero.
 */
#include "game/monetisation/GoldMachineRV.h"

#include "game/core/GameSDK.h"
#include "game/monetisation/TImer.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "tests/game/monetisation/OfferScene.h"

namespace tg::test
{
namespace
{

using namespace tl;

// Compares each axis with a small tolerance, because sums of steps such as 0.1f are not exact.
void ExpectLocalScale(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class GoldMachineRVTest : public OfferScene
{
protected:
    void SetUp() override
    {
        LoadFirstLevel();
        gold = &Find<GoldMachineRV>("Golden Machine Offer");
        // With both lists empty, GoldenShown and NormalShown would both be true and the checks
        // built on them would prove nothing.
        ASSERT_FALSE(gold->m_GoldenMachine.empty());
        ASSERT_FALSE(gold->m_NormalMachine.empty());
    }
    // True only when every golden object is active and every normal one is not. A half-finished
    // swap therefore makes both this and NormalShown false.
    bool GoldenShown()
    {
        for (const Ref<GameObject>& object : gold->m_GoldenMachine)
            if (!object->ActiveSelf())
                return false;
        for (const Ref<GameObject>& object : gold->m_NormalMachine)
            if (object->ActiveSelf())
                return false;
        return true;
    }
    bool NormalShown()
    {
        for (const Ref<GameObject>& object : gold->m_GoldenMachine)
            if (object->ActiveSelf())
                return false;
        for (const Ref<GameObject>& object : gold->m_NormalMachine)
            if (!object->ActiveSelf())
                return false;
        return true;
    }
    void SetRangeLevel(int level)
    {
        UpgradeManager& upgrades = *GameSDK::Instance->UpgradeManager();
        // Resetting first lets the level go down as well as up. The loop ends only once `level` is
        // reached, so ask for one that the upgrade can reach.
        upgrades.ResetUpgradableLevel(Upgradable::MACHINE_RANGE);
        while (upgrades.GetCurrentLevelForUpgradable(Upgradable::MACHINE_RANGE) < level)
            upgrades.IncrementUpgradableLevel(Upgradable::MACHINE_RANGE);
    }

    GoldMachineRV* gold = nullptr;
};

TEST_F(GoldMachineRVTest, AWatchedAdMakesTheMachineGoldenForThirtySecondsWithACountdown)
{
    TImer& countdown = *gold->m_TimerObject;
    for (const ViewerCase& c : kViewerCases)
    {
        SCOPED_TRACE(c.name);
        Viewers(c.viewer);
        if (!gold->m_IsChestAvailable)
            ShowNow(*gold);
        OpenPanel(*gold);
        // The ad service pays when the ad ends; the golden period follows 0.75 s later.
        RunUntilRewardedReady();
        Tap(WatchButton(*gold));
        World().RunFor(5.0 + GoldMachineRV::kHideDelay + GoldMachineRV::kGoldenDelay + 0.2);
        if (!c.rewarded)
        {
            EXPECT_TRUE(NormalShown());
            EXPECT_TRUE(gold->m_IsCanvasOpen) << "the panel waits for a decision";
            EXPECT_FALSE(countdown.GetGameObject().ActiveSelf());
            continue;
        }
        ASSERT_TRUE(gold->IsGolden());
        EXPECT_TRUE(GoldenShown());
        EXPECT_TRUE(countdown.GetGameObject().ActiveSelf());
        EXPECT_TRUE(countdown.IsRunning());
        EXPECT_FALSE(gold->m_Chest->ActiveSelf());
        // The golden period began about 0.2 s ago, so some 28.2 s have passed and 1.8 s are left,
        // which the countdown shows as 2.
        World().RunFor(28.0);
        EXPECT_TRUE(gold->IsGolden());
        EXPECT_EQ(countdown.m_TimerText->GetText(), "2");
        // Reaches about 30.7 s, past the end. The machine is normal again, but the countdown still
        // shows its 0 for a moment.
        World().RunFor(2.5);
        EXPECT_FALSE(gold->IsGolden());
        EXPECT_TRUE(NormalShown());
        EXPECT_EQ(countdown.m_TimerText->GetText(), "0");
        World().RunFor(1.0);
        EXPECT_FALSE(countdown.GetGameObject().ActiveSelf()) << "the countdown hides itself";
        EXPECT_FALSE(gold->m_IsChestAvailable) << "the restart ran at the countdown's end";
    }
    // Each pass taps the watch button once, so adding or removing a viewer case changes this
    // number.
    EXPECT_EQ(AnalyticsEvents("rv_clicked_").size(), 3u);
    EXPECT_EQ(AnalyticsEvents("rv_clicked_").back(), "rv_clicked_GoldMachine");
}

TEST_F(GoldMachineRVTest, TheGoldenChainsawGrowsByUpToThreeRangeLevelsAndShrinksBackAtTheEnd)
{
    struct Case
    {
        int rangeLevel;
        int maxLevel;
        float growth; ///< Over the base scale, on each axis.
    };
    // The growth is 0.1 for each level up to three above the current one, but not beyond maxLevel.
    // Level 4 of 5 would give 7 and is held at 5, so 0.5; level 1 of 5 gives 4, so 0.4; level 3 of
    // 9 gives 6, so 0.6.
    const Case cases[] = {
        {4, 5, 0.5f}, // capped by the highest size step
        {1, 5, 0.4f}, // three more levels
        {3, 9, 0.6f}, // three more levels
    };
    Transform& saw = *gold->m_MachineTransform;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rangeLevel);
        SetRangeLevel(c.rangeLevel);
        gold->m_MaxLevel = c.maxLevel;
        gold->m_SizeIncrementDelta = 0.1f;
        const Vector3 base = gold->m_MachineInitialScale;
        // Starts the golden period without an ad. The scale is checked before any frame runs, so
        // the growth must be applied at once.
        gold->StartTimer();
        ExpectLocalScale(saw.GetLocalScale(), base + Vector3::One() * c.growth);
        // Cuts the countdown down to its last hundredth of a second, so it ends within the next
        // 0.1 s instead of after thirty.
        gold->m_TimerObject->m_Timer = 0.01f;
        World().RunFor(0.1);
        ASSERT_FALSE(gold->IsGolden());
        ExpectLocalScale(saw.GetLocalScale(), gold->ScaleAtLevel(c.rangeLevel));
        // Lets the offer's restart and the countdown's hiding finish before the next case starts
        // the timer again.
        World().RunFor(2.0);
    }
}

TEST_F(GoldMachineRVTest, ARangeLevelBoughtDuringTheGoldenPeriodIsTheSizeItEndsAt)
{
    SetRangeLevel(1);
    gold->StartTimer();
    // Bought while the saw is enlarged. The final size must come from the level held at the end,
    // not from one remembered at the start.
    SetRangeLevel(2);
    World().RunFor(GoldMachineRV::kGoldenSeconds + 0.5);
    ASSERT_FALSE(gold->IsGolden());
    ExpectLocalScale(gold->m_MachineTransform->GetLocalScale(), gold->ScaleAtLevel(2));
}

TEST_F(GoldMachineRVTest, AnIgnoredOfferWithdrawsAfterThirtyFiveSecondsAndWaitsAgainASecondLater)
{
    ShowNow(*gold);
    World().RunFor(34.9);
    EXPECT_TRUE(gold->m_ZoneTrigger->ActiveSelf());
    World().RunFor(0.2);
    EXPECT_FALSE(gold->m_ZoneTrigger->ActiveSelf()) << "withdrawn";
    // Withdrawing only switches the zone off. The chest counts as available until the restart,
    // kRestartPause later, which also clears both timers.
    EXPECT_TRUE(gold->m_IsChestAvailable);
    World().RunFor(RewardOffer::kRestartPause);
    EXPECT_FALSE(gold->m_IsChestAvailable);
    EXPECT_EQ(gold->m_AutoCloseTimer, 0.0f);
    EXPECT_LT(gold->m_Timer, 0.2f);
}

TEST_F(GoldMachineRVTest, TheWithdrawalWaitsWhileThePanelIsOpenAndFromThePayoutToTheRestart)
{
    ShowNow(*gold);
    World().RunFor(30.0);
    OpenPanel(*gold);
    // The offer has now been out for over 50 s, well past its 35 s, but the time with the panel
    // open does not count and the timer stands near 30.
    World().RunFor(20.0);
    EXPECT_TRUE(gold->m_IsCanvasOpen) << "an open panel is never withdrawn";
    const float shown = gold->m_AutoCloseTimer;
    EXPECT_NEAR(shown, 30.0f, 0.1f);

    // Pays out directly, in place of a watched ad.
    gold->OnRewardedAdEarned();
    World().RunFor(GoldMachineRV::kHideDelay + GoldMachineRV::kGoldenDelay + 0.1);
    ASSERT_TRUE(gold->IsGolden());
    World().RunFor(GoldMachineRV::kGoldenSeconds - 1.0);
    EXPECT_TRUE(gold->IsGolden());
    EXPECT_TRUE(gold->m_IsChestAvailable) << "no restart before the golden period ends";
    // The comparison allows only a few rounding steps, so even one frame counted during the golden
    // period would fail it.
    EXPECT_FLOAT_EQ(gold->m_AutoCloseTimer, shown);
    World().RunFor(1.0 + RewardOffer::kRestartPause + 0.2);
    EXPECT_FALSE(gold->m_IsChestAvailable);
    EXPECT_EQ(gold->m_AutoCloseTimer, 0.0f);
}

} // namespace
} // namespace tg::test
