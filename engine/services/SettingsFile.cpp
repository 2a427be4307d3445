/*
 * Builds the settings in layers: defaults, then the fields of a JSON file that pass their checks,
 * then environment variables, so the last valid value wins. File and environment texts are tested
 * against the same rules, and a variable that fails its rule leaves the file's value in place. The
 * file is read through a Reader, which carries the file name for its warnings. A warning about a
 * text names the field or variable and the form wanted, not the value, which may be a key.
 */
#include "engine/services/SettingsFile.h"

#include "platform/core/Ascii.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace tl
{
namespace
{

using nlohmann::json;

// Compares with ASCII ranges, so the locale has no say and a negative char is simply refused;
// std::isalnum would need a cast to unsigned char first.
bool IsAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsUpperOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
// Refuses bytes from 0x80 up on every platform: where char is signed they are negative and fail
// the first test, where it is unsigned they fail the second.
bool IsVisible(char c)
{
    return c > ' ' && c < 0x7f;
}

// The form a text value must have. `description` completes the warning "... is not ...", so it has
// to read as a noun phrase.
struct Rule
{
    size_t length; ///< 0: any length.
    bool (*allowed)(char);
    const char* description;
};

constexpr Rule SdkKeyRule{86, IsAlnum, "86 letters and digits"};
constexpr Rule UnitIdRule{16, IsLowerHex, "16 lower-case hexadecimal digits"};
constexpr Rule LaunchKeyRule{20, IsUpperOrDigit, "20 capital letters and digits"};
constexpr Rule AnyKeyRule{0, IsVisible, "visible characters without spaces"};

// Length is counted in bytes. The test for an empty value is needed because all_of is true for an
// empty range, so a rule of length 0 would otherwise accept "".
bool Fits(const std::string& value, const Rule& rule)
{
    return !value.empty() && (rule.length == 0 || value.size() == rule.length) &&
           std::all_of(value.begin(), value.end(), rule.allowed);
}

// Reads the settings file's fields, warning once per problem and never quoting a value.
class Reader
{
public:
    explicit Reader(std::string file) : m_File(std::move(file)) {}

    // Takes the string at `section.field` when it fits `rule`.
    void Text(const json& section, const std::string& path, const char* field, const Rule& rule,
              std::string& out)
    {
        // An absent field is no problem: `out` keeps what it held, which is how defaults survive.
        if (!section.contains(field))
            return;
        // operator[] on a const json must not be given a missing key, so the contains check has to
        // come first.
        const json& value = section[field];
        // The type is tested before get, which throws on a mismatch; the try block in ReadFile
        // covers only the parse and would not catch it.
        if (!value.is_string() || !Fits(value.get<std::string>(), rule))
        {
            Warn(fmt::format("{}.{} is not {}; ignored", path, field, rule.description));
            return;
        }
        out = value.get<std::string>();
    }

    // Accepts only JSON true and false. A 1 or a quoted "true" draws the warning here, although
    // OverrideFlag takes both from the environment.
    void Flag(const json& section, const std::string& path, const char* field, bool& out)
    {
        if (!section.contains(field))
            return;
        if (!section[field].is_boolean())
        {
            Warn(fmt::format("{}.{} is not true or false; ignored", path, field));
            return;
        }
        out = section[field].get<bool>();
    }

    // Whole numbers are taken too, so 2 reads as 2.0. Ranges are not checked here; ReadSimulation
    // leaves them to Validate.
    void Number(const json& section, const std::string& path, const char* field, double& out)
    {
        if (!section.contains(field))
            return;
        if (!section[field].is_number())
        {
            Warn(fmt::format("{}.{} is not a number; ignored", path, field));
            return;
        }
        out = section[field].get<double>();
    }

    // Warns about fields outside `known`: most likely a misspelt name.
    void Unknown(const json& section, const std::string& path, std::initializer_list<const char*> known)
    {
        // The empty object that Object returns for an absent section has no items, so such a
        // section gives no warnings.
        for (const auto& item : section.items())
        {
            // A named copy: clang 14 cannot capture a structured binding in the lambda.
            const std::string& name = item.key();
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return name == k; }))
                Warn(fmt::format("unknown setting {}{}{}", path, path.empty() ? "" : ".", name));
        }
    }

    // The object at `section.field`; an empty one (with a warning when it is something else).
    const json& Object(const json& section, const std::string& path, const char* field)
    {
        // Returned by reference, so the fallback must outlive the call; static makes it do so.
        static const json empty = json::object();
        if (!section.contains(field))
            return empty;
        if (!section[field].is_object())
        {
            Warn(fmt::format("{}{}{} is not an object; ignored", path, path.empty() ? "" : ".", field));
            return empty;
        }
        // This reference points into the parsed document, which must stay alive while the section
        // is read; in ReadFile `root` does.
        return section[field];
    }

    void Warn(const std::string& message)
    {
        Log::Warning(fmt::format("settings file {}: {}", m_File, message));
    }

