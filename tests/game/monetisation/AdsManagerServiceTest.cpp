/*
 * Runs the ad service against the simulated network and checks what it leaves behind in the
 * network, the saved preferences, the log and the analytics file. A test writes its settings first
 * if it needs special ones, then launches, then moves the game clock to the moment of interest and
 * looks. The order matters, because LaunchAds fills in the default settings only when the data
 * folder holds no settings.json yet. The last test loads the shipped levels instead of adding the
 * service by hand.
 */
#include "engine/analytics/FileAnalytics.h"
#include "platform/core/World.h"
#include "tests/game/monetisation/AdsTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tg::test
{
namespace
{

using namespace tl;

// Adds nothing to AdsTest; it only gives these tests a suite name of their own.
class AdsManagerServiceTest : public AdsTest
{
};

TEST_F(AdsManagerServiceTest, TheKeyAndTheUnitIdsComeFromTheSettingsAndTheKeyIsNeverLogged)
{
    LaunchAds();
    World().RunFor(3.0);
    EXPECT_EQ(Ads().m_MaxDevKey.Reveal(), kSdkKey);
    EXPECT_EQ(Ads().rewardedAdUnitId, kRewardedUnit);
    EXPECT_EQ(Ads().interstitialAdUnitId, kInterstitialUnit);
    EXPECT_EQ(Ads().bannerAdUnitId, kBannerUnit);
    EXPECT_TRUE(Network().HasSdkKey());
    EXPECT_TRUE(Network().IsRewardedAdReady(kRewardedUnit));
    EXPECT_TRUE(Network().IsInterstitialReady(kInterstitialUnit));
    EXPECT_TRUE(World().LogContains("the ad SDK is initialised", LogLevel::Info));
    // The key is 80 times 'k' followed by "Secret", so substr(70) is its last 16 characters: ten
    // 'k' and "Secret". Searching for the tail also catches a message that holds only the end of
    // the key.
    for (const LogEntry& entry : Log::Entries())
        EXPECT_EQ(entry.message.find(kSdkKey.substr(70)), std::string::npos) << entry.message;
}

TEST_F(AdsManagerServiceTest, WithoutUnitIdsInTheSettingsNoAdIsAskedForAndTheLogSaysWhy)
{
    // Written before LaunchAds, which then keeps this file and its single unit id. The temporary
    // stream closes at the end of the statement, so the text is on disk before the launch.
    std::ofstream(m_Data / "settings.json") << R"({"ads": {"rewardedAdUnitId": "0123456789abcdef"}})";
    LaunchAds();
    World().RunFor(3.0);
    EXPECT_TRUE(World().LogContains("no interstitial ad unit id", LogLevel::Warning));
    EXPECT_FALSE(Network().IsInitialized());
    EXPECT_FALSE(Network().IsRewardedAdReady(kRewardedUnit));
    int rewards = 0;
    // The click is still logged and m_HasWatchedAd is still set, though no ad can play; only the
    // reward stays away.
    Ads().Btn_ShowRewardedAd(&AddRequester(RewardedAdRequester::AdUnlockZone, rewards));
    World().RunFor(6.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(RewardVideoEvents(), std::vector<std::string>{"rv_clicked_VIPZone"});
    EXPECT_TRUE(Ads().m_HasWatchedAd);
}

TEST_F(AdsManagerServiceTest, TheFirstLaunchEverMarksItselfAndLaterLaunchesStartInterstitialsSooner)
{
    LaunchAds();
    EXPECT_EQ(Ads().m_FirstInterstitialCheck, 185.0f);
    EXPECT_EQ(Prefs().GetInt(AdsManager::kFirstPlayKey, 0), 1);
    Restart();
    // Added by hand, because LaunchAds with its default argument deletes kFirstPlayKey and would
    // turn this into a first launch again.
    World().Add<AdsManager>("Ads");
    World().Step();
    EXPECT_EQ(Ads().m_FirstInterstitialCheck, 65.0f);
}

TEST_F(AdsManagerServiceTest, TheBannerIsCreatedAtTheBottomClearAndShownAfterTenSeconds)
{
    LaunchAds();
    World().RunFor(1.0);
    ASSERT_TRUE(Network().Banner(kBannerUnit).has_value());
    EXPECT_EQ(Network().Banner(kBannerUnit)->position, BannerPosition::BottomCenter);
    EXPECT_EQ(Network().Banner(kBannerUnit)->background, Color(0, 0, 0, 0));
    // RunUntil takes an absolute game time, so the second already run counts, and 9.9 and 10.1 lie
    // on either side of the ten seconds.
    RunUntil(9.9);
    EXPECT_FALSE(Network().Banner(kBannerUnit)->visible);
    RunUntil(10.1);
    EXPECT_TRUE(Network().Banner(kBannerUnit)->visible);
}

TEST_F(AdsManagerServiceTest, OneServiceLivesThroughSceneLoadsAndLaterCopiesRemoveThemselves)
{
    LaunchAds();
    AdsManager& first = Ads();
    GameObject& copy = World().Create("Ads copy");
    copy.AddComponent<AdsManager>();
    // The copy removes its component by the end of this frame, while its game object stays and can
    // still be asked for the component below.
    World().Step();
    EXPECT_EQ(AdsManager::Instance.Get(), &first);
    EXPECT_EQ(copy.GetComponent<AdsManager>(), nullptr);
    EXPECT_TRUE(World().LogContains("Ads copy removes itself", LogLevel::Info));

    LoadLevel(1);
    LoadLevel(2);
    EXPECT_EQ(AdsManager::Instance.Get(), &first);
    EXPECT_EQ(World()->FindObjectsOfType<AdsManager>().size(), 1u);
    World().RunFor(2.0);
    EXPECT_TRUE(Network().IsRewardedAdReady(kRewardedUnit));
}

TEST_F(AdsManagerServiceTest, TheMediationDebuggerOpensOnlyWhenTheDebugSettingIsOn)
{
    LaunchAds();
    World().RunFor(1.0);
    Ads().Btn_ShowMediationDebugger();
    EXPECT_FALSE(Network().IsDebuggerShown());
    EXPECT_TRUE(World().LogContains("the mediation debugger is off", LogLevel::Warning));

    // Replaces the file that the first LaunchAds wrote; the second one finds it present and leaves
    // it alone.
    WriteSettings(5.0, R"({"mediationDebugger": true})");
    LaunchAds();
    World().RunFor(1.0);
    Ads().Btn_ShowMediationDebugger();
    EXPECT_TRUE(Network().IsDebuggerShown());
}

// The shipped start-up scene holds the service: it comes through the first level's load, paces the
// first interstitial to 185 s of play, and its rewarded requests reach the analytics file.
TEST_F(AdsManagerServiceTest, TheShippedGameRunsTheServiceFromItsStartupScene)
{
    WriteSettings();
    Launch({false, ShippedContentFolder()});
    LoadLevel(0);
    World().RunFor(1.0);
    ASSERT_EQ(ActiveSceneName(), "Level1");
    ASSERT_TRUE(AdsManager::Instance);
    int interstitials = 0;
    AdConnection counting = Network().ConnectInterstitial(
        {.displayed = [&](const std::string&, const AdInfo&) { ++interstitials; }});

    // 100 s is short of the 185 s wait, so the request shows nothing; the same request at 186 s
    // shows one interstitial.
    RunUntil(100.0);
    Ads().ShowInterstitialAd();
    World().RunFrames(2);
    EXPECT_EQ(interstitials, 0);
    RunUntil(186.0);
    Ads().ShowInterstitialAd();
    World().RunFrames(2);
    EXPECT_EQ(interstitials, 1);

    // Gives the interstitial, 5 s long by the default settings, time to end before the rewarded ad
    // is asked for.
    World().RunFor(20.0);
    // Without a requester there is no id to append, so the event name is the bare prefix. Two
    // frames later the ad is still on screen.
    Ads().Btn_ShowRewardedAd(nullptr);
    World().RunFrames(2);
    EXPECT_EQ(RewardVideoEvents(), std::vector<std::string>{"rv_clicked_"});
    EXPECT_TRUE(Network().Showing().has_value());
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
}

} // namespace
} // namespace tg::test
