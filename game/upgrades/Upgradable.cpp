/*
 * A single table of names feeds both the reflection data and UpgradableName, so the two cannot
 * drift apart in spelling. The three enums register themselves during static initialisation, with
 * no call from elsewhere. UpgradableName only reads the constant table and depends on no earlier
 * step.
 */
#include "game/upgrades/Upgradable.h"

#include "platform/data/Reflection.h"

#include <string>
#include <utility>
#include <vector>

namespace tg
{

namespace
{

// Position is meaning: entry i names the constant of value i, so entry 0 is PLAYER_SPEED and entry
// 19 is sCRAPER_RANGE. Reordering or respelling an entry would detach levels already saved under
// the old key.
constexpr std::array<std::string_view, UpgradableCount> g_UpgradableNames = {
    "PLAYER_SPEED",      "STACK_CAPACITY",    "MACHINE_POWER",  "MACHINE_RANGE",     "HELPER_1",
    "HELPER_2",          "WOOD_GROWTH",       "HELPER_UNLOCK",  "HELPER_SPEED",      "HELPER_CAPACITY",
    "HELPER_2_SPEED",    "HELPER_2_CAPACITY", "HELPER_3_SPEED", "HELPER_3_CAPACITY", "HELPER_4_SPEED",
    "HELPER_4_CAPACITY", "SAW_POWER",         "SAW_RANGE",      "SCRAPER_POWER",     "sCRAPER_RANGE",
    "AXE_POWER",         "AXE_RANGE",
};

const tl::EnumInfo& RegisterUpgradable()
{
    std::vector<std::pair<std::string, Upgradable>> values;
    values.reserve(UpgradableCount);
    for (int i = 0; i < UpgradableCount; ++i)
        values.emplace_back(std::string(g_UpgradableNames[static_cast<size_t>(i)]),
                            static_cast<Upgradable>(i));
    return tl::RegisterEnum<Upgradable>("Upgradable", std::move(values));
}

// Binding the result to a namespace-scope reference is what makes the registration run.
[[maybe_unused]] const tl::EnumInfo& g_UpgradableEnum = RegisterUpgradable();
[[maybe_unused]] const tl::EnumInfo& g_GrowthFunctionEnum = tl::RegisterEnum<GrowthFunction>(
    "GrowthFunction", {{"Exponential", GrowthFunction::Exponential}, {"Linear", GrowthFunction::Linear}});
[[maybe_unused]] const tl::EnumInfo& g_CostTypeEnum = tl::RegisterEnum<CostType>(
    "CostType", {{"Exponential", CostType::Exponential}, {"Linear", CostType::Linear}});

} // namespace

std::string_view UpgradableName(Upgradable upgradable)
{
    const auto index = static_cast<int32_t>(upgradable);
    // Accepts 0 to 21; -1 or 22 would index outside the array.
    if (index < 0 || index >= UpgradableCount)
        return {};
    return g_UpgradableNames[static_cast<size_t>(index)];
}

} // namespace tg