private:
    std::string m_File;
};

// Failures act on two levels. A field of the wrong type is skipped alone: with "fillRate": "high"
// the old fill rate stays and the other fields still count. A number that Validate rejects drops
// the whole block, which is why the fields go into a copy that replaces `out` only at the end.
void ReadSimulation(Reader& reader, const json& simulation, AdSimulationSettings& out)
{
    const std::string path = "ads.simulation";
    AdSimulationSettings candidate = out;
    reader.Number(simulation, path, "fillRate", candidate.fillRate);
    reader.Number(simulation, path, "loadTime", candidate.loadTime);
    reader.Number(simulation, path, "initializeTime", candidate.initializeTime);
    reader.Number(simulation, path, "adLength", candidate.adLength);
    reader.Number(simulation, path, "closeEarlyAfter", candidate.closeEarlyAfter);
    reader.Number(simulation, path, "clickRate", candidate.clickRate);
    reader.Number(simulation, path, "revenuePerImpression", candidate.revenuePerImpression);
    reader.Number(simulation, path, "bannerRefresh", candidate.bannerRefresh);
    reader.Number(simulation, path, "bannerExpandedTime", candidate.bannerExpandedTime);
    if (simulation.contains("seed"))
    {
        // The parser keeps a non-negative integer as unsigned, so 7 passes while -7, 7.0 and "7"
        // are refused. An integer too large for 64 bits becomes a floating-point number and is
        // refused as well.
        if (simulation["seed"].is_number_unsigned())
            candidate.seed = simulation["seed"].get<uint64_t>();
        else
            reader.Warn("ads.simulation.seed is not a whole number of 0 or more; ignored");
    }
    const json& viewer = reader.Object(simulation, path, "viewer");
    reader.Number(viewer, path + ".viewer", "watchToEnd", candidate.viewer.watchToEnd);
    reader.Number(viewer, path + ".viewer", "closeEarly", candidate.viewer.closeEarly);
    reader.Number(viewer, path + ".viewer", "failToShow", candidate.viewer.failToShow);
    reader.Unknown(viewer, path + ".viewer", {"watchToEnd", "closeEarly", "failToShow"});
    reader.Unknown(simulation, path,
                   {"fillRate", "loadTime", "initializeTime", "adLength", "closeEarlyAfter", "clickRate",
                    "revenuePerImpression", "bannerRefresh", "bannerExpandedTime", "seed", "viewer"});

    // Validate sees the file's values laid over what `out` held, so a field the file leaves out is
    // checked with its earlier value.
    const std::vector<std::string> problems = candidate.Validate();
    if (problems.empty())
    {
        out = candidate;
        return;
    }
    std::string joined;
    for (const std::string& p : problems)
        joined += (joined.empty() ? "" : ", ") + p;
    reader.Warn(fmt::format("ads.simulation ignored: {}", joined));
}

