/*
 * Plays an ad-mediation network in memory: loads and shows draw their outcome at once from one
 * seeded random stream, and the answers are queued with a due time. Load, Show and the banner
 * methods queue through At, and Advance moves the clock and runs what is due, which raises
 * callbacks and moves unit and banner states on. A full-screen unit goes from Idle through Loading
 * and Ready to Showing and back to Idle, and only one such ad is on screen at a time. Initialize
 * has to complete, which takes an Advance, before loads and banners are accepted.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

namespace tl
{
namespace
{

constexpr const char* NetworkName = "Simulated Network";

// SplitMix64: tiny, seedable with any value, and the same on every platform and standard library.
uint64_t NextRandom(uint64_t& state)
{
    // The step is odd, so the state passes through all 2^64 values before it repeats, and a seed
    // of 0 works like any other.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

const char* ToString(ViewerAction action)
{
    switch (action)
    {
    case ViewerAction::WatchToEnd:
        return "watches to the end";
    case ViewerAction::CloseEarly:
        return "closes early";
    case ViewerAction::FailToShow:
        return "display fails";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new action is not handled.
    return "?";
}

// Each check states the valid range and reports when it is false, so a NaN is reported too.
// closeEarlyAfter depends on adLength: lowering adLength to 3 while closeEarlyAfter stays at 5
// gives a message for closeEarlyAfter.
std::vector<std::string> AdSimulationSettings::Validate() const
{
    std::vector<std::string> problems;
    auto check = [&](bool ok, const char* field, const char* limit)
    {
        if (!ok)
            problems.push_back(fmt::format("{} must be {}", field, limit));
    };
    check(fillRate >= 0.0 && fillRate <= 1.0, "fillRate", "between 0 and 1");
    check(loadTime >= 0.0, "loadTime", "0 or more");
    check(initializeTime >= 0.0, "initializeTime", "0 or more");
    check(adLength > 0.0, "adLength", "above 0");
    check(closeEarlyAfter >= 0.0 && closeEarlyAfter <= adLength, "closeEarlyAfter", "between 0 and adLength");
    check(viewer.watchToEnd >= 0.0 && viewer.closeEarly >= 0.0 && viewer.failToShow >= 0.0 &&
              viewer.watchToEnd + viewer.closeEarly + viewer.failToShow > 0.0,
          "viewer", "weights of 0 or more with a sum above 0");
    check(clickRate >= 0.0 && clickRate <= 1.0, "clickRate", "between 0 and 1");
    check(revenuePerImpression >= 0.0, "revenuePerImpression", "0 or more");
    check(bannerRefresh > 0.0, "bannerRefresh", "above 0");
    check(bannerExpandedTime >= 0.0, "bannerExpandedTime", "0 or more");
    return problems;
}

// The seed is read from m_Settings because the parameter has been moved from by then; this relies
// on m_Settings being declared before m_Random.
SimulatedAdNetwork::SimulatedAdNetwork(AdSimulationSettings settings)
    : m_Settings(std::move(settings)), m_Random(m_Settings.seed)
{
}

// Actions already queued keep their due times and drawn outcomes; values read when an action runs,
// such as bannerRefresh, come from the new settings.
void SimulatedAdNetwork::SetSettings(const AdSimulationSettings& settings)
{
    m_Settings = settings;
}

double SimulatedAdNetwork::Draw()
{
    // The top 53 bits fit a double exactly, so the result lies in [0, 1) and never reaches 1. A
    // test of Draw() < rate therefore always passes at rate 1 and never at rate 0.
    return static_cast<double>(NextRandom(m_Random) >> 11) * 0x1.0p-53;
}

// Scales one draw to the sum of the weights and finds the band it falls in. With weights 1, 1 and
// 2, a draw of 0.3 gives r = 1.2, which is past the first band but below 2, so the viewer closes
// early.
ViewerAction SimulatedAdNetwork::DrawViewerAction()
{
    const AdViewerBehaviour& v = m_Settings.viewer;
    const double r = Draw() * (v.watchToEnd + v.closeEarly + v.failToShow);
    if (r < v.watchToEnd)
        return ViewerAction::WatchToEnd;
    if (r < v.watchToEnd + v.closeEarly)
        return ViewerAction::CloseEarly;
    return ViewerAction::FailToShow;
}

// A rejected scenario leaves the unit's previous one in force.
void SimulatedAdNetwork::SetScenario(const std::string& adUnitId, AdUnitScenario scenario)
{
    if (scenario.loadTime && *scenario.loadTime < 0.0)
    {
        Log::Error(
            fmt::format("ads: scenario of {}: loadTime must be 0 or more; scenario ignored", adUnitId));
        return;
    }
    if (scenario.rewardCallbacks < 0)
    {
        Log::Error(fmt::format("ads: scenario of {}: rewardCallbacks must be 0 or more; scenario ignored",
                               adUnitId));
        return;
    }
    m_Scenarios[adUnitId] = scenario;
}

// The pointer leads into m_Scenarios and is good until that entry is erased, so callers use it at
// once and do not capture it in queued actions.
const AdUnitScenario* SimulatedAdNetwork::ScenarioOf(const std::string& adUnitId) const
{
    auto it = m_Scenarios.find(adUnitId);
    return it != m_Scenarios.end() ? &it->second : nullptr;
}

bool SimulatedAdNetwork::DrawFill(const std::string& adUnitId)
{
    // Drawn before the scenario is looked at, so that a forced fill uses up the same one number of
    // the stream as a random one.
    const bool drawn = Draw() < m_Settings.fillRate;
    const AdUnitScenario* scenario = ScenarioOf(adUnitId);
    return scenario != nullptr && scenario->fill ? *scenario->fill : drawn;
}

double SimulatedAdNetwork::LoadTimeOf(const std::string& adUnitId) const
{
    const AdUnitScenario* scenario = ScenarioOf(adUnitId);
    return scenario != nullptr && scenario->loadTime ? *scenario->loadTime : m_Settings.loadTime;
}

// Queues an action under its due time and a running number. The number makes each key unique, so
// emplace cannot drop an action, and it runs actions with equal due times in the order they were
// queued. The actions capture this, and they are destroyed together with the network that holds
// them.
void SimulatedAdNetwork::At(double due, std::function<void()> action)
{
    m_Pending.emplace(std::make_pair(due, m_NextOrder++), std::move(action));
}

void SimulatedAdNetwork::Advance(double realSeconds)
{
    // A step of zero or less leaves the clock alone, but actions already due are still delivered.
    if (realSeconds > 0.0)
        m_Now += realSeconds;
    // Actions queued from here on get numbers at or above the limit and are passed over. With a
    // limit of 5, a callback that asks for something due now queues number 5, which waits for the
    // next Advance; without this, callbacks that trigger each other with no delay could keep the
    // loop from ending.
    const uint64_t limit = m_NextOrder;
    for (;;)
    {
        // The search starts from the front each time, because the action just run may have changed
        // the queue.
        auto it = m_Pending.begin();
        while (it != m_Pending.end() && it->first.first <= m_Now && it->first.second >= limit)
            ++it;
        if (it == m_Pending.end() || it->first.first > m_Now)
            return;
        // Taken out of the queue before it runs, so a callback that queues more work or calls
        // Advance itself cannot run it a second time.
        std::function<void()> action = std::move(it->second);
        m_Pending.erase(it);
        action();
    }
}

void SimulatedAdNetwork::SetSdkKey(std::string_view key)
{
    m_HasKey = !key.empty();
}

void SimulatedAdNetwork::Initialize(std::function<void()> onInitialized)
{
    // A repeated call is ignored together with its callback, even while the first is still
    // waiting.
    if (m_InitializeStarted)
        return;
    m_InitializeStarted = true;
    if (!m_HasKey)
        Log::Warning("ads: the SDK starts without a key; the simulated network serves ads all the same");
    At(m_Now + m_Settings.initializeTime,
       [this, onInitialized = std::move(onInitialized)]
       {
           // Set before the callback, so the callback can already load ads and create banners.
           m_Initialized = true;
           Log::Debug("ads: simulated network initialised");
           if (onInitialized)
               onInitialized();
       });
}

AdInfo SimulatedAdNetwork::Info(AdFormat format, const std::string& adUnitId, double revenue) const
{
    return AdInfo{adUnitId, format, NetworkName, revenue};
}

void SimulatedAdNetwork::RaiseLoaded(AdFormat format, const std::string& adUnitId, const AdInfo& info)
{
    if (format == AdFormat::Rewarded)
        m_Rewarded.Raise(&RewardedAdCallbacks::loaded, adUnitId, info);
    else if (format == AdFormat::Interstitial)
        m_Interstitial.Raise(&InterstitialAdCallbacks::loaded, adUnitId, info);
    else
        m_Banner.Raise(&BannerAdCallbacks::loaded, adUnitId, info);
}

void SimulatedAdNetwork::RaiseLoadFailed(AdFormat format, const std::string& adUnitId, const AdError& error)
{
    if (format == AdFormat::Rewarded)
        m_Rewarded.Raise(&RewardedAdCallbacks::loadFailed, adUnitId, error);
    else if (format == AdFormat::Interstitial)
        m_Interstitial.Raise(&InterstitialAdCallbacks::loadFailed, adUnitId, error);
    else
        m_Banner.Raise(&BannerAdCallbacks::loadFailed, adUnitId, error);
}

// Handles full-screen formats only: anything but Rewarded goes to the interstitial listeners, and
// Show is not called for banners.
void SimulatedAdNetwork::RaiseDisplayFailed(AdFormat format, const std::string& adUnitId,
                                            const AdError& error, const AdInfo& info)
{
    if (format == AdFormat::Rewarded)
        m_Rewarded.Raise(&RewardedAdCallbacks::displayFailed, adUnitId, error, info);
    else
        m_Interstitial.Raise(&InterstitialAdCallbacks::displayFailed, adUnitId, error, info);
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId)
{
    if (!m_Initialized)
    {
        // Even an immediate refusal goes through the queue, so the caller's load returns before
        // its failure callback arrives. No unit entry is made.
        At(m_Now,
           [this, format, adUnitId] {
               RaiseLoadFailed(format, adUnitId, {AdErrorCode::NotInitialized, "the SDK is not initialised"});
           });
        return;
    }
    Unit& unit = m_Units[{format, adUnitId}];
    // Covers Loading, Ready and Showing. The ignored request gets no callback of its own; a load
    // in progress still answers once.
    if (unit.state != UnitState::Idle)
    {
        Log::Debug(fmt::format("ads: {} {} is busy; load ignored", ToString(format), adUnitId));
        return;
    }
    unit.state = UnitState::Loading;
    // Decided at the request, so a scenario or fill rate changed while the load is under way does
    // not alter its answer.
    const bool filled = DrawFill(adUnitId);
    At(m_Now + LoadTimeOf(adUnitId),
       [this, format, adUnitId, filled]
       {
           Unit& u = m_Units[{format, adUnitId}];
           if (filled)
           {
               // The state changes before the callback in both branches, so a handler can show the
               // ad, or retry the failed load, straight away.
               u.state = UnitState::Ready;
               RaiseLoaded(format, adUnitId, Info(format, adUnitId));
           }
           else
           {
               u.state = UnitState::Idle;
               RaiseLoadFailed(format, adUnitId, {AdErrorCode::NoFill, "no network had an ad"});
           }
       });
}

bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const
{
    // Looks up without inserting, so asking about an unknown unit does not create it.
    auto it = m_Units.find({format, adUnitId});
    return it != m_Units.end() && it->second.state == UnitState::Ready;
}

// Starts a full-screen ad and queues its whole course: displayed at once, a possible click
// halfway, then rewards and hidden at the end. Refusals arrive as displayFailed on a later
// Advance. The refusals for NotReady and AlreadyShowing come before any draw and leave the unit as
// it was, so a ready ad turned away by another one can be shown later.
void SimulatedAdNetwork::Show(AdFormat format, const std::string& adUnitId)
{
    const AdInfo info = Info(format, adUnitId);
    auto refuse = [&](AdErrorCode code, const char* message)
    {
        At(m_Now,
           [this, format, adUnitId, info, code, message] {
               RaiseDisplayFailed(format, adUnitId, {code, message}, info);
           });
    };
    if (!IsReady(format, adUnitId))
        return refuse(AdErrorCode::NotReady, "no ad is loaded");
    if (m_Shown)
        return refuse(AdErrorCode::AlreadyShowing, "another ad is on screen");

    Unit& unit = m_Units[{format, adUnitId}];
    const AdUnitScenario* scenario = ScenarioOf(adUnitId);
    // Both the viewer and the click are drawn even when a scenario fixes the viewer or the display
    // fails, so each accepted show takes two numbers from the stream.
    const ViewerAction drawn = DrawViewerAction();
    const ViewerAction action = scenario != nullptr && scenario->viewer ? *scenario->viewer : drawn;
    const int rewards = scenario != nullptr ? scenario->rewardCallbacks : 1;
    const bool clicked = Draw() < m_Settings.clickRate;
    if (action == ViewerAction::FailToShow)
    {
        // The failed ad is used up: the unit needs a new load before the next show.
        unit.state = UnitState::Idle;
        return refuse(AdErrorCode::DisplayFailed, "the ad could not be displayed");
    }
    unit.state = UnitState::Showing;
    const double duration =
        action == ViewerAction::WatchToEnd ? m_Settings.adLength : m_Settings.closeEarlyAfter;
    // Set now rather than with the displayed callback, so a second show before the next Advance is
    // already refused.
    m_Shown = Shown{format, adUnitId, m_Now, duration, action};
    const AdInfo shown = Info(format, adUnitId, m_Settings.revenuePerImpression);

    At(m_Now,
       [this, format, adUnitId, shown]
       {
           if (format == AdFormat::Rewarded)
           {
               m_Rewarded.Raise(&RewardedAdCallbacks::displayed, adUnitId, shown);
               m_Rewarded.Raise(&RewardedAdCallbacks::revenuePaid, adUnitId, shown);
           }
           else
               m_Interstitial.Raise(&InterstitialAdCallbacks::displayed, adUnitId, shown);
       });
    if (clicked)
    {
        // A full ad of 15 seconds is clicked at 7.5, one closed after 5 at 2.5. With a duration of
        // 0 all steps fall due together and the queue order still puts the click between displayed
        // and hidden.
        At(m_Now + duration / 2,
           [this, format, adUnitId, shown]
           {
               if (format == AdFormat::Rewarded)
                   m_Rewarded.Raise(&RewardedAdCallbacks::clicked, adUnitId, shown);
               else
                   m_Interstitial.Raise(&InterstitialAdCallbacks::clicked, adUnitId, shown);
           });
    }
    At(m_Now + duration,
       [this, format, adUnitId, shown, action, rewards]
       {
           // The screen and the unit are freed before any callback, so a reward or hidden handler
           // can load this unit again or show another ready ad.
           m_Shown.reset();
           m_Units[{format, adUnitId}].state = UnitState::Idle;
           if (format == AdFormat::Rewarded)
           {
               // Rewards come before hidden, so a handler of hidden already knows whether the
               // viewer earned one. Zero reward callbacks give a watched ad that pays nothing.
               for (int i = 0; action == ViewerAction::WatchToEnd && i < rewards; ++i)
                   m_Rewarded.Raise(&RewardedAdCallbacks::rewardReceived, adUnitId, AdReward{"reward", 1},
                                    shown);
               m_Rewarded.Raise(&RewardedAdCallbacks::hidden, adUnitId, shown);
           }
           else
               m_Interstitial.Raise(&InterstitialAdCallbacks::hidden, adUnitId, shown);
       });
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId)
{
    Load(AdFormat::Rewarded, adUnitId);
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const
{
    return IsReady(AdFormat::Rewarded, adUnitId);
}

void SimulatedAdNetwork::ShowRewardedAd(const std::string& adUnitId)
{
    Show(AdFormat::Rewarded, adUnitId);
}

void SimulatedAdNetwork::LoadInterstitial(const std::string& adUnitId)
{
    Load(AdFormat::Interstitial, adUnitId);
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& adUnitId) const
{
    return IsReady(AdFormat::Interstitial, adUnitId);
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& adUnitId)
{
    Show(AdFormat::Interstitial, adUnitId);
}

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position)
{
    if (!m_Initialized)
    {
        At(m_Now,
           [this, adUnitId]
           {
               RaiseLoadFailed(AdFormat::Banner, adUnitId,
                               {AdErrorCode::NotInitialized, "the SDK is not initialised"});
           });
        return;
    }
    // A second creation would start a second refresh cycle for the same banner, so it is ignored
    // and the first position stays.
    if (m_Banners.count(adUnitId) > 0)
    {
        Log::Warning(fmt::format("ads: banner {} is already created", adUnitId));
        return;
    }
    m_Banners[adUnitId].view.position = position;
    LoadBanner(adUnitId);
}

// Runs one round of the banner's cycle, and each answer queues the next round, filled or not. With
// the default times and small steps, a banner created at 0 is answered at 1, loads again at 31 and
// is answered at 32.
void SimulatedAdNetwork::LoadBanner(const std::string& adUnitId)
{
    const bool filled = DrawFill(adUnitId);
    At(m_Now + LoadTimeOf(adUnitId),
       [this, adUnitId, filled]
       {
           // The reference stays good while handlers run: map insertions do not move entries, and
           // banners are not erased.
           BannerState& banner = m_Banners[adUnitId];
           if (filled)
           {
               // Old content stays up while a refresh fails; new content is a new impression.
               banner.view.loaded = true;
               banner.impressionPending = true;
               RaiseLoaded(AdFormat::Banner, adUnitId, Info(AdFormat::Banner, adUnitId));
               // Read after the loaded callback, so a handler that calls ShowBanner there gets its
               // impression in this same step.
               if (banner.view.visible)
                   BannerImpression(adUnitId);
           }
           else
               RaiseLoadFailed(AdFormat::Banner, adUnitId, {AdErrorCode::NoFill, "no network had an ad"});
           // Counted from the current clock, not from when the load was due: one Advance of 10
           // seconds over a 1-second load puts the next refresh at 40, not 31.
           At(m_Now + m_Settings.bannerRefresh, [this, adUnitId] { LoadBanner(adUnitId); });
       });
}

// Counts the loaded content as seen once, pays for it and draws whether it is clicked. Content
// replaced while the banner was hidden is not counted, since the pending flag only records that
// something unseen is there.
void SimulatedAdNetwork::BannerImpression(const std::string& adUnitId)
{
    BannerState& banner = m_Banners[adUnitId];
    banner.impressionPending = false;
    const AdInfo info = Info(AdFormat::Banner, adUnitId, m_Settings.revenuePerImpression);
    m_Banner.Raise(&BannerAdCallbacks::revenuePaid, adUnitId, info);
    if (Draw() >= m_Settings.clickRate)
        return;
    banner.view.expanded = true;
    m_Banner.Raise(&BannerAdCallbacks::clicked, adUnitId, info);
    m_Banner.Raise(&BannerAdCallbacks::expanded, adUnitId, info);
    At(m_Now + m_Settings.bannerExpandedTime,
       [this, adUnitId, info]
       {
           m_Banners[adUnitId].view.expanded = false;
           m_Banner.Raise(&BannerAdCallbacks::collapsed, adUnitId, info);
       });
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color)
{
    auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end())
    {
        Log::Warning(fmt::format("ads: banner {} was never created; colour ignored", adUnitId));
        return;
    }
    it->second.view.background = color;
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId)
{
    auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end())
    {
        Log::Warning(fmt::format("ads: banner {} was never created; show ignored", adUnitId));
        return;
    }
    if (it->second.view.visible)
        return;
    it->second.view.visible = true;
    // Without unseen content nothing is queued; the impression then comes from LoadBanner when
    // content arrives.
    if (it->second.impressionPending)
        At(m_Now,
           [this, adUnitId]
           {
               // Checked again because LoadBanner may have counted the impression meanwhile, as
               // when ShowBanner is called from the loaded callback.
               if (m_Banners[adUnitId].impressionPending)
                   BannerImpression(adUnitId);
           });
}

void SimulatedAdNetwork::ShowMediationDebugger()
{
    m_DebuggerShown = true;
    std::string units;
    for (const auto& [key, unit] : m_Units)
    {
        // Indexed by the value of UnitState, so the names must keep the order of its enumerators.
        static constexpr const char* States[] = {"idle", "loading", "ready", "showing"};
        units +=
            fmt::format("; {} {}: {}", ToString(key.first), key.second, States[static_cast<int>(unit.state)]);
    }
    for (const auto& [id, banner] : m_Banners)
        units += fmt::format("; banner {}: {}{}", id, banner.view.loaded ? "loaded" : "not loaded",
                             banner.view.visible ? ", visible" : "");
    Log::Info(fmt::format("ads: mediation debugger: {}, SDK key {}{}",
                          m_Initialized ? "initialised" : "not initialised", m_HasKey ? "set" : "not set",
                          units));
}

std::optional<ShowingAd> SimulatedAdNetwork::Showing() const
{
    if (!m_Shown)
        return std::nullopt;
    // Advance moves the clock before it delivers, so a callback can see elapsed beyond duration: a
    // 5-second ad whose displayed callback comes in a step of 6 seconds reports 6.
    return ShowingAd{m_Shown->format, m_Shown->adUnitId, m_Now - m_Shown->start, m_Shown->duration,
                     m_Shown->action};
}

std::optional<BannerView> SimulatedAdNetwork::Banner(const std::string& adUnitId) const
{
    auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end())
        return std::nullopt;
    return it->second.view;
}

AdConnection SimulatedAdNetwork::ConnectRewarded(RewardedAdCallbacks callbacks)
{
    return m_Rewarded.Connect(std::move(callbacks));
}

AdConnection SimulatedAdNetwork::ConnectInterstitial(InterstitialAdCallbacks callbacks)
{
    return m_Interstitial.Connect(std::move(callbacks));
}

AdConnection SimulatedAdNetwork::ConnectBanner(BannerAdCallbacks callbacks)
{
    return m_Banner.Connect(std::move(callbacks));
}

} // namespace tl
