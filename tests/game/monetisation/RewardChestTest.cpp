/*
 * Puts the shipped level's reward chest through its whole cycle: the wait, the panel, the ad or
 * the decline, the payout and the restart into a new wait. Tests either go through touches and the
 * simulated ad network or call the chest's handlers directly when exact timing matters. Results
 * are read from the wallet, the chest's own fields and the analytics file. The last test instead
 * loads small broken scenes and checks the reported data errors.
 */
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/monetisation/CHestController.h"
#include "platform/core/GameObject.h"
#include "platform/data/ContentLibrary.h"
#include "platform/ui/Text.h"
#include "tests/game/monetisation/OfferScene.h"

#include <string>

namespace tg::test
{
namespace
{

using namespace tl;

class RewardChestTest : public OfferScene
{
protected:
    // Loads with the offers open, as after the tutorial, so the chest is in play from the start.
    void SetUp() override
    {
        LoadFirstLevel();
        chest = &Find<CHestController>("Reward Chest");
    }
    bool PanelShown() { return chest->m_ChestCanvas->ActiveInHierarchy(); }
    bool DeclineShown() { return chest->m_LoseItButton->ActiveInHierarchy(); }

    CHestController* chest = nullptr;
};

TEST_F(RewardChestTest, OnlyAnAdWatchedToTheEndPaysAndStartsTheChestOver)
{
    // One chest serves all cases in turn, so each pass has to end with the chest restarted; that
    // is why the unrewarded branch declines at the end.
    for (const ViewerCase& c : kViewerCases)
    {
        SCOPED_TRACE(c.name);
        Viewers(c.viewer);
        ShowNow(*chest);
        OpenPanel(*chest);
        ASSERT_TRUE(PanelShown());
        const int before = Coins();
        WatchThroughPanel(*chest);
        if (c.rewarded)
        {
            World().RunFor(1.0); // the payout and the restart end 1.55 s after the reward
            EXPECT_EQ(Coins(), before + chest->m_BaseRewardAmount);
            EXPECT_FALSE(chest->m_IsChestAvailable);
            EXPECT_FALSE(PanelShown());
            EXPECT_FALSE(chest->m_Chest->ActiveSelf());
            EXPECT_FALSE(chest->m_ZoneTrigger->ActiveSelf());
        }
        else
        {
            EXPECT_EQ(Coins(), before);
            EXPECT_TRUE(chest->m_IsCanvasOpen);
            EXPECT_TRUE(PanelShown()) << "the panel waits with both buttons";
            EXPECT_TRUE(DeclineShown());
            Tap(DeclineButton(*chest));
            World().RunFor(RewardOffer::kRestartShrinkSeconds + RewardOffer::kRestartPause + 0.1);
            EXPECT_FALSE(chest->m_IsChestAvailable);
            EXPECT_EQ(Coins(), before);
        }
        // After a reward, 6 s in WatchThroughPanel plus 1 s less the 5 s ad and 1.55 s of payout
        // and restart leave about 0.45 s on the timer. After a decline it is about 0.1 s.
        EXPECT_LT(chest->m_Timer, 0.5f) << "a new wait has begun";
    }
    // The click is logged whatever becomes of the ad, hence three entries for one reward.
    EXPECT_EQ(AnalyticsEvents("rv_clicked_"),
              (std::vector<std::string>{"rv_clicked_OpenedChest", "rv_clicked_OpenedChest",
                                        "rv_clicked_OpenedChest"}));
}

TEST_F(RewardChestTest, TheChestShowsAfterItsWaitAndAgainAfterTheRestartAndTheWait)
{
    // Equal bounds fix the length of later waits; the wait already running has its own length in
    // m_SelectedTime, so that is set too.
    chest->m_RandomSpawnTime = {60.0f, 60.0f};
    chest->m_SelectedTime = 60.0f;
    chest->m_Timer = 0.0f;
    World().RunFor(59.9);
    EXPECT_FALSE(chest->m_IsChestAvailable);
    World().RunFor(0.2);
    ASSERT_TRUE(chest->m_IsChestAvailable);
    EXPECT_TRUE(chest->m_Chest->ActiveSelf());
    EXPECT_TRUE(chest->m_ZoneTrigger->ActiveSelf());

    OpenPanel(*chest);
    // No ad is played, so time counts from this call: 61.5 s falls just short of the 61.55 s total
    // and 61.6 s passes it.
    chest->OnRewardedAdEarned();
    // 0.3 + 0.25 s of payout, the 1 s restart, then the 60 s wait.
    World().RunFor(61.5);
    EXPECT_FALSE(chest->m_IsChestAvailable);
    World().RunFor(0.1);
    EXPECT_TRUE(chest->m_IsChestAvailable);
}

TEST_F(RewardChestTest, TheRewardIsInTheWalletBeforeTheCoinsFlyAndStaysIfTheChestGoes)
{
    chest->m_BaseRewardAmount = 250;
    ShowNow(*chest);
    OpenPanel(*chest);
    const int before = Coins();
    chest->OnRewardedAdEarned();
    EXPECT_EQ(Coins(), before + 250) << "credited when the reward is earned";
    // No frame has run since the reward, so the chest goes before any of its payout has played.
    World()->Destroy(chest->GetGameObject());
    World().RunFor(1.0);
    EXPECT_EQ(Coins(), before + 250);
    EXPECT_EQ(OnDisk().preferences->GetInt(
                  std::string(CurrencyManager::KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT) + "COINS"),
              before + 250);
}

TEST_F(RewardChestTest, ThePanelShowsTheRewardAndStaysOpenWhenThePlayerWalksAway)
{
    EXPECT_EQ(chest->m_RewardText->GetText(), "+" + std::to_string(chest->m_BaseRewardAmount));
    ShowNow(*chest);
    // OpenPanel would wait for the decline button, and its delay is what is checked here.
    chest->BeginZoneInteraction();
    World().RunFor(0.5);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(DeclineShown()) << "the decline button follows 0.7 s after the panel";
    World().RunFor(0.5);
    EXPECT_TRUE(DeclineShown());
    chest->EndZoneInteraction();
    // A panel opened anew would hide the decline button for 0.7 s, so finding it after 0.5 s shows
    // that nothing was reopened.
    chest->BeginZoneInteraction();
    World().RunFor(0.5);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(DeclineShown()) << "walking back in does not open the panel again";
    World().RunFor(40.0);
    EXPECT_TRUE(chest->m_IsCanvasOpen) << "the chest never withdraws itself";
}

TEST_F(RewardChestTest, APlayerWalksIntoTheChestTapsWatchAndGetsTheCoins)
{
    RunUntilRewardedReady();
    ShowNow(*chest);
    const int before = Coins();
    Walk(chest->GetTransform().GetPosition(), [&] { return chest->m_IsCanvasOpen; });
    ASSERT_TRUE(chest->m_IsCanvasOpen) << "the player never reached the chest's zone";
    World().RunFor(0.5);
    Tap(WatchButton(*chest));
    World().RunFor(6.0);
    EXPECT_EQ(Coins(), before + chest->m_BaseRewardAmount);
    EXPECT_EQ(AnalyticsEvents("rv_clicked_"), std::vector<std::string>{"rv_clicked_OpenedChest"});
}

TEST_F(RewardChestTest, DecliningTwiceStartsOneRestart)
{
    ShowNow(*chest);
    OpenPanel(*chest);
    Tap(DeclineButton(*chest));
    World().RunFor(0.2);
    chest->Btn_ClosePanel();
    // This ends 1.1 s after the tap, 0.1 s past the first restart. A second restart, begun at 0.2
    // s, would end at 1.2 s and reset the timer, leaving about 0.9 s at the last check instead of
    // 1.1 s.
    World().RunFor(RewardOffer::kRestartShrinkSeconds + RewardOffer::kRestartPause - 0.1);
    ASSERT_FALSE(chest->m_IsChestAvailable);
    const float wait = chest->m_Timer;
    World().RunFor(1.0);
    EXPECT_NEAR(chest->m_Timer, wait + 1.0f, 0.05f) << "no second restart resets the wait";
    EXPECT_FALSE(chest->m_IsChestAvailable);
}

} // namespace
} // namespace tg::test