// Leaves `out` untouched when the file cannot be opened, cannot be parsed or holds no object;
// LoadSettings then carries on with the environment.
void ReadFile(const std::filesystem::path& file, LoadedSettings& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    json root;
    try
    {
        // Of the two handlers below, the one for parse_error must stand first: it derives from
        // json::exception, so in the other order the position would never be reported.
        root = json::parse(text);
    }
    catch (const json::parse_error& error)
    {
        // The parser's own message quotes the text it choked on, which may be a key: give the place only.
        const size_t offset = std::min<size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
        // The parser counts bytes from 1, hence the offset of byte - 1. The line is one more than
        // the newlines before that offset.
        const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
        // Searching back from offset - 1 leaves out a newline at the offset itself, which still
        // belongs to the line it ends, in step with the count above.
        const size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        const size_t column = offset - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
        Log::Error(
            fmt::format("settings file {} is not valid JSON (line {}, column {}); using the environment "
                        "and defaults",
                        file.string(), line, column));
        return;
    }
    catch (const json::exception&)
    {
        // A number past any double: the parser throws a range error, which names the number only.
        Log::Error(fmt::format("settings file {} is not valid JSON (a number too large to read); using the "
                               "environment and defaults",
                               file.string()));
        return;
    }
    Reader reader(file.string());
    // Valid JSON can also be an array or a bare number such as 42, in which no field can be looked
    // up by name.
    if (!root.is_object())
    {
        reader.Warn("the file is not a JSON object; ignored");
        return;
    }
    // An empty path marks the top level: Object and Unknown then leave out the dot, so a warning
    // says "ads" and not ".ads".
    const json& ads = reader.Object(root, "", "ads");
    reader.Text(ads, "ads", "rewardedAdUnitId", UnitIdRule, out.services.ads.rewardedAdUnitId);
    reader.Text(ads, "ads", "interstitialAdUnitId", UnitIdRule, out.services.ads.interstitialAdUnitId);
    reader.Text(ads, "ads", "bannerAdUnitId", UnitIdRule, out.services.ads.bannerAdUnitId);
    // One scratch string serves all four keys. std::exchange empties it after each, so a key that
    // is absent or malformed ends up as an empty Secret and not as a copy of the key read before
    // it.
    std::string secret;
    reader.Text(ads, "ads", "sdkKey", SdkKeyRule, secret);
    out.services.ads.sdkKey = Secret(std::exchange(secret, {}));
    ReadSimulation(reader, reader.Object(ads, "ads", "simulation"), out.adSimulation);
    // The list has to name each field read above: one that is read but not listed would take
    // effect and still be reported as unknown.
    reader.Unknown(ads, "ads",
                   {"sdkKey", "rewardedAdUnitId", "interstitialAdUnitId", "bannerAdUnitId", "simulation"});

    const json& analytics = reader.Object(root, "", "analytics");
    reader.Text(analytics, "analytics", "gameKey", AnyKeyRule, secret);
    out.services.analytics.gameKey = Secret(std::exchange(secret, {}));
    reader.Text(analytics, "analytics", "secretKey", AnyKeyRule, secret);
    out.services.analytics.secretKey = Secret(std::exchange(secret, {}));
    reader.Text(analytics, "analytics", "launchKey", LaunchKeyRule, secret);
    out.services.analytics.launchKey = Secret(std::exchange(secret, {}));
    reader.Unknown(analytics, "analytics", {"gameKey", "secretKey", "launchKey"});

    const json& debug = reader.Object(root, "", "debug");
    reader.Flag(debug, "debug", "keys", out.services.debug.debugKeys);
    reader.Flag(debug, "debug", "mediationDebugger", out.services.debug.mediationDebugger);
    reader.Unknown(debug, "debug", {"keys", "mediationDebugger"});
    reader.Unknown(root, "", {"ads", "analytics", "debug"});
}

