/*
 * Owns the ad SDK for the whole game: it loads rewarded, banner and interstitial ads, pays rewards
 * to whoever asked, and paces interstitials. OnStart sets m_Sdk only when the SDK and all three
 * unit ids exist, so a null m_Sdk means that no ads run. Initialisation then connects the
 * callbacks and starts the first loads. A rewarded request is remembered in m_ActiveData and
 * m_RewardPending until the reward or the close arrives. Separately, OnUpdate counts a start-up
 * period and then an interval after each ad, and ShowInterstitialAd obeys the flags it sets.
 */
#include "game/monetisation/AdsManager.h"

#include "game/core/AnalyticsEvents.h"
#include "game/core/SceneInstance.h"
#include "game/monetisation/IRewardedAdRequester.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"

#include <algorithm>
#include <array>

namespace tg
{

using namespace tl;

namespace
{

// Ties a kind of requester to its analytics name. The table also decides who is paid:
// OnRewardedAdReceivedReward skips a requester whose kind has no row, so a new kind needs a row
// here to get its reward.
struct RewardRoute
{
    RewardedAdRequester requester;
    std::string_view analyticsName;
    bool nameFromRequester = false; ///< The requester gives the name (its RVAdId).
};

// Tested in this order; the first match wins.
constexpr std::array<RewardRoute, 6> kRewardRoutes = {{
    {RewardedAdRequester::UpgradeItemUI, {}, true},
    {RewardedAdRequester::MountainUpgradeButton, {}},
    {RewardedAdRequester::AdUnlockZone, "VIPZone"},
    {RewardedAdRequester::CHestController, "OpenedChest"},
    {RewardedAdRequester::GoldMachineRV, "GoldMachine"},
    {RewardedAdRequester::BlackFridaySaleRV, "BlackFridaySale"},
}};

// A cast across to the interface, so the object's dynamic type must derive from both. Gives null
// for null and for an object that is no requester.
IRewardedAdRequester* AsRequester(Object* data)
{
    return dynamic_cast<IRewardedAdRequester*>(data);
}

// The result points into the constant table and stays valid; null stands for no requester or an
// unlisted kind.
const RewardRoute* RouteOf(const IRewardedAdRequester* requester)
{
    if (requester == nullptr)
        return nullptr;
    const RewardedAdRequester kind = requester->RequesterClass();
    auto it = std::find_if(kRewardRoutes.begin(), kRewardRoutes.end(),
                           [kind](const RewardRoute& route) { return route.requester == kind; });
    return it != kRewardRoutes.end() ? &*it : nullptr;
}

// Empty when there is no route, so the caller can report without a check of its own.
std::string AnalyticsNameOf(IRewardedAdRequester* requester)
{
    const RewardRoute* route = RouteOf(requester);
    if (route == nullptr)
        return {};
    return route->nameFromRequester ? requester->AnalyticsId() : std::string(route->analyticsName);
}

// An SDK handler that runs `handler` for callbacks of `unit` only: the SDK calls back for every unit
// of a format. The handlers die with the component that holds `unit` and `this`.
template <class Handler>
auto OnlyFor(const std::string& unit, Handler handler)
{
    // `unit` is held by reference and compared at each call, so the argument must be a string that
    // outlives the handler, such as a member, and not a temporary.
    return [&unit, handler](const std::string& adUnitId, const auto&...)
    {
        if (adUnitId == unit)
            handler();
    };
}

} // namespace

float AdsManager::RetryDelay(int32_t failures)
{
    // Doubles with each failure: 1 gives 2 seconds, 3 gives 8, and past kMaxRetryExponent the
    // delay stays the same. The clamp also keeps the shift within range.
    return static_cast<float>(1 << std::clamp(failures, 0, kMaxRetryExponent));
}

void AdsManager::OnCreate()
{
    if (!RegisterFirstInstance(Instance, *this))
    {
        // A second service would start the SDK again and pace on its own; only the first one lives.
        Log::Info("AdsManager: ", GetGameObject().GetName(), " removes itself; the service already runs");
        SetEnabled(false);
        Destroy(*this);
        return;
    }
    // Keeps the service, with its pacing timers and SDK connections, across scene loads. Reached
    // by the registered instance only.
    DontDestroyOnLoad(GetGameObject());
    const ServiceSettings& settings = GameServices::Current().settings;
    m_MaxDevKey = settings.ads.sdkKey;
    rewardedAdUnitId = settings.ads.rewardedAdUnitId;
    bannerAdUnitId = settings.ads.bannerAdUnitId;
    interstitialAdUnitId = settings.ads.interstitialAdUnitId;
}

void AdsManager::OnStart()
{
    GameServices* services = &GameServices::Current();
    if (services->adMediation == nullptr)
        Log::Error("AdsManager: no ad-mediation SDK in this world; no ads are shown");
    else if (rewardedAdUnitId.empty() || interstitialAdUnitId.empty() || bannerAdUnitId.empty())
        Log::Warning("AdsManager: the settings give no ",
                     rewardedAdUnitId.empty()       ? "rewarded"
                     : interstitialAdUnitId.empty() ? "interstitial"
                                                    : "banner",
                     " ad unit id (docs/stores.md); no ads are shown");
    else
    {
        m_Sdk = services->adMediation;
        // The SDK may answer after this component is gone; the Ref is tested in the callback,
        // where a bare `this` would dangle.
        Ref<AdsManager> self(this);
        m_Sdk->SetSdkKey(m_MaxDevKey.Reveal());
        m_Sdk->Initialize(
            [self]
            {
                if (self)
                    self->OnSdkInitialized();
            });
        StartRoutine(ShowBannerAd());
    }
    // Runs with or without an SDK, so the first play is recorded and m_FirstInterstitialCheck is
    // set either way.
    HandleFirstTimePlay();
}

void AdsManager::HandleFirstTimePlay()
{
    if (Prefs().GetInt(kFirstPlayKey, 0) == 0)
    {
        m_FirstInterstitialCheck = kFirstInterstitialCheckFirstPlay;
        // Written at once, so that the next start takes the regular check time even if this
        // session ends early.
        Prefs().SetInt(kFirstPlayKey, 1);
    }
    else
        m_FirstInterstitialCheck = kFirstInterstitialCheck;
}

Routine AdsManager::ShowBannerAd()
{
    // m_Sdk needs no check after the wait, since the routine is started only in the branch that
    // sets it.
    co_await Wait(kBannerDelay);
    m_Sdk->ShowBanner(bannerAdUnitId);
}

void AdsManager::OnSdkInitialized()
{
    Log::Info("AdsManager: the ad SDK is initialised");
    InitializeRewardedAds();
    InitializeBannerAds();
    InitializeInterstitialAds();
}

void AdsManager::InitializeRewardedAds()
{
    if (m_Sdk == nullptr)
        return;
    const std::string& unit = rewardedAdUnitId;
    // Connected before the first load below, so that its result is not missed. A failed display is
    // handled like a close: the pending request is dropped and the next ad is loaded.
    m_RewardedCallbacks = m_Sdk->ConnectRewarded({
        .loaded = OnlyFor(unit, [this] { OnAdLoaded(); }),
        .loadFailed = OnlyFor(unit, [this] { OnAdLoadFailed("LoadRewardedAd"); }),
        .displayed = {},
        .clicked = {},
        .revenuePaid = {},
        .hidden = OnlyFor(unit, [this] { OnRewardedAdClosed(); }),
        .displayFailed = OnlyFor(unit, [this] { OnRewardedAdClosed(); }),
        .rewardReceived = OnlyFor(unit, [this] { OnRewardedAdReceivedReward(); }),
    });
    LoadRewardedAd();
}

void AdsManager::InitializeBannerAds()
{
    if (m_Sdk == nullptr)
        return;
    m_Sdk->CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
    m_Sdk->SetBannerBackgroundColor(bannerAdUnitId, Color(0, 0, 0, 0));
    m_BannerCallbacks = m_Sdk->ConnectBanner({});
}

void AdsManager::InitializeInterstitialAds()
{
    if (m_Sdk == nullptr)
        return;
    const std::string& unit = interstitialAdUnitId;
    // The next interstitial is requested as soon as one is hidden or fails to display, so that one
    // can be ready when the pacing next allows it.
    m_InterstitialCallbacks = m_Sdk->ConnectInterstitial({
        .loaded = OnlyFor(unit, [this] { OnAdLoaded(); }),
        .loadFailed = OnlyFor(unit, [this] { OnAdLoadFailed("LoadInterstitial"); }),
        .displayed = {},
        .clicked = {},
        .hidden = OnlyFor(unit, [this] { LoadInterstitial(); }),
        .displayFailed = OnlyFor(unit, [this] { LoadInterstitial(); }),
    });
    LoadInterstitial();
}

void AdsManager::LoadRewardedAd()
{
    if (m_Sdk != nullptr)
        m_Sdk->LoadRewardedAd(rewardedAdUnitId);
}

void AdsManager::LoadInterstitial()
{
    if (m_Sdk != nullptr)
        m_Sdk->LoadInterstitial(interstitialAdUnitId);
}

void AdsManager::OnAdLoaded()
{
    // One counter serves both formats, so a successful load of either brings the delay back to its
    // start.
    retryAttempt = 0;
}

void AdsManager::OnAdLoadFailed(std::string_view retryOperation)
{
    // Counted before the delay is computed, so the first failure after a success waits 2 seconds,
    // not 1.
    ++retryAttempt;
    Invoke(retryOperation, RetryDelay(retryAttempt));
}

void AdsManager::OnRewardedAdClosed()
{
    // Ends the request of the ad just closed. The reward has to arrive before this point, because
    // without the pending flag it pays nobody.
    m_ActiveData = nullptr;
    m_RewardPending = false;
    LoadRewardedAd();
}

// The flag is cleared before the requester is called, so a repeated callback pays nothing. A
// requester destroyed during the ad reads as null and is skipped, but interstitials are held back
// all the same.
void AdsManager::OnRewardedAdReceivedReward()
{
    // Paid once per ad shown, to the requester of that ad, while it lives.
    if (std::exchange(m_RewardPending, false))
        if (IRewardedAdRequester* requester = AsRequester(m_ActiveData.Get()); RouteOf(requester) != nullptr)
            requester->OnRewardedAdEarned();
    BlockInterstitials();
}

void AdsManager::Btn_ShowRewardedAd(Object* data)
{
    IRewardedAdRequester* requester = AsRequester(data);
    // Reported for each request, before it is known whether an ad is ready, so the figure counts
    // requests and not ads shown.
    if (AnalyticsEvents::Instance)
        AnalyticsEvents::Instance->FireAnalyticsEventRewardVideo(AnalyticsNameOf(requester));
    else
        Log::Warning("AdsManager: no AnalyticsEvents in this scene; the rewarded request is not reported");
    // While an ad is on screen the unit is not ready, so the pending request stays that ad's.
    if (m_Sdk != nullptr && m_Sdk->IsRewardedAdReady(rewardedAdUnitId))
    {
        // Set before the ad is shown, so that callbacks arriving during the call already find the
        // requester.
        m_ActiveData = data;
        m_RewardPending = true;
        m_Sdk->ShowRewardedAd(rewardedAdUnitId);
    }
    BlockInterstitials();
}

void AdsManager::BlockInterstitials()
{
    // The start-up credit counts from the latest rewarded request or reward, so that none of them
    // is followed by an interstitial within the gap.
    if (!m_StartInterstitialAds)
        m_ResetTimer = 0.0f;
    // These values make OnUpdate count a full interval from zero before the next interstitial,
    // even if one was already allowed.
    m_HasWatchedAd = true;
    m_CanPlayInterstitialAd = false;
    m_InterstitialTimer = 0.0f;
    m_IntervalTime = kIntervalTime;
}

void AdsManager::ShowInterstitialAd()
{
    // Being refused changes no state: if only the ad was not ready, the permission stays and the
    // next call can use it.
    if (!m_CanPlayInterstitialAd || !m_StartInterstitialAds || m_Sdk == nullptr ||
        !m_Sdk->IsInterstitialReady(interstitialAdUnitId))
        return;
    m_Sdk->ShowInterstitial(interstitialAdUnitId);
    m_HasWatchedAd = true;
    m_CanPlayInterstitialAd = false;
    m_InterstitialTimer = 0.0f;
}

void AdsManager::Btn_ShowMediationDebugger()
{
    if (!GameServices::Current().settings.debug.mediationDebugger)
    {
        Log::Warning("AdsManager: the mediation debugger is off (debug.mediationDebugger in the settings)");
        return;
    }
    if (m_Sdk != nullptr)
        m_Sdk->ShowMediationDebugger();
}

void AdsManager::OnUpdate()
{
    const float dt = Time::DeltaTime();
    // Counts only between an ad and the next permission. During start-up it stands still and
    // m_ResetTimer keeps the time instead.
    if (m_HasWatchedAd && !m_CanPlayInterstitialAd && m_StartInterstitialAds)
    {
        m_InterstitialTimer += dt;
        if (m_InterstitialTimer >= m_IntervalTime)
        {
            // Stops the count until another ad or rewarded request sets the flag again; the
            // permission itself does not expire.
            m_HasWatchedAd = false;
            m_CanPlayInterstitialAd = true;
            m_InterstitialTimer = 0.0f;
            m_IntervalTime = kIntervalTime;
        }
    }
    if (m_StartInterstitialAds)
        return;
    m_Timer += dt;
    if (m_Timer >= m_FirstInterstitialCheck)
    {
        m_StartInterstitialAds = true;
        // Credits the time since the last rewarded request. Say the start-up check is at 60
        // seconds, the interval is 30 and a request came at 50: about 10 seconds are credited, so
        // the permission comes after about 20 more, near 80.
        m_InterstitialTimer += m_ResetTimer;
        // With no request during start-up there is nothing to keep a gap from, so the first
        // interstitial is allowed at once.
        if (!m_HasWatchedAd)
            m_CanPlayInterstitialAd = true;
        else
            m_ResetTimer += dt;
    }
    else if (m_HasWatchedAd)
        m_ResetTimer += dt;
}

void RegisterAdsManager(TypeBuilder<AdsManager>& type)
{
    // The operation names LoadRewardedAd and LoadInterstitial are the strings the load-failure
    // handlers pass to Invoke; rename them together, or the retries lose their target.
    type.Base<Behaviour>()
        .Field("retryAttempt", &AdsManager::retryAttempt)
        .Field("m_ActiveRVAdType", &AdsManager::m_ActiveRVAdType)
        .Field("m_FirstInterstitialCheck", &AdsManager::m_FirstInterstitialCheck)
        .Field("m_InterstitialTimer", &AdsManager::m_InterstitialTimer)
        .Field("m_IntervalTime", &AdsManager::m_IntervalTime)
        .Field("m_HasWatchedAd", &AdsManager::m_HasWatchedAd)
        .Field("m_CanPlayInterstitialAd", &AdsManager::m_CanPlayInterstitialAd)
        .Field("m_StartInterstitialAds", &AdsManager::m_StartInterstitialAds)
        .Field("m_Timer", &AdsManager::m_Timer)
        .Field("m_ResetTimer", &AdsManager::m_ResetTimer)
        .Operation("LoadRewardedAd", &AdsManager::LoadRewardedAd)
        .Operation("LoadInterstitial", &AdsManager::LoadInterstitial)
        .Operation("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
        .Operation("Btn_ShowMediationDebugger", &AdsManager::Btn_ShowMediationDebugger);
}

TL_REGISTER(AdsManager)
{
    RegisterAdsManager(type);
}

} // namespace tg
