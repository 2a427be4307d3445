/*
 * Prepares and drives the world that the ad tests share. It writes the settings, launches the game
 * with analytics and the ad service in place, steps the clock to a time or until an ad is ready,
 * and reads the click events back from the analytics file.
 */
#include "tests/game/monetisation/AdsTest.h"

#include "engine/analytics/FileAnalytics.h"
#include "game/core/AnalyticsEvents.h"
#include "platform/data/Reflection.h"

#include <fmt/format.h>
#include <fstream>

namespace tg::test
{

using namespace tl;

TL_REGISTER(TestRequester)
{
    type.Base<Behaviour>();
}

// Made at run time: the source tree holds nothing shaped like a key.
const std::string kSdkKey = std::string(80, 'k') + "Secret";
const std::string kRewardedUnit = "0123456789abcdef";
const std::string kInterstitialUnit = "fedcba9876543210";
const std::string kBannerUnit = "00112233445566ff";

void WriteAdSettings(const std::filesystem::path& folder, double adLength, const std::string& debug)
{
    // Doubled braces are how fmt writes a literal brace. `debug` is pasted in as it is, so it must
    // be valid JSON by itself.
    std::ofstream(folder / "settings.json") << fmt::format(
        R"({{"ads": {{"sdkKey": "{}", "rewardedAdUnitId": "{}", "interstitialAdUnitId": "{}",
             "bannerAdUnitId": "{}", "simulation": {{"adLength": {}, "closeEarlyAfter": 1}}}},
            "debug": {}}})",
        kSdkKey, kRewardedUnit, kInterstitialUnit, kBannerUnit, adLength, debug);
}

void AdsTest::LaunchAds(bool playedBefore)
{
    if (!std::filesystem::exists(m_Data / "settings.json"))
        WriteSettings();
    Launch();
    // Decided before the AdsManager is added and stepped below, since its first interstitial wait
    // depends on this key.
    if (playedBefore)
        Prefs().SetInt(AdsManager::kFirstPlayKey, 1);
    else
        Prefs().DeleteKey(AdsManager::kFirstPlayKey);
    Services().analytics->Initialize();
    World().Add<AnalyticsEvents>("Analytics");
    World().Add<AdsManager>("Ads");
    World().Step();
}

SimulatedAdNetwork& AdsTest::Network()
{
    // The cast to a reference throws std::bad_cast if another kind of network is installed, which
    // ends the test at once.
    return dynamic_cast<SimulatedAdNetwork&>(*Services().adMediation);
}

void AdsTest::RunUntil(double gameTime)
{
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame. A
    // time already reached runs no frame at all.
    while (GameTime() < gameTime - 1e-6)
        World().Step();
}

void AdsTest::RunUntilRewardedReady()
{
    // The limit turns an ad that never loads into a failed assertion instead of an endless loop.
    // The assertion leaves only this helper, and the calling test goes on.
    const double limit = GameTime() + 10.0;
    while (!Network().IsRewardedAdReady(kRewardedUnit) && GameTime() < limit)
        World().Step();
    ASSERT_TRUE(Network().IsRewardedAdReady(kRewardedUnit));
}

TestRequester& AdsTest::AddRequester(RewardedAdRequester kind, int& rewards, std::string rvAdId)
{
    TestRequester& requester = World().Add<TestRequester>("Requester");
    requester.requesterClass = kind;
    requester.rvAdId = std::move(rvAdId);
    requester.rewards = &rewards;
    return requester;
}

std::vector<std::string> AdsTest::RewardVideoEvents() const
{
    std::vector<std::string> names;
    // The prefix test also keeps a bare "rv_clicked_", which is logged for a request without a
    // requester.
    for (const AnalyticsLogEntry& entry : ReadAnalyticsFile(m_Data / "analytics.jsonl"))
        if (entry.event.name.starts_with("rv_clicked_"))
            names.push_back(entry.event.name);
    return names;
}

} // namespace tg::test
