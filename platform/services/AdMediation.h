#pragma once

#include "platform/math/Color.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl
{

enum class AdFormat
{
    Banner,
    Interstitial,
    Rewarded,
};

enum class BannerPosition
{
    TopCenter,
    BottomCenter,
};

/// What the SDK tells about an ad it loaded or showed.
struct AdInfo
{
    std::string adUnitId;
    AdFormat format = AdFormat::Rewarded;
    std::string networkName; ///< The ad network that filled the request.
    double revenue = 0.0;    ///< Revenue of the impression in US dollars; 0 before it is shown.
};

enum class AdErrorCode
{
    NoFill,         ///< No network had an ad for the request.
    NotInitialized, ///< The SDK was used before it reported that it is initialised.
    NotReady,       ///< Show was asked for with no ad loaded.
    AlreadyShowing, ///< Another full-screen ad is on screen.
    DisplayFailed,  ///< The ad was loaded but could not be shown.
};

struct AdError
{
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

struct AdReward
{
    std::string label;
    int32_t amount = 0;
};

using AdInfoCallback = std::function<void(const std::string& adUnitId, const AdInfo& info)>;
using AdErrorCallback = std::function<void(const std::string& adUnitId, const AdError& error)>;
using AdDisplayErrorCallback =
    std::function<void(const std::string& adUnitId, const AdError& error, const AdInfo& info)>;
using AdRewardCallback =
    std::function<void(const std::string& adUnitId, const AdReward& reward, const AdInfo& info)>;

/// Handlers of rewarded-ad callbacks; an empty handler is not called.
struct RewardedAdCallbacks
{
    AdInfoCallback loaded{};
    AdErrorCallback loadFailed{};
    AdInfoCallback displayed{};
    AdInfoCallback clicked{};
    AdInfoCallback revenuePaid{};
    AdInfoCallback hidden{};
    AdDisplayErrorCallback displayFailed{};
    AdRewardCallback rewardReceived{};
};

/// Handlers of interstitial callbacks; an empty handler is not called.
struct InterstitialAdCallbacks
{
    AdInfoCallback loaded{};
    AdErrorCallback loadFailed{};
    AdInfoCallback displayed{};
    AdInfoCallback clicked{};
    AdInfoCallback hidden{};
    AdDisplayErrorCallback displayFailed{};
};

/// Handlers of banner callbacks; an empty handler is not called.
struct BannerAdCallbacks
{
    AdInfoCallback loaded{};
    AdErrorCallback loadFailed{};
    AdInfoCallback clicked{};
    AdInfoCallback revenuePaid{};
    AdInfoCallback expanded{};
    AdInfoCallback collapsed{};
};

/// Keeps a set of handlers connected; destroying or disconnecting it removes them, so an owner that
/// goes away is never called back. Outliving the SDK that issued it is harmless.
class AdConnection
{
public:
    AdConnection() = default;
    explicit AdConnection(std::function<void()> disconnect) : m_Disconnect(std::move(disconnect)) {}
    AdConnection(const AdConnection&) = delete;
    AdConnection& operator=(const AdConnection&) = delete;
    AdConnection(AdConnection&& other) noexcept : m_Disconnect(std::exchange(other.m_Disconnect, {})) {}
    AdConnection& operator=(AdConnection&& other) noexcept
    {
        if (this != &other)
        {
            Disconnect();
            m_Disconnect = std::exchange(other.m_Disconnect, {});
        }
        return *this;
    }
    ~AdConnection() { Disconnect(); }

    /// Removes the handlers; nothing happens when already disconnected.
    void Disconnect()
    {
        if (m_Disconnect)
            std::exchange(m_Disconnect, {})();
    }
    bool IsConnected() const { return static_cast<bool>(m_Disconnect); }

private:
    std::function<void()> m_Disconnect;
};

/// Connected handler sets of one kind, for SDK implementations. Delivery walks a copy of the list and
/// skips sets disconnected meanwhile, so a handler may connect or disconnect handlers while called.
template <class Callbacks>
class AdCallbackList
{
public:
    AdCallbackList() : m_State(std::make_shared<State>()) {}

    [[nodiscard]] AdConnection Connect(Callbacks callbacks)
    {
        const uint64_t id = ++m_State->nextId;
        m_State->entries.push_back({id, std::make_shared<Callbacks>(std::move(callbacks))});
        std::weak_ptr<State> weak = m_State;
        return AdConnection(
            [weak, id]
            {
                if (auto state = weak.lock())
                    std::erase_if(state->entries, [id](const Entry& e) { return e.id == id; });
            });
    }

    /// Calls `member` of every connected set that has it, with `args`.
    template <class Member, class... Args>
    void Raise(Member member, const Args&... args) const
    {
        const std::vector<Entry> snapshot = m_State->entries;
        for (const Entry& entry : snapshot)
        {
            if (!IsConnected(entry.id))
                continue;
            const auto& handler = (*entry.callbacks).*member;
            if (handler)
                handler(args...);
        }
    }

    size_t Count() const { return m_State->entries.size(); }

private:
    struct Entry
    {
        uint64_t id;
        std::shared_ptr<const Callbacks> callbacks;
    };
    struct State
    {
        std::vector<Entry> entries;
        uint64_t nextId = 0;
    };

    bool IsConnected(uint64_t id) const
    {
        return std::any_of(m_State->entries.begin(), m_State->entries.end(),
                           [id](const Entry& e) { return e.id == id; });
    }

    std::shared_ptr<State> m_State;
};

/// The ad-mediation SDK: start-up, banners, interstitials, rewarded ads and their callbacks. No
/// callback is ever called from inside one of these operations: the SDK delivers them later, on the
/// main thread, from its own update.
class AdMediation
{
public:
    virtual ~AdMediation() = default;

    /// Sets the SDK key; call before Initialize. The key is a secret and is never logged.
    virtual void SetSdkKey(std::string_view key) = 0;
    /// Starts the SDK; `onInitialized` is called once when it is ready. A second call does nothing.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;

    /// Creates the banner of `adUnitId` at `position` and starts loading it; it is hidden until shown.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    /// Colour of the strip behind the banner's content.
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    /// Shows a created banner; ignored (with a warning) for a banner never created.
    virtual void ShowBanner(const std::string& adUnitId) = 0;

    /// Loads a rewarded ad; answered by `loaded` or `loadFailed`. Ignored while one loads or is ready.
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    /// Shows the loaded rewarded ad; answered by `displayed` ... `hidden`, or by `displayFailed`.
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    /// Loads an interstitial; answered by `loaded` or `loadFailed`. Ignored while one loads or is ready.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    /// Shows the loaded interstitial; answered by `displayed` ... `hidden`, or by `displayFailed`.
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    /// Opens the SDK's debugging view of its networks and ad units.
    virtual void ShowMediationDebugger() = 0;

    /// Connects handlers for the callbacks of every unit of one format, until the connection ends.
    [[nodiscard]] virtual AdConnection ConnectRewarded(RewardedAdCallbacks callbacks) = 0;
    [[nodiscard]] virtual AdConnection ConnectInterstitial(InterstitialAdCallbacks callbacks) = 0;
    [[nodiscard]] virtual AdConnection ConnectBanner(BannerAdCallbacks callbacks) = 0;
};

inline const char* ToString(AdFormat format)
{
    switch (format)
    {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    }
    return "?";
}

} // namespace tl
