#pragma once

#include "game/monetisation/RVAdType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tl
{
template <class T>
class TypeBuilder;
} // namespace tl

namespace tg
{

class IRewardedAdRequester;

/// The ad service: starts the ad-mediation SDK, keeps one rewarded ad and one interstitial loaded
/// (retrying with a back-off shared by both), shows the banner, paces interstitials in game time and
/// pays each earned reward to the requester whose ad was shown. One lives, surviving scene loads.
class AdsManager : public tl::Behaviour
{
public:
    /// Preferences key: 1 once the game has started before.
    static constexpr std::string_view kFirstPlayKey = "ADFirstPlay";
    /// Seconds before the first interstitial on the first launch ever, and on later launches.
    static constexpr float kFirstInterstitialCheckFirstPlay = 185.0f;
    static constexpr float kFirstInterstitialCheck = 65.0f;
    /// The least gap in seconds between ads.
    static constexpr float kIntervalTime = 65.0f;
    /// Seconds of game time from start-up to the banner.
    static constexpr float kBannerDelay = 10.0f;
    /// The back-off doubles per consecutive load failure up to 2^kMaxRetryExponent seconds.
    static constexpr int32_t kMaxRetryExponent = 6;

    inline static tl::Ref<AdsManager> Instance;

    /// Asks for a rewarded ad on behalf of `data` (the requesting component, or null): sends the
    /// "rv_clicked_" event of its class, shows the ad if one is loaded, and blocks interstitials for
    /// 65 seconds either way.
    void Btn_ShowRewardedAd(tl::Object* data);
    /// Shows an interstitial if pacing allows and one is loaded; else does nothing.
    void ShowInterstitialAd();
    /// Opens the SDK's mediation debugger, only when the settings turn it on.
    void Btn_ShowMediationDebugger();
    void InitializeBannerAds();
    void InitializeRewardedAds();
    void InitializeInterstitialAds();

    /// Delay in seconds before the next load after `failures` consecutive failures: 2, 4, ... 64.
    static float RetryDelay(int32_t failures);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    tl::Secret m_MaxDevKey;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    int32_t retryAttempt = 0;
    RVAdType m_ActiveRVAdType = RVAdType::UpgradeButton;
    /// The requester of the rewarded ad on screen: set when the ad is shown, cleared when it is hidden
    /// or fails to show.
    tl::Ref<tl::Object> m_ActiveData;
    float m_FirstInterstitialCheck = 0.0f;
    float m_InterstitialTimer = 0.0f;
    float m_IntervalTime = kIntervalTime;
    bool m_HasWatchedAd = false;
    bool m_CanPlayInterstitialAd = false;
    bool m_StartInterstitialAds = false;
    float m_Timer = 0.0f;
    float m_ResetTimer = 0.0f;

private:
    friend void RegisterAdsManager(tl::TypeBuilder<AdsManager>& type);

    tl::Routine ShowBannerAd();
    void LoadRewardedAd();
    void LoadInterstitial();
    void HandleFirstTimePlay();
    void OnSdkInitialized();
    /// Starts the 65-second gap: an ad was shown, asked for or earned.
    void BlockInterstitials();

    void OnAdLoaded();
    /// A load failed: one more consecutive failure, and `retryOperation` runs after the back-off.
    void OnAdLoadFailed(std::string_view retryOperation);
    void OnRewardedAdClosed();
    void OnRewardedAdReceivedReward();

    /// The SDK, once the settings gave the three unit ids; null otherwise.
    tl::AdMediation* m_Sdk = nullptr;
    /// A shown rewarded ad has not paid its reward yet.
    bool m_RewardPending = false;
    tl::AdConnection m_RewardedCallbacks;
    tl::AdConnection m_InterstitialCallbacks;
    tl::AdConnection m_BannerCallbacks;
};

} // namespace tg