namespace tg::test
{
namespace
{

TEST_F(RewardChestTest, OffersWithAWaitOrARewardOutOfRangeAreDataErrorsNamingThem)
{
    // `fields` is pasted as JSON into the component's fields, and `error` need only be a part of
    // the message.
    struct Case
    {
        const char* name;
        const char* component;
        const char* fields;
        const char* error;
    };
    // Each wait breaks one half of the rule: [20, 10] is out of order but not negative, [-1, 10]
    // is in order but starts below zero.
    const Case cases[] = {
        {"a negative reward", "CHestController", R"("m_BaseRewardAmount": -5)",
         "CHestController.m_BaseRewardAmount: a chest pays no negative reward"},
        {"a least wait above the most", "BlackFridaySaleRV", R"("m_RandomSpawnTime": [20, 10])",
         "BlackFridaySaleRV.m_RandomSpawnTime: the wait needs 0 <= least (x) <= most (y) seconds"},
        {"a negative wait", "GoldMachineRV", R"("m_RandomSpawnTime": [-1, 10])",
         "GoldMachineRV.m_RandomSpawnTime: the wait needs"},
    };
    tl::ContentLibrary& content = *World()->GetSystem<tl::ContentLibrary>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const tl::SceneLoadResult loaded = content.LoadSceneText(
            std::string(R"({"objects": [{"id": "bad", "name": "Bad Offer", "components": [{"type": ")") +
                c.component + R"(", "fields": {)" + c.fields + "}}]}]}",
            "offer.json");
        ASSERT_EQ(loaded.errors.size(), 1u);
        const std::string error = loaded.errors.front().ToString();
        EXPECT_NE(error.find("\"bad\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace tg::test
