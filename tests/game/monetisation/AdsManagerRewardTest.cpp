/*
 * Checks who is paid for a rewarded ad, how often, and under which analytics name the request is
 * reported. A test requester raises an int owned by the test when it is rewarded, while a separate
 * listener counts the callbacks the network sends. Comparing the two tells a reward that was
 * withheld from one that never arrived. Ads must be loaded before they are asked for, and game
 * time has to run past their end before either count is read.
 */
#include "tests/game/monetisation/AdsTest.h"

#include <fmt/format.h>
#include <functional>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

class AdsManagerRewardTest : public AdsTest
{
protected:
    /// Asks for a rewarded ad on behalf of `data` once one is loaded, and plays it out (5 s ads).
    void WatchRewardedAd(Object* data)
    {
        RunUntilRewardedReady();
        Ads().Btn_ShowRewardedAd(data);
        // One second longer than the ad, so its reward callback has come by the time the caller
        // looks at the counts.
        World().RunFor(6.0);
    }
    /// Counts the reward callbacks the network sends, whoever they are for.
    void CountRewardCallbacks()
    {
        m_Counting = Network().ConnectRewarded({.rewardReceived = [this](const std::string&, const AdReward&,
                                                                         const AdInfo&) { ++m_Callbacks; }});
    }

    AdConnection m_Counting;
    int m_Callbacks = 0;
};

TEST_F(AdsManagerRewardTest, TheRequestersClassDecidesItsAnalyticsNameAndItsReward)
{
    LaunchAds();
    struct Case
    {
        const char* name;
        std::function<Object*(int& rewards)> make;
        const char* event;
        int rewards;
    };
    auto requester = [this](RewardedAdRequester kind, std::string rvAdId = {})
    {
        // The kind and id are captured by value because this function runs later, in the loop over
        // the cases, when the outer call's parameters are gone. Only the counter is a reference,
        // and it belongs to the case being run.
        return [this, kind, rvAdId](int& rewards) -> Object* { return &AddRequester(kind, rewards, rvAdId); };
    };
    const Case cases[] = {
        {"UpgradeItemUI", requester(RewardedAdRequester::UpgradeItemUI, "PlayerSpeedRV"),
         "rv_clicked_PlayerSpeedRV", 1},
        {"MountainUpgradeButton", requester(RewardedAdRequester::MountainUpgradeButton), "rv_clicked_", 1},
        {"AdUnlockZone", requester(RewardedAdRequester::AdUnlockZone), "rv_clicked_VIPZone", 1},
        {"CHestController", requester(RewardedAdRequester::CHestController), "rv_clicked_OpenedChest", 1},
        {"GoldMachineRV", requester(RewardedAdRequester::GoldMachineRV), "rv_clicked_GoldMachine", 1},
        {"BlackFridaySaleRV", requester(RewardedAdRequester::BlackFridaySaleRV), "rv_clicked_BlackFridaySale",
         1},
        {"a requester class outside the table", requester(static_cast<RewardedAdRequester>(99), "Ignored"),
         "rv_clicked_", 0},
        {"a component of any other class",
         [this](int&) -> Object* { return &World().Add<Behaviour>("Plain"); }, "rv_clicked_", 0},
        {"none", [](int&) -> Object* { return nullptr; }, "rv_clicked_", 0},
    };
    std::vector<std::string> expectedEvents;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case, so a reward paid to an earlier requester cannot pass for
        // this one's.
        int rewards = 0;
        WatchRewardedAd(c.make(rewards));
        EXPECT_EQ(rewards, c.rewards);
        expectedEvents.push_back(c.event);
    }
    // All cases share one launch, so the events pile up in order. Comparing the whole list also
    // catches a request that was reported twice or not at all.
    EXPECT_EQ(RewardVideoEvents(), expectedEvents);
}

