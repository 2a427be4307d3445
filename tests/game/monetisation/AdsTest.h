#pragma once

#include "engine/ads/SimulatedAdNetwork.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/IRewardedAdRequester.h"
#include "tests/game/GameTest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tg::test
{

/// The made-up key and unit ids the tests' settings give.
extern const std::string kSdkKey;
extern const std::string kRewardedUnit;
extern const std::string kInterstitialUnit;
extern const std::string kBannerUnit;

/// Writes `folder`/settings.json with a made-up SDK key and unit ids, the simulated network's ads
/// lasting `adLength` seconds, and `debug` (a JSON object) as the debug settings.
void WriteAdSettings(const std::filesystem::path& folder, double adLength = 5.0,
                     const std::string& debug = "{}");

/// A requester standing as any class of the routing table, counting its rewards in a counter that
/// outlives it.
class TestRequester : public tl::Behaviour, public IRewardedAdRequester
{
public:
    RewardedAdRequester RequesterClass() const override { return requesterClass; }
    std::string AnalyticsId() const override { return rvAdId; }
    void OnRewardedAdEarned() override { ++*rewards; }

    RewardedAdRequester requesterClass = RewardedAdRequester::UpgradeItemUI;
    std::string rvAdId;
    int* rewards = nullptr;
};

/// The ad service on the real services: the key and unit ids in the data folder's settings file,
/// the simulated network behind the SDK, analytics written to the data folder.
class AdsTest : public GameTest
{
protected:
    void WriteSettings(double adLength = 5.0, const std::string& debug = "{}")
    {
        WriteAdSettings(m_Data.Path(), adLength, debug);
    }
    /// Launches on the data folder with the analytics service started, an AnalyticsEvents and an
    /// AdsManager, and runs the first frame. `playedBefore` sets "ADFirstPlay" as an earlier launch
    /// would have; else it is cleared, as on the first launch ever.
    void LaunchAds(bool playedBefore = false);
    tl::SimulatedAdNetwork& Network();
    AdsManager& Ads() { return *AdsManager::Instance; }
    double GameTime() { return World()->GetClock().GameTime(); }
    /// Steps frames until `gameTime` seconds of game time have passed.
    void RunUntil(double gameTime);
    /// Steps until the rewarded ad is loaded (at most 10 s).
    void RunUntilRewardedReady();
    TestRequester& AddRequester(RewardedAdRequester kind, int& rewards, std::string rvAdId = {});
    /// The names of the "rv_clicked_" events in the analytics file, oldest first.
    std::vector<std::string> RewardVideoEvents() const;
};

} // namespace tg::test
