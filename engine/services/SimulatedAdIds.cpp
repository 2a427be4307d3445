/*
 * Draws four ids from a seed and wraps an environment so that their variables answer with them,
 * ahead of whatever `base` holds. The returned function owns the ids, so repeated lookups give the
 * same text.
 */
#include "engine/services/SimulatedAdIds.h"

#include "platform/core/Random.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace tl
{
namespace
{

// These lengths and the alphabets below must satisfy SdkKeyRule and UnitIdRule in
// SettingsFile.cpp, or LoadSettings would ignore the ids with a warning.
constexpr size_t kSdkKeyLength = 86;
constexpr size_t kUnitIdLength = 16;
constexpr std::string_view kKeyLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string Draw(RandomSource& random, std::string_view letters, size_t length)
{
    std::string text(length, ' ');
    for (char& c : text)
        c = letters[random.NextUInt() % letters.size()];
    return text;
}

} // namespace

Environment WithSimulatedAdIds(Environment base, uint64_t seed)
{
    RandomSource random(seed);
    // The four draws share one generator, so their order is part of the result: swapping two gives
    // other ids for the same seed.
    std::string key = Draw(random, kKeyLetters, kSdkKeyLength);
    std::string rewarded = Draw(random, kHexDigits, kUnitIdLength);
    std::string interstitial = Draw(random, kHexDigits, kUnitIdLength);
    std::string banner = Draw(random, kHexDigits, kUnitIdLength);
    if (!base)
        base = ProcessEnvironment();
    return [base = std::move(base), key = std::move(key), rewarded = std::move(rewarded),
            interstitial = std::move(interstitial),
            banner = std::move(banner)](const char* name) -> std::optional<std::string>
    {
        namespace v = SettingsVariables;
        if (std::strcmp(name, v::AdSdkKey) == 0)
            return key;
        if (std::strcmp(name, v::RewardedAdUnitId) == 0)
            return rewarded;
        if (std::strcmp(name, v::InterstitialAdUnitId) == 0)
            return interstitial;
        if (std::strcmp(name, v::BannerAdUnitId) == 0)
            return banner;
        return base(name);
    };
}

} // namespace tl
