#pragma once

#include "engine/ads/SimulatedAdNetwork.h"
#include "platform/services/Settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tl
{

/// The environment variables that set the outside services' keys and ids; each overrides the
/// settings file's value.
namespace SettingsVariables
{
inline constexpr const char* AdSdkKey = "TIMBERLOOP_AD_SDK_KEY";
inline constexpr const char* RewardedAdUnitId = "TIMBERLOOP_AD_REWARDED_UNIT_ID";
inline constexpr const char* InterstitialAdUnitId = "TIMBERLOOP_AD_INTERSTITIAL_UNIT_ID";
inline constexpr const char* BannerAdUnitId = "TIMBERLOOP_AD_BANNER_UNIT_ID";
inline constexpr const char* AnalyticsGameKey = "TIMBERLOOP_ANALYTICS_GAME_KEY";
inline constexpr const char* AnalyticsSecretKey = "TIMBERLOOP_ANALYTICS_SECRET_KEY";
inline constexpr const char* LaunchAnalyticsKey = "TIMBERLOOP_LAUNCH_ANALYTICS_KEY";
/// "1" or "true" turns the debug keys on, "0" or "false" off.
inline constexpr const char* DebugKeys = "TIMBERLOOP_DEBUG_KEYS";
/// "1" or "true" lets the mediation debugger open, "0" or "false" keeps it shut.
inline constexpr const char* MediationDebugger = "TIMBERLOOP_DEBUG_MEDIATION";
} // namespace SettingsVariables

/// Reads one environment variable; nothing when unset or empty.
using Environment = std::function<std::optional<std::string>(const char* name)>;
/// The process environment.
Environment ProcessEnvironment();

/// Everything the settings give.
struct LoadedSettings
{
    ServiceSettings services;
    AdSimulationSettings adSimulation;
};

/// Reads the settings file (JSON, see docs/stores.md; a missing file means all defaults) and lays the
/// environment over it. A value of the wrong form is ignored with a warning that names where it came
/// from but never shows it; a file that is not valid JSON gives one error line with its position.
LoadedSettings LoadSettings(const std::filesystem::path& settingsFile, const Environment& environment);

/// One line for the log saying which keys and ids are set, without any secret value.
std::string DescribeSettings(const ServiceSettings& settings);

} // namespace tl
