#pragma once

#include "platform/services/AdMediation.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tl
{

/// What the viewer of a full-screen ad does.
enum class ViewerAction
{
    WatchToEnd, ///< Watches the whole ad; a rewarded ad pays its reward.
    CloseEarly, ///< Closes the ad before its end; no reward.
    FailToShow, ///< The ad cannot be displayed.
};

/// Relative weights of the viewer's actions; each show draws one. [Limit: each >= 0, sum > 0]
struct AdViewerBehaviour
{
    double watchToEnd = 1.0;
    double closeEarly = 0.0;
    double failToShow = 0.0;
};

/// Tunables of the simulated ad network. Times are real seconds.
struct AdSimulationSettings
{
    double fillRate = 1.0;        ///< Chance that a load is filled. [Limit: 0..1]
    double loadTime = 1.0;        ///< From a load request to its answer. [Limit: >= 0]
    double initializeTime = 0.5;  ///< From Initialize to the initialised callback. [Limit: >= 0]
    double adLength = 15.0;       ///< How long a full-screen ad plays. [Limit: > 0]
    double closeEarlyAfter = 5.0; ///< When a viewer who closes early closes. [Limit: 0..adLength]
    AdViewerBehaviour viewer;     ///< What viewers do.
    double clickRate = 0.0; ///< Chance that a shown ad (or a banner impression) is clicked. [Limit: 0..1]
    double revenuePerImpression = 0.01; ///< US dollars paid per impression. [Limit: >= 0]
    double bannerRefresh = 30.0;        ///< A banner loads new content (or retries) this often. [Limit: > 0]
    double bannerExpandedTime = 2.0;    ///< A clicked banner stays expanded this long. [Limit: >= 0]
    uint64_t seed = 1;                  ///< Seed of the network's random draws.

    /// One message per value outside its limits; empty when all are valid.
    std::vector<std::string> Validate() const;
};

/// What a test or the autopilot makes one ad unit do, in place of the network's draws. The draws are
/// still made, so that the same calls give the other units the same outcomes.
struct AdUnitScenario
{
    std::optional<bool> fill{}; ///< Every load is filled (true) or not (false); unset: the fill rate.
    std::optional<double>
        loadTime{}; ///< Seconds from a load to its answer; unset: the settings'. [Limit: >= 0]
    std::optional<ViewerAction> viewer{}; ///< What every viewer of the unit does; unset: the viewer weights.
    /// Reward callbacks of a rewarded ad watched to the end; 2 plays a network that reports twice.
    /// [Limit: >= 0]
    int rewardCallbacks = 1;
};

/// A full-screen ad on screen.
struct ShowingAd
{
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
    double elapsed = 0.0;  ///< Seconds on screen so far.
    double duration = 0.0; ///< Seconds it stays on screen in all (shorter when the viewer closes early).
    ViewerAction action = ViewerAction::WatchToEnd;
};

/// A created banner, as the window draws it.
struct BannerView
{
    BannerPosition position = BannerPosition::BottomCenter;
    Color background = Color::Black();
    bool visible = false;  ///< ShowBanner was called.
    bool loaded = false;   ///< It has content to show.
    bool expanded = false; ///< Clicked and opened over the game.
};

/// The ad-mediation SDK with a simulated network behind it. Loads are filled at the fill rate after
/// the load time; shows play for the ad's length while the viewer does what the behaviour weights
/// draw; every draw comes from one random stream seeded by the settings, so the same calls at the
/// same times give the same callbacks. Nothing happens between calls to Advance, which delivers
/// every callback that fell due, in order, on the caller's thread.
class SimulatedAdNetwork final : public AdMediation
{
public:
    explicit SimulatedAdNetwork(AdSimulationSettings settings = {});

    void SetSdkKey(std::string_view key) override;
    void Initialize(std::function<void()> onInitialized) override;
    bool IsInitialized() const override { return m_Initialized; }
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void ShowMediationDebugger() override;
    AdConnection ConnectRewarded(RewardedAdCallbacks callbacks) override;
    AdConnection ConnectInterstitial(InterstitialAdCallbacks callbacks) override;
    AdConnection ConnectBanner(BannerAdCallbacks callbacks) override;

    /// Moves the network's clock on by `realSeconds` (unscaled frame time: ads play in real time) and
    /// delivers the callbacks due by then. Callbacks caused by a callback wait for the next call.
    /// The engine loop calls it once per frame. [Limit: realSeconds >= 0]
    void Advance(double realSeconds);
    /// Real seconds advanced since construction.
    double Now() const { return m_Now; }

    /// Replaces the tunables from now on; the random stream goes on (the new seed is not used).
    void SetSettings(const AdSimulationSettings& settings);
    const AdSimulationSettings& GetSettings() const { return m_Settings; }
    /// Sets the scenario of `adUnitId` (every format of that id), from its next load or show on.
    void SetScenario(const std::string& adUnitId, AdUnitScenario scenario);
    /// Returns `adUnitId` to the settings' draws.
    void ClearScenario(const std::string& adUnitId) { m_Scenarios.erase(adUnitId); }

    /// The full-screen ad on screen, if any: the window covers the game with a placeholder meanwhile.
    std::optional<ShowingAd> Showing() const;
    /// The banner of `adUnitId`, if created.
    std::optional<BannerView> Banner(const std::string& adUnitId) const;
    bool IsDebuggerShown() const { return m_DebuggerShown; }
    void HideMediationDebugger() { m_DebuggerShown = false; }
    bool HasSdkKey() const { return m_HasKey; }

private:
    enum class UnitState
    {
        Idle,
        Loading,
        Ready,
        Showing,
    };
    struct Unit
    {
        UnitState state = UnitState::Idle;
    };
    struct BannerState
    {
        BannerView view;
        bool impressionPending = false; ///< Loaded content not yet seen.
    };
    struct Shown
    {
        AdFormat format;
        std::string adUnitId;
        double start;
        double duration;
        ViewerAction action;
    };
    using UnitKey = std::pair<AdFormat, std::string>;

    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    void RaiseLoaded(AdFormat format, const std::string& adUnitId, const AdInfo& info);
    void RaiseLoadFailed(AdFormat format, const std::string& adUnitId, const AdError& error);
    void RaiseDisplayFailed(AdFormat format, const std::string& adUnitId, const AdError& error,
                            const AdInfo& info);
    void LoadBanner(const std::string& adUnitId);
    void BannerImpression(const std::string& adUnitId);
    AdInfo Info(AdFormat format, const std::string& adUnitId, double revenue = 0.0) const;
    void At(double due, std::function<void()> action);
    double Draw();
    ViewerAction DrawViewerAction();
    const AdUnitScenario* ScenarioOf(const std::string& adUnitId) const;
    bool DrawFill(const std::string& adUnitId);
    double LoadTimeOf(const std::string& adUnitId) const;

    AdSimulationSettings m_Settings;
    uint64_t m_Random;
    double m_Now = 0.0;
    uint64_t m_NextOrder = 0;
    std::map<std::pair<double, uint64_t>, std::function<void()>> m_Pending;
    std::map<UnitKey, Unit> m_Units;
    std::map<std::string, BannerState> m_Banners;
    std::map<std::string, AdUnitScenario> m_Scenarios;
    std::optional<Shown> m_Shown;
    bool m_HasKey = false;
    bool m_InitializeStarted = false;
    bool m_Initialized = false;
    bool m_DebuggerShown = false;
    AdCallbackList<RewardedAdCallbacks> m_Rewarded;
    AdCallbackList<InterstitialAdCallbacks> m_Interstitial;
    AdCallbackList<BannerAdCallbacks> m_Banner;
};

const char* ToString(ViewerAction action);

} // namespace tl
