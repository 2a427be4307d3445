/*
 * Drives the simulated ad network by its own clock and compares the callbacks it makes, with their
 * times and order, to written lists. Loads and shows only ask for something; the answers are
 * delivered from Advance, so each test alternates requests with steps of time. CallbackTrace turns
 * each callback into a line of text, and Take hands over the lines since the last look. Most tests
 * first call Start, which leaves the clock at 0.5 seconds, the base of their expected times.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include "platform/core/Log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

// Each ad format has its own unit name, so a trace line also shows which unit was answered.
const std::string Rewarded = "0123456789abcdef";
const std::string Interstitial = "fedcba9876543210";
const std::string BannerUnit = "00112233445566aa";

// Connects to every callback and writes each as "<time> <format>.<callback> <unit>[ detail]".
class CallbackTrace
{
public:
    // The handlers capture this object's address, so it must stay where it is while connected.
    // Tests declare it after the network, so it is also destroyed first.
    explicit CallbackTrace(SimulatedAdNetwork& ads) : m_Ads(ads)
    {
        // Makes a handler for a given callback name. The inner lambda copies the name, because the
        // parameter is gone once the maker returns. Revenue is printed only when it is above zero,
        // so load lines carry no amount.
        auto info = [this](std::string name)
        {
            return [this, name](const std::string& unit, const AdInfo& i)
            { Add(name + " " + unit + (i.revenue > 0 ? fmt::format(" ${}", i.revenue) : "")); };
        };
        // Load failures print the error code as a number, which ties the expected texts to the
        // numeric values of the enum.
        auto error = [this](std::string name)
        {
            return [this, name](const std::string& unit, const AdError& e)
            { Add(fmt::format("{} {} code {}", name, unit, static_cast<int>(e.code))); };
        };
        // The same text as for a load failure, but display failures also pass the ad's details, so
        // the handler needs another signature.
        auto displayError = [this](std::string name)
        {
            return [this, name](const std::string& unit, const AdError& e, const AdInfo&)
            { Add(fmt::format("{} {} code {}", name, unit, static_cast<int>(e.code))); };
        };
        // The handlers are matched to their callbacks by position alone. Several have the same
        // type, so two swapped entries would compile and only give wrong names in the trace.
        m_Connections.push_back(ads.ConnectRewarded({
            info("rewarded.loaded"),
            error("rewarded.loadFailed"),
            info("rewarded.displayed"),
            info("rewarded.clicked"),
            info("rewarded.revenuePaid"),
            info("rewarded.hidden"),
            displayError("rewarded.displayFailed"),
            [this](const std::string& unit, const AdReward& r, const AdInfo&)
            { Add(fmt::format("rewarded.rewardReceived {} {}x{}", unit, r.amount, r.label)); },
        }));
        // This list has no entry for paid revenue, so an interstitial's amount shows only as a
        // detail of its other callbacks.
        m_Connections.push_back(ads.ConnectInterstitial({
            info("interstitial.loaded"),
            error("interstitial.loadFailed"),
            info("interstitial.displayed"),
            info("interstitial.clicked"),
            info("interstitial.hidden"),
            displayError("interstitial.displayFailed"),
        }));
        m_Connections.push_back(ads.ConnectBanner({
            info("banner.loaded"),
            error("banner.loadFailed"),
            info("banner.clicked"),
            info("banner.revenuePaid"),
            info("banner.expanded"),
            info("banner.collapsed"),
        }));
    }

    // Empties the trace as it returns it, so the next call shows only what happened in between.
    std::vector<std::string> Take() { return std::exchange(m_Lines, {}); }
    void Disconnect() { m_Connections.clear(); }

private:
    // The g format drops trailing zeros, which is why expected times read 0, 1.5 or 11.5.
    void Add(const std::string& line) { m_Lines.push_back(fmt::format("{:g} {}", m_Ads.Now(), line)); }

    SimulatedAdNetwork& m_Ads;
    std::vector<AdConnection> m_Connections;
    std::vector<std::string> m_Lines;
};

// The times are multiples of the 0.25 second frame used by Step, so events fall exactly on frame
// ends. Such fractions are exact in a double, and the times can be compared as text.
AdSimulationSettings Quick()
{
    AdSimulationSettings s;
    s.initializeTime = 0.5;
    s.loadTime = 1.0;
    s.adLength = 10.0;
    s.closeEarlyAfter = 3.0;
    s.revenuePerImpression = 0.02;
    return s;
}

// Steps `seconds` in frames of 0.25 s, as the engine loop would.
void Step(SimulatedAdNetwork& ads, double seconds)
{
    // Adding 0.5 rounds to the nearest whole number of frames: 0.5 seconds gives 2 and 9.5 seconds
    // gives 38.
    for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5); ++i)
        ads.Advance(0.25);
}

class SimulatedAdNetworkTest : public ::testing::Test
{
protected:
    // The log is shared by the whole process. Clearing it means a later search finds only lines of
    // the current test, and TearDown turns the echo back on for the tests that follow.
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    // Two frames of 0.25 cover the initialisation time of 0.5. A load asked right after this is
    // answered at 0.5 + 1 = 1.5.
    void Start(SimulatedAdNetwork& ads)
    {
        ads.SetSdkKey("k");
        ads.Initialize([this] { ++m_Initialized; });
        Step(ads, 0.5);
        ASSERT_TRUE(ads.IsInitialized());
    }

    int m_Initialized = 0;
};

TEST_F(SimulatedAdNetworkTest, InitialisesOnceAfterItsTimeFromAdvanceOnly)
{
    SimulatedAdNetwork ads(Quick());
    ads.SetSdkKey("k");
    ads.Initialize([this] { ++m_Initialized; });
    // The second handler adds 100, so the count of 1 below proves that it was not called and that
    // the first was called once.
    ads.Initialize([this] { m_Initialized += 100; });
    EXPECT_FALSE(ads.IsInitialized());
    ads.Advance(0.25);
    EXPECT_EQ(m_Initialized, 0);
    ads.Advance(0.25);
    EXPECT_EQ(m_Initialized, 1);
    EXPECT_TRUE(ads.IsInitialized());
    // Much more time passes to show that initialisation is not reported again.
    Step(ads, 5);
    EXPECT_EQ(m_Initialized, 1);
}

TEST_F(SimulatedAdNetworkTest, RewardedAdWatchedToTheEndPaysItsRewardThenHides)
{
    SimulatedAdNetwork ads(Quick());
    CallbackTrace trace(ads);
    Start(ads);

    ads.LoadRewardedAd(Rewarded);
    EXPECT_FALSE(ads.IsRewardedAdReady(Rewarded));
    Step(ads, 1);
    EXPECT_TRUE(ads.IsRewardedAdReady(Rewarded));

    ads.ShowRewardedAd(Rewarded);
    // The show has been asked for, but the trace holds only the load: the display callback waits
    // for the next Advance. Showing() already has a value, so state and callbacks differ until
    // then.
    EXPECT_TRUE(trace.Take() == std::vector<std::string>{"1.5 rewarded.loaded " + Rewarded});
    EXPECT_FALSE(ads.IsRewardedAdReady(Rewarded));
    ASSERT_TRUE(ads.Showing().has_value());
    EXPECT_EQ(ads.Showing()->duration, 10.0);
    Step(ads, 5);
    EXPECT_EQ(ads.Showing()->elapsed, 5.0);
    Step(ads, 5);
    EXPECT_FALSE(ads.Showing().has_value());
    // The display is reported at 1.75, the first frame after the show, while the ad's length
    // counts from the show itself: 1.5 + 10 = 11.5. The reward comes before the hidden callback of
    // the same frame.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{
                                "1.75 rewarded.displayed " + Rewarded + " $0.02",
                                "1.75 rewarded.revenuePaid " + Rewarded + " $0.02",
                                "11.5 rewarded.rewardReceived " + Rewarded + " 1xreward",
                                "11.5 rewarded.hidden " + Rewarded + " $0.02",
                            }));
    EXPECT_FALSE(ads.IsRewardedAdReady(Rewarded)) << "a shown ad is used up";
}

TEST_F(SimulatedAdNetworkTest, ViewerActionsDecideRewardAndCallbacks)
{
    struct Case
    {
        // Three weights: watching to the end, closing early and failing to show. With a single
        // weight above zero the outcome is certain, and each case can name an exact list.
        AdViewerBehaviour viewer;
        AdFormat format;
        std::vector<std::string> expected; // after the show, times relative to nothing: names only
    };
    const Case cases[] = {
        {{1, 0, 0},
         AdFormat::Rewarded,
         {"rewarded.displayed", "rewarded.revenuePaid", "rewarded.rewardReceived", "rewarded.hidden"}},
        {{0, 1, 0}, AdFormat::Rewarded, {"rewarded.displayed", "rewarded.revenuePaid", "rewarded.hidden"}},
        {{0, 0, 1}, AdFormat::Rewarded, {"rewarded.displayFailed"}},
        {{1, 0, 0}, AdFormat::Interstitial, {"interstitial.displayed", "interstitial.hidden"}},
        {{0, 1, 0}, AdFormat::Interstitial, {"interstitial.displayed", "interstitial.hidden"}},
        {{0, 0, 1}, AdFormat::Interstitial, {"interstitial.displayFailed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(fmt::format("{} {}/{}/{}", ToString(c.format), c.viewer.watchToEnd, c.viewer.closeEarly,
                                 c.viewer.failToShow));
        AdSimulationSettings settings = Quick();
        settings.viewer = c.viewer;
        SimulatedAdNetwork ads(settings);
        CallbackTrace trace(ads);
        Start(ads);
        const bool rewarded = c.format == AdFormat::Rewarded;
        rewarded ? ads.LoadRewardedAd(Rewarded) : ads.LoadInterstitial(Interstitial);
        Step(ads, 1);
        // Drops the load callback, so that only what follows the show is compared.
        trace.Take();
        rewarded ? ads.ShowRewardedAd(Rewarded) : ads.ShowInterstitial(Interstitial);
        // 20 seconds outlast the longest possible ad of 10, so each case has ended before it is
        // checked.
        Step(ads, 20);
        std::vector<std::string> names;
        // Cuts the name out from between the first two spaces. In "1.75 rewarded.displayed ..."
        // these are at 4 and 23, which gives the 18 characters from index 5.
        for (const std::string& line : trace.Take())
            names.push_back(
                line.substr(line.find(' ') + 1, line.find(' ', line.find(' ') + 1) - line.find(' ') - 1));
        EXPECT_EQ(names, c.expected);
        EXPECT_FALSE(ads.Showing().has_value());
    }
}

TEST_F(SimulatedAdNetworkTest, ClosingEarlyHidesAtItsTimeWithoutReward)
{
    AdSimulationSettings settings = Quick();
    settings.viewer = {0, 1, 0};
    SimulatedAdNetwork ads(settings);
    CallbackTrace trace(ads);
    Start(ads);
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    ads.ShowRewardedAd(Rewarded);
    EXPECT_EQ(ads.Showing()->action, ViewerAction::CloseEarly);
    // The duration is already the shortened one, 3 seconds and not 10, since the viewer's action
    // is chosen when the ad is shown. Hiding falls at 1.5 + 3 = 4.5.
    EXPECT_EQ(ads.Showing()->duration, 3.0);
    Step(ads, 3);
    const std::vector<std::string> lines = trace.Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "4.5 rewarded.hidden " + Rewarded + " $0.02");
}

TEST_F(SimulatedAdNetworkTest, FillRateDecidesLoadsAndNoFillReportsAnError)
{
    AdSimulationSettings settings = Quick();
    // With a fill rate of 0 each load is turned down, after the normal load time and with code 0.
    settings.fillRate = 0.0;
    SimulatedAdNetwork ads(settings);
    CallbackTrace trace(ads);
    Start(ads);
    ads.LoadInterstitial(Interstitial);
    Step(ads, 1);
    EXPECT_FALSE(ads.IsInterstitialReady(Interstitial));
    EXPECT_EQ(trace.Take(),
              std::vector<std::string>{"1.5 interstitial.loadFailed " + Interstitial + " code 0"});

    // A failed load leaves the unit free for the next attempt.
    settings.fillRate = 1.0;
    // New settings apply to later loads without initialising the network again.
    ads.SetSettings(settings);
    ads.LoadInterstitial(Interstitial);
    Step(ads, 1);
    EXPECT_TRUE(ads.IsInterstitialReady(Interstitial));

    // Over many loads the share filled follows the rate.
    settings.fillRate = 0.3;
    ads.SetSettings(settings);
    int filled = 0;
    for (int i = 0; i < 1000; ++i)
    {
        ads.LoadRewardedAd(Rewarded);
        Step(ads, 1);
        if (ads.IsRewardedAdReady(Rewarded))
        {
            ++filled;
            // A filled ad has to be used up, because a load for a unit that is still ready would
            // be ignored. The 10 seconds after it let the ad finish before the next round.
            ads.ShowRewardedAd(Rewarded);
            Step(ads, 10);
        }
    }
    // 1000 loads at a rate of 0.3 give 300 on average with a standard deviation of about 14.5, so
    // a margin of 60 is roughly four deviations.
    EXPECT_NEAR(filled, 300, 60);
}

TEST_F(SimulatedAdNetworkTest, RequestsThatCannotBeServedFailFromTheNextAdvance)
{
    SimulatedAdNetwork ads(Quick());
    CallbackTrace trace(ads);

    // Both requests come before initialisation, which is answered with code 1.
    ads.LoadRewardedAd(Rewarded);
    ads.CreateBanner(BannerUnit, BannerPosition::BottomCenter);
    EXPECT_TRUE(trace.Take().empty()) << "nothing is called back from inside a call";
    // Advancing by zero delivers what is waiting without moving the clock, so the lines are
    // stamped 0.
    ads.Advance(0);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"0 rewarded.loadFailed " + Rewarded + " code 1",
                                                      "0 banner.loadFailed " + BannerUnit + " code 1"}));

    Start(ads);
    // Nothing has been loaded for this unit, which is answered with code 2.
    ads.ShowRewardedAd(Rewarded);
    ads.Advance(0);
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"0.5 rewarded.displayFailed " + Rewarded + " code 2"});

    ads.LoadRewardedAd(Rewarded);
    ads.LoadInterstitial(Interstitial);
    Step(ads, 1);
    ads.ShowRewardedAd(Rewarded);
    // The rewarded ad already fills the screen, so the second show is refused with code 3.
    ads.ShowInterstitial(Interstitial);
    ads.Advance(0);
    const std::vector<std::string> lines = trace.Take();
    // The trace also holds the two loads and the rewarded ad's own callbacks, so the refusal is
    // searched for and the list is not compared as a whole.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "1.5 interstitial.displayFailed " + Interstitial + " code 3"),
        lines.end());
    EXPECT_TRUE(ads.IsInterstitialReady(Interstitial)) << "a refused show keeps its loaded ad";
}

TEST_F(SimulatedAdNetworkTest, LoadWhileLoadingOrReadyIsIgnored)
{
    SimulatedAdNetwork ads(Quick());
    CallbackTrace trace(ads);
    Start(ads);
    ads.LoadRewardedAd(Rewarded);
    // Repeats the request while the first is still loading; the one after the step repeats it when
    // the ad is ready. Three more seconds would be enough for a further answer, yet only one
    // appears.
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 3);
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"1.5 rewarded.loaded " + Rewarded});
}

TEST_F(SimulatedAdNetworkTest, ALoadAskedFromAHiddenCallbackIsAnsweredLater)
{
    // The ad service reloads when an ad is hidden: that load runs from the network's own delivery.
    SimulatedAdNetwork ads(Quick());
    std::vector<std::string> seen;
    // Handlers are given by position: the first is for loaded and the sixth for hidden. The empty
    // ones show that callbacks without a handler are skipped.
    AdConnection connection = ads.ConnectRewarded({
        [&](const std::string&, const AdInfo&) { seen.push_back(fmt::format("{:g} loaded", ads.Now())); },
        {},
        {},
        {},
        {},
        [&](const std::string& unit, const AdInfo&)
        {
            seen.push_back(fmt::format("{:g} hidden", ads.Now()));
            ads.LoadRewardedAd(unit);
        },
        {},
        {},
    });
    Start(ads);
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    ads.ShowRewardedAd(Rewarded);
    // One long frame: the hidden callback comes at its end, and the reload it asks for is timed
    // from there and answered by a later Advance even with no load time.
    AdSimulationSettings instant = Quick();
    // With no load time the reload could be answered at once, the hardest case for the rule that
    // an answer waits for a later Advance.
    instant.loadTime = 0;
    ads.SetSettings(instant);
    // The clock jumps from 1.5 to 31.5 and the callback is stamped with the end of the frame,
    // although the ad's 10 seconds ran out at 11.5.
    ads.Advance(30);
    EXPECT_EQ(seen, (std::vector<std::string>{"1.5 loaded", "31.5 hidden"}));
    // No time passes here; the waiting reload is answered only because Advance was called again.
    ads.Advance(0);
    EXPECT_EQ(seen.back(), "31.5 loaded");
}

TEST_F(SimulatedAdNetworkTest, ClicksFollowTheClickRate)
{
    AdSimulationSettings settings = Quick();
    // A rate of 1 makes the click certain, so its time can be checked.
    settings.clickRate = 1.0;
    SimulatedAdNetwork ads(settings);
    CallbackTrace trace(ads);
    Start(ads);
    ads.LoadInterstitial(Interstitial);
    Step(ads, 1);
    ads.ShowInterstitial(Interstitial);
    Step(ads, 10);
    // The click comes halfway through the ad: shown at 1.5 with 10 seconds to run gives 6.5.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{
                                "1.5 interstitial.loaded " + Interstitial,
                                "1.75 interstitial.displayed " + Interstitial + " $0.02",
                                "6.5 interstitial.clicked " + Interstitial + " $0.02",
                                "11.5 interstitial.hidden " + Interstitial + " $0.02",
                            }));
}

TEST_F(SimulatedAdNetworkTest, BannerLoadsRefreshesAndPaysOnlyWhileShown)
{
    AdSimulationSettings settings = Quick();
    settings.bannerRefresh = 30.0;
    settings.clickRate = 1.0;
    settings.bannerExpandedTime = 2.0;
    SimulatedAdNetwork ads(settings);
    CallbackTrace trace(ads);
    Start(ads);

    ads.CreateBanner(BannerUnit, BannerPosition::BottomCenter);
    ads.SetBannerBackgroundColor(BannerUnit, Color(0, 0, 0, 0));
    ASSERT_TRUE(ads.Banner(BannerUnit).has_value());
    EXPECT_EQ(ads.Banner(BannerUnit)->background, Color(0, 0, 0, 0));
    EXPECT_EQ(ads.Banner(BannerUnit)->position, BannerPosition::BottomCenter);
    // Takes the clock from 0.5 to 10. The banner has been loaded since 1.5 but not shown, so no
    // revenue appears in the trace.
    Step(ads, 9.5);
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"1.5 banner.loaded " + BannerUnit});
    EXPECT_FALSE(ads.Banner(BannerUnit)->visible);

    ads.ShowBanner(BannerUnit);
    // The first frame after the show pays for the impression. With a click rate of 1 it also
    // clicks and expands the banner, all at 10.25.
    ads.Advance(0.25);
    EXPECT_TRUE(ads.Banner(BannerUnit)->expanded);
    // The expanded time of 2 seconds runs from 10.25, so the banner collapses at 12.25.
    Step(ads, 2);
    EXPECT_FALSE(ads.Banner(BannerUnit)->expanded);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{
                                "10.25 banner.revenuePaid " + BannerUnit + " $0.02",
                                "10.25 banner.clicked " + BannerUnit + " $0.02",
                                "10.25 banner.expanded " + BannerUnit + " $0.02",
                                "12.25 banner.collapsed " + BannerUnit + " $0.02",
                            }));
    Step(ads, 21); // the refresh loads 30 s after the first answer: at 32.5
    const std::vector<std::string> refresh = trace.Take();
    ASSERT_FALSE(refresh.empty());
    // The refresh is asked for 30 seconds after the load at 1.5, and its own load time of 1 second
    // brings the answer to 32.5.
    EXPECT_EQ(refresh.front(), "32.5 banner.loaded " + BannerUnit);
    // A refreshed banner that is on screen pays again at once, without another show.
    EXPECT_EQ(refresh[1], "32.5 banner.revenuePaid " + BannerUnit + " $0.02");

    // An unknown unit is not an error for the caller; it leaves a warning in the log.
    ads.ShowBanner("never-created");
    EXPECT_TRUE(Log::Contains("banner never-created was never created", LogLevel::Warning));
}

TEST_F(SimulatedAdNetworkTest, SameSeedAndCallsGiveTheSameCallbacks)
{
    // Plays one whole session from a seed and returns its trace. The network is built anew each
    // time, so nothing but the seed can differ between two calls.
    auto session = [](uint64_t seed)
    {
        AdSimulationSettings settings = Quick();
        settings.seed = seed;
        settings.fillRate = 0.5;
        settings.clickRate = 0.3;
        // Weights, not percentages: 2, 1 and 1 mean that half the ads are watched to the end, a
        // quarter are closed early and a quarter fail to show.
        settings.viewer = {2, 1, 1};
        SimulatedAdNetwork ads(settings);
        CallbackTrace trace(ads);
        ads.SetSdkKey("k");
        ads.Initialize({});
        Step(ads, 1);
        ads.CreateBanner(BannerUnit, BannerPosition::BottomCenter);
        ads.ShowBanner(BannerUnit);
        for (int i = 0; i < 60; ++i)
        {
            ads.LoadRewardedAd(Rewarded);
            ads.LoadInterstitial(Interstitial);
            Step(ads, 1.25);
            ads.ShowRewardedAd(Rewarded);
            // 11 seconds outlast an ad of 10, so the rewarded ad is gone before the interstitial
            // is asked for.
            Step(ads, 11);
            ads.ShowInterstitial(Interstitial);
            Step(ads, 11);
        }
        return trace.Take();
    };
    const std::vector<std::string> first = session(42);
    // Guards against two nearly empty traces agreeing by accident.
    EXPECT_GT(first.size(), 200u);
    EXPECT_EQ(session(42), first);
    // Another seed has to change the trace, or the equality above would also hold for a network
    // that ignored its seed.
    EXPECT_NE(session(43), first);
}

TEST_F(SimulatedAdNetworkTest, DisconnectedHandlersAreNeverCalled)
{
    SimulatedAdNetwork ads(Quick());
    int calls = 0;
    // Declared before the first handler, which refers to it, and given its value only afterwards.
    // The handler runs later, when the load is answered.
    AdConnection second;
    AdConnection first = ads.ConnectRewarded(
        {.loaded = [&](const std::string&, const AdInfo&)
         {
             ++calls;
             second.Disconnect(); // a handler may end another connection while callbacks run
         }});
    // This handler would add 100, so a total of 1 shows that ending the connection took effect
    // within the same delivery and not just from the next one.
    second = ads.ConnectRewarded({.loaded = [&](const std::string&, const AdInfo&) { calls += 100; }});
    Start(ads);
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    EXPECT_EQ(calls, 1);

    first.Disconnect();
    EXPECT_FALSE(first.IsConnected());
    ads.ShowRewardedAd(Rewarded);
    Step(ads, 11);
    // A second full round of show and load with both connections ended; the count must not move.
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    EXPECT_EQ(calls, 1);

    // A connection that outlives its network is harmless.
    AdConnection survivor;
    {
        // The network is destroyed at the end of this block while the connection to it lives on.
        SimulatedAdNetwork gone(Quick());
        survivor = gone.ConnectBanner({});
    }
    survivor.Disconnect();
}

TEST_F(SimulatedAdNetworkTest, MediationDebuggerShowsStateButNotTheKey)
{
    SimulatedAdNetwork ads(Quick());
    const std::string key = "SecretKeyValue0123456789";
    ads.SetSdkKey(key);
    ads.Initialize({});
    Step(ads, 0.5);
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    ads.ShowMediationDebugger();
    // The debugger writes its state to the log, so the following checks search there.
    EXPECT_TRUE(ads.IsDebuggerShown());
    EXPECT_TRUE(Log::Contains("rewarded " + Rewarded + ": ready"));
    EXPECT_TRUE(Log::Contains("SDK key set"));
    // The log says that a key is set but must not contain its value.
    EXPECT_FALSE(Log::Contains(key));
    ads.HideMediationDebugger();
    EXPECT_FALSE(ads.IsDebuggerShown());
}

TEST_F(SimulatedAdNetworkTest, AUnitsScenarioDecidesItsFillLoadTimeViewerAndRewardCallbacks)
{
    AdSimulationSettings settings = Quick();
    // The general fill rate is 0, so a load that succeeds below can only be due to a scenario.
    settings.fillRate = 0.0;
    SimulatedAdNetwork ads(settings);
    CallbackTrace trace(ads);
    Start(ads);

    // The scenario overrides the settings for this unit alone: its load is filled after 3 seconds,
    // at 3.5, and the reward is reported twice, which the trace shows as two equal lines at 13.5.
    ads.SetScenario(
        Rewarded, {.fill = true, .loadTime = 3.0, .viewer = ViewerAction::WatchToEnd, .rewardCallbacks = 2});
    // An empty optional leaves that choice to the general settings. The interstitial is still
    // turned down, but after its own 0.25 seconds, at 0.75.
    ads.SetScenario(Interstitial,
                    {.fill = std::nullopt, .loadTime = 0.25, .viewer = ViewerAction::CloseEarly});
    ads.LoadRewardedAd(Rewarded);
    ads.LoadInterstitial(Interstitial);
    Step(ads, 3);
    EXPECT_EQ(trace.Take(),
              (std::vector<std::string>{"0.75 interstitial.loadFailed " + Interstitial + " code 0",
                                        "3.5 rewarded.loaded " + Rewarded}))
        << "the interstitial keeps the settings' fill rate of 0 but answers after its own load time";

    ads.ShowRewardedAd(Rewarded);
    Step(ads, 10);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{
                                "3.75 rewarded.displayed " + Rewarded + " $0.02",
                                "3.75 rewarded.revenuePaid " + Rewarded + " $0.02",
                                "13.5 rewarded.rewardReceived " + Rewarded + " 1xreward",
                                "13.5 rewarded.rewardReceived " + Rewarded + " 1xreward",
                                "13.5 rewarded.hidden " + Rewarded + " $0.02",
                            }));

    // Replaces this unit's earlier scenario. With no load time of its own it goes back to the
    // general 1 second, 13.5 + 1 = 14.5, and the failed show is reported with code 4.
    ads.SetScenario(Interstitial,
                    {.fill = true, .loadTime = std::nullopt, .viewer = ViewerAction::FailToShow});
    ads.LoadInterstitial(Interstitial);
    Step(ads, 1);
    ads.ShowInterstitial(Interstitial);
    ads.Advance(0);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{
                                "14.5 interstitial.loaded " + Interstitial,
                                "14.5 interstitial.displayFailed " + Interstitial + " code 4",
                            }));

    ads.ClearScenario(Rewarded);
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    EXPECT_FALSE(ads.IsRewardedAdReady(Rewarded)) << "back to the fill rate of 0";

    // The negative load time refuses the scenario as a whole, so its fill = true is not taken
    // either and the unit keeps the general rate of 0.
    ads.SetScenario(Rewarded, {.fill = true, .loadTime = -1.0});
    EXPECT_TRUE(Log::Contains("loadTime must be 0 or more", LogLevel::Error));
    ads.LoadRewardedAd(Rewarded);
    Step(ads, 1);
    EXPECT_FALSE(ads.IsRewardedAdReady(Rewarded)) << "a refused scenario changes nothing";
}

// The same calls with and without a scenario on the rewarded unit give the interstitial the same loads.
TEST_F(SimulatedAdNetworkTest, AScenarioOnOneUnitLeavesTheDrawsOfTheOthersAsTheyWere)
{
    // Returns only the interstitial's load results, for a session with or without a scenario on
    // the other unit.
    auto interstitialLoads = [](bool scenario)
    {
        AdSimulationSettings settings = Quick();
        settings.fillRate = 0.5;
        SimulatedAdNetwork ads(settings);
        CallbackTrace trace(ads);
        ads.SetSdkKey("k");
        ads.Initialize({});
        Step(ads, 0.5);
        // The scenario leaves the fill open, so rewarded loads still depend on the general rate,
        // while the load time and the viewer's action are fixed. Fixing them must not shift the
        // random draws that the interstitial sees.
        if (scenario)
            ads.SetScenario(Rewarded,
                            {.fill = std::nullopt, .loadTime = 0.0, .viewer = ViewerAction::CloseEarly});
        std::vector<std::string> interstitial;
        for (int i = 0; i < 40; ++i)
        {
            ads.LoadRewardedAd(Rewarded);
            ads.LoadInterstitial(Interstitial);
            Step(ads, 1);
            // Ready ads are shown so that the next round's loads are not ignored for a unit that
            // still holds one.
            if (ads.IsRewardedAdReady(Rewarded))
                ads.ShowRewardedAd(Rewarded);
            if (ads.IsInterstitialReady(Interstitial))
                ads.ShowInterstitial(Interstitial);
            Step(ads, 11);
            // Keeps loaded and loadFailed lines alike and cuts off the time, so the two sessions
            // are compared by outcome and not by timing.
            for (const std::string& line : trace.Take())
                if (line.find("interstitial.load") != std::string::npos)
                    interstitial.push_back(line.substr(line.find(' ')));
        }
        return interstitial;
    };
    const std::vector<std::string> plain = interstitialLoads(false);
    // At a rate of 0.5 some loads must fail. More than 5 failures prove that the compared list
    // holds a real mix and not one repeated result.
    EXPECT_GT(std::count_if(plain.begin(), plain.end(),
                            [](const std::string& l) { return l.find("loadFailed") != std::string::npos; }),
              5);
    EXPECT_EQ(interstitialLoads(true), plain);
}

TEST_F(SimulatedAdNetworkTest, SettingsOutsideTheirLimitsAreReported)
{
    EXPECT_TRUE(AdSimulationSettings{}.Validate().empty());
    AdSimulationSettings bad;
    bad.fillRate = 1.5;
    // This one value causes two problems: a length of zero is not allowed, and the default
    // close-early time now lies past the end of the ad.
    bad.adLength = 0;
    // With all weights at zero there is no action to choose.
    bad.viewer = {0, 0, 0};
    bad.bannerRefresh = -1;
    const std::vector<std::string> problems = bad.Validate();
    // Validate collects all the problems and does not stop at the first, so four bad fields give
    // five entries.
    EXPECT_EQ(problems.size(), 5u)
        << "fill rate, ad length, close-early time past the length, viewer, refresh";
}

} // namespace
} // namespace tl::test
