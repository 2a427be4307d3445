#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>

namespace tl
{

/// A key or token of an outside service. It cannot be streamed, so it cannot reach a log line by
/// accident; `Reveal` hands the value to the service that needs it.
class Secret
{
public:
    Secret() = default;
    explicit Secret(std::string value) : m_Value(std::move(value)) {}

    bool IsSet() const { return !m_Value.empty(); }
    size_t Length() const { return m_Value.size(); }
    /// The value itself: for the service it belongs to, never for a log, a file or an event.
    const std::string& Reveal() const { return m_Value; }

    bool operator==(const Secret&) const = default;
    friend std::ostream& operator<<(std::ostream&, const Secret&) = delete;

private:
    std::string m_Value;
};

/// The ad-mediation SDK's key and the three ad unit ids.
struct AdSettings
{
    Secret sdkKey;                    ///< 86 letters and digits.
    std::string rewardedAdUnitId;     ///< 16 lower-case hexadecimal digits.
    std::string interstitialAdUnitId; ///< 16 lower-case hexadecimal digits.
    std::string bannerAdUnitId;       ///< 16 lower-case hexadecimal digits.
};

/// The analytics service's keys, and the key of the analytics SDK started at launch.
struct AnalyticsSettings
{
    Secret gameKey;
    Secret secretKey;
    Secret launchKey; ///< 20 capital letters and digits.
};

/// Switches for developers. Off in a player's build unless set on purpose.
struct DebugSettings
{
    /// The wallet's debug keys (C: 100 coins, X: erase every preference) and its cheat button work.
    bool debugKeys = false;
    /// The ad SDK's mediation debugger opens from its debug button.
    bool mediationDebugger = false;
};

/// Configuration of the outside services, from the settings file and the environment.
struct ServiceSettings
{
    AdSettings ads;
    AnalyticsSettings analytics;
    DebugSettings debug;
};

} // namespace tl