// Changes `out` only when the variable is present and fits. ProcessEnvironment reports an empty
// variable as absent, so setting one to nothing does not clear the file's value.
void Override(const Environment& environment, const char* name, const Rule& rule, std::string& out)
{
    // `environment` must hold a function; calling an empty std::function throws
    // std::bad_function_call.
    const std::optional<std::string> value = environment(name);
    if (!value)
        return;
    if (!Fits(*value, rule))
    {
        Log::Warning(fmt::format("settings: {} is not {}; ignored", name, rule.description));
        return;
    }
    out = *value;
}

// Lets the string overload do the check on a revealed copy. If the variable is absent or refused,
// the copy is unchanged and the same key is wrapped again.
void Override(const Environment& environment, const char* name, const Rule& rule, Secret& out)
{
    std::string value = out.Reveal();
    Override(environment, name, rule, value);
    out = Secret(std::move(value));
}

// The match is exact and case-sensitive: "TRUE" or "yes" draws the warning and leaves the flag as
// it was.
void OverrideFlag(const Environment& environment, const char* name, bool& out)
{
    const std::optional<std::string> value = environment(name);
    if (!value)
        return;
    if (*value == "1" || *value == "true")
        out = true;
    else if (*value == "0" || *value == "false")
        out = false;
    else
        Log::Warning(fmt::format("settings: {} is not 1, 0, true or false; ignored", name));
}

} // namespace

// The variable is looked up at each call, not when the function is made, so a later change to the
// environment is seen.
Environment ProcessEnvironment()
{
    return [](const char* name) -> std::optional<std::string>
    {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            return std::nullopt;
        // Copied at once, since a later call that reads or changes the environment may overwrite
        // the buffer getenv returned.
        return std::string(value);
    };
}

LoadedSettings LoadSettings(const std::filesystem::path& settingsFile, const Environment& environment)
{
    LoadedSettings settings;
    ReadFile(settingsFile, settings);
    namespace v = SettingsVariables;
    AdSettings& ads = settings.services.ads;
    // These calls must follow ReadFile. It assigns the four keys even when the file lacks them, so
    // in the other order it would wipe out keys taken from the environment.
    Override(environment, v::AdSdkKey, SdkKeyRule, ads.sdkKey);
    Override(environment, v::RewardedAdUnitId, UnitIdRule, ads.rewardedAdUnitId);
    Override(environment, v::InterstitialAdUnitId, UnitIdRule, ads.interstitialAdUnitId);
    Override(environment, v::BannerAdUnitId, UnitIdRule, ads.bannerAdUnitId);
    AnalyticsSettings& analytics = settings.services.analytics;
    Override(environment, v::AnalyticsGameKey, AnyKeyRule, analytics.gameKey);
    Override(environment, v::AnalyticsSecretKey, AnyKeyRule, analytics.secretKey);
    Override(environment, v::LaunchAnalyticsKey, LaunchKeyRule, analytics.launchKey);
    OverrideFlag(environment, v::DebugKeys, settings.services.debug.debugKeys);
    OverrideFlag(environment, v::MediationDebugger, settings.services.debug.mediationDebugger);
    return settings;
}

// For settings from LoadSettings, "not set" also covers a key or id that was given in the wrong
// form, because a refused value is not stored.
std::string DescribeSettings(const ServiceSettings& settings)
{
    auto set = [](bool isSet) { return isSet ? "set" : "not set"; };
    const AdSettings& ads = settings.ads;
    const AnalyticsSettings& analytics = settings.analytics;
    return fmt::format("settings: ad SDK key {}, rewarded unit {}, interstitial unit {}, banner unit {}; "
                       "analytics game key {}, secret key {}, launch key {}; debug keys {}, "
                       "mediation debugger {}",
                       set(ads.sdkKey.IsSet()), set(!ads.rewardedAdUnitId.empty()),
                       set(!ads.interstitialAdUnitId.empty()), set(!ads.bannerAdUnitId.empty()),
                       set(analytics.gameKey.IsSet()), set(analytics.secretKey.IsSet()),
                       set(analytics.launchKey.IsSet()), settings.debug.debugKeys ? "on" : "off",
                       settings.debug.mediationDebugger ? "on" : "off");
}

} // namespace tl