TEST_F(AdsManagerRewardTest, ARequesterDestroyedWhileItsAdPlaysGetsNothingAndTheNextOneIsPaid)
{
    LaunchAds();
    CountRewardCallbacks();
    int gone = 0;
    int next = 0;
    TestRequester& first = AddRequester(RewardedAdRequester::AdUnlockZone, gone);
    TestRequester& second = AddRequester(RewardedAdRequester::CHestController, next);
    RunUntilRewardedReady();
    Ads().Btn_ShowRewardedAd(&first);
    World().RunFor(1.0);
    // One second into a five second ad: the request is still pending when its requester goes. The
    // ad plays on and the network still sends its reward, which then has nobody to reach.
    Destroy(first.GetGameObject());
    World().RunFor(5.0);
    EXPECT_EQ(m_Callbacks, 1) << "the ad was watched to its end";
    EXPECT_EQ(gone, 0);

    // The second requester shows that the lost one neither blocks later rewards nor receives them.
    WatchRewardedAd(&second);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(gone, 0);
}

TEST_F(AdsManagerRewardTest, ADuplicateRewardCallbackPaysOnce)
{
    LaunchAds();
    // The network sends the reward twice for a single showing; the first callback has to use up
    // the pending request so that the second finds none.
    Network().SetScenario(kRewardedUnit, {.rewardCallbacks = 2});
    CountRewardCallbacks();
    int rewards = 0;
    WatchRewardedAd(&AddRequester(RewardedAdRequester::GoldMachineRV, rewards));
    EXPECT_EQ(m_Callbacks, 2);
    EXPECT_EQ(rewards, 1);
}

// One requester and one counter run through all the steps, and the counter must stay at 0 until
// the last. The order matters, since each step starts from what the one before left pending or
// loaded.
TEST_F(AdsManagerRewardTest, OnlyTheShownAdOfTheRewardedUnitPaysItsRequester)
{
    LaunchAds();
    CountRewardCallbacks();
    int rewards = 0;
    TestRequester& requester = AddRequester(RewardedAdRequester::UpgradeItemUI, rewards, "Row");

    // Asked while nothing is loaded: nothing shown, nothing pending.
    Network().SetScenario(kRewardedUnit, {.fill = false});
    World().RunFor(3.0);
    Ads().Btn_ShowRewardedAd(&requester);
    World().RunFor(6.0);
    EXPECT_FALSE(Network().Showing().has_value());

    // Another unit's rewarded ad (another client of the SDK) pays nobody here.
    auto watchAnotherUnitsAd = [this]
    {
        const std::string otherUnit = "aaaaaaaaaaaaaaaa";
        Network().LoadRewardedAd(otherUnit);
        World().RunFor(2.0);
        Network().ShowRewardedAd(otherUnit);
        World().RunFor(6.0);
    };
    watchAnotherUnitsAd();
    // Proves that the other unit's reward really was sent, so the 0 below means it was ignored.
    EXPECT_EQ(m_Callbacks, 1);
    EXPECT_EQ(rewards, 0);

    // Shown, then closed early: no reward, and none from a later stray callback either.
    Network().SetScenario(kRewardedUnit, {.viewer = ViewerAction::CloseEarly});
    // The load failures so far have stretched the retry delay, which goes up to 64 s; 70 s
    // outlasts even that.
    World().RunFor(70.0); // through the back-off to the next load
    WatchRewardedAd(&requester);
    EXPECT_EQ(rewards, 0);
    watchAnotherUnitsAd();
    // Up by one from the other unit's ad alone: the ad closed early sent no callback.
    EXPECT_EQ(m_Callbacks, 2);
    EXPECT_EQ(rewards, 0);

    // A show that fails pays nothing and loads the next ad at once.
    Network().SetScenario(kRewardedUnit, {.viewer = ViewerAction::FailToShow});
    RunUntilRewardedReady();
    Ads().Btn_ShowRewardedAd(&requester);
    World().RunFrames(2);
    EXPECT_FALSE(Network().Showing().has_value());
    // Shorter than the smallest back-off delay of 2 s, so an ad that is ready by now was loaded
    // straight after the failed show and not by a retry.
    World().RunFor(1.5);
    EXPECT_TRUE(Network().IsRewardedAdReady(kRewardedUnit));
    EXPECT_EQ(rewards, 0);

    // Watched to the end: paid once.
    Network().ClearScenario(kRewardedUnit);
    WatchRewardedAd(&requester);
    EXPECT_EQ(rewards, 1);
}

} // namespace
} // namespace tg::test
