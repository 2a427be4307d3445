#include "tests/game/monetisation/AdsTest.h"

#include <fmt/format.h>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

class AdsManagerPacingTest : public AdsTest
{
protected:
    /// Counts the interstitials the network puts on screen.
    void CountInterstitials()
    {
        m_Counting = Network().ConnectInterstitial(
            {.displayed = [this](const std::string&, const AdInfo&) { ++m_Interstitials; }});
    }
    /// Asks for an interstitial and gives the network the frames to answer; true if one showed.
    bool AskForInterstitial()
    {
        const int before = m_Interstitials;
        Ads().ShowInterstitialAd();
        World().RunFrames(2);
        return m_Interstitials > before;
    }

    AdConnection m_Counting;
    int m_Interstitials = 0;
};

TEST_F(AdsManagerPacingTest, InterstitialsFollowThePacingTable)
{
    enum Ask
    {
        INTERSTITIAL,
        REWARDED,
    };
    struct Request
    {
        double at; // seconds of game time after launch
        Ask ask;
        bool shows = false; // interstitials only: whether one goes on screen
    };
    struct Case
    {
        const char* name;
        bool laterLaunch;
        bool rewardedFills; // false: rewarded requests find no ad, so none is shown or earned
        std::vector<Request> requests;
    };
    const Case cases[] = {
        {"first launch ever: none before 185 s",
         false,
         true,
         {{100, INTERSTITIAL, false}, {184, INTERSTITIAL, false}, {186, INTERSTITIAL, true}}},
        {"later launch: none before 65 s", true, true, {{60, INTERSTITIAL, false}, {70, INTERSTITIAL, true}}},
        {"65 s between interstitials",
         true,
         true,
         {{70, INTERSTITIAL, true},
          {100, INTERSTITIAL, false},
          {134, INTERSTITIAL, false},
          {136, INTERSTITIAL, true}}},
        {"none within 65 s of an earned reward (5 s ad)",
         true,
         true,
         {{70, REWARDED}, {139, INTERSTITIAL, false}, {141, INTERSTITIAL, true}}},
        {"a rewarded request that finds no ad blocks all the same",
         true,
         false,
         {{70, REWARDED}, {134, INTERSTITIAL, false}, {136, INTERSTITIAL, true}}},
        {"a request during start-up is credited when it ends",
         true,
         false,
         {{20, REWARDED}, {70, INTERSTITIAL, false}, {84, INTERSTITIAL, false}, {86, INTERSTITIAL, true}}},
        {"the credit counts from the last request of the start-up",
         true,
         false,
         {{20, REWARDED},
          {50, REWARDED},
          {86, INTERSTITIAL, false},
          {114, INTERSTITIAL, false},
          {116, INTERSTITIAL, true}}},
        {"a reward earned during start-up restarts the credit",
         true,
         true,
         {{20, REWARDED}, {86, INTERSTITIAL, false}, {91, INTERSTITIAL, true}}},
        {"first launch: a request during start-up is credited at 185 s",
         false,
         false,
         {{150, REWARDED},
          {190, INTERSTITIAL, false},
          {214, INTERSTITIAL, false},
          {216, INTERSTITIAL, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LaunchAds(c.laterLaunch);
        if (!c.rewardedFills)
            Network().SetScenario(kRewardedUnit, {.fill = false});
        CountInterstitials();
        for (const Request& r : c.requests)
        {
            RunUntil(r.at);
            SCOPED_TRACE(fmt::format("at {} s", r.at));
            if (r.ask == REWARDED)
            {
                Ads().Btn_ShowRewardedAd(nullptr);
                World().RunFrames(2);
                EXPECT_EQ(Network().Showing().has_value(), c.rewardedFills);
            }
            else
                EXPECT_EQ(AskForInterstitial(), r.shows);
        }
    }
}

TEST_F(AdsManagerPacingTest, PacingCountsGameTimeSoSlowMotionLengthensTheGaps)
{
    LaunchAds(true); // interstitials from 65 s of game time
    CountInterstitials();
    World()->GetClock().SetTimeScale(0.5f);

    World().RunFor(70.0); // 70 real seconds are 35 of game time
    EXPECT_FALSE(AskForInterstitial());
    RunUntil(66.0);
    EXPECT_NEAR(World()->GetClock().RealTime(), 132.0, 0.5);
    EXPECT_TRUE(AskForInterstitial());

    // The 65 s gap is 130 real seconds; the interstitial itself played in real time meanwhile.
    World().RunFor(120.0);
    EXPECT_FALSE(AskForInterstitial());
    World().RunFor(12.0);
    EXPECT_TRUE(AskForInterstitial());
}

class AdsManagerBackOffTest : public AdsManagerPacingTest
{
protected:
    void RecordInterstitialFailures()
    {
        m_Failures = Network().ConnectInterstitial(
            {.loadFailed = [this](const std::string&, const AdError&) { m_FailedAt.push_back(GameTime()); }});
    }
    std::vector<double> Gaps() const
    {
        std::vector<double> gaps;
        for (size_t i = 1; i < m_FailedAt.size(); ++i)
            gaps.push_back(m_FailedAt[i] - m_FailedAt[i - 1]);
        return gaps;
    }

    AdConnection m_Failures;
    std::vector<double> m_FailedAt;
};

TEST_F(AdsManagerBackOffTest, ConsecutiveLoadFailuresRetryAfter2To64Seconds)
{
    LaunchAds();
    // Answers come on the frame after each load, so the gaps are the back-off delays.
    Network().SetScenario(kInterstitialUnit, {.fill = false, .loadTime = 0.0});
    Network().SetScenario(kRewardedUnit, {.loadTime = 0.0});
    RecordInterstitialFailures();
    // Failures at 0.5, 2.5, 6.5, 14.5, 30.5, 62.5 (the fifth waited 32 s), 126.5, 190.5, 254.5.
    RunUntil(260.0);
    const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 64};
    const std::vector<double> gaps = Gaps();
    ASSERT_EQ(gaps.size(), expected.size());
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i], expected[i], 0.05) << "after failure " << i + 1;
    EXPECT_EQ(Ads().retryAttempt, 9);
}

TEST_F(AdsManagerBackOffTest, BothKindsShareOneCounterAndASuccessOfEitherResetsIt)
{
    LaunchAds();
    Network().SetScenario(kInterstitialUnit, {.fill = false, .loadTime = 0.0});
    Network().SetScenario(kRewardedUnit, {.fill = false, .loadTime = 0.0});
    RecordInterstitialFailures();
    // Rewarded fails at 0.5 (1), interstitial at 0.5 (2: next in 4 s), rewarded at 2.5 (3: next in
    // 8 s), interstitial at 4.5 (4: next in 16 s); the rewarded load at 10.5 succeeds (0), so the
    // interstitial failure at 20.5 waits 2 s again.
    RunUntil(5.0);
    Network().SetScenario(kRewardedUnit, {.fill = true, .loadTime = 0.0});
    RunUntil(11.0);
    EXPECT_EQ(Ads().retryAttempt, 0);
    RunUntil(23.0);
    const std::vector<double> gaps = Gaps();
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_NEAR(gaps[0], 4.0, 0.05);
    EXPECT_NEAR(gaps[1], 16.0, 0.05);
    EXPECT_NEAR(gaps[2], 2.0, 0.05);
}

} // namespace
} // namespace tg::test
