#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tg
{

/// The upgradable quantities of the game. The constant's name is also its save key, spelt exactly as
/// here (`sCRAPER_RANGE` included).
enum class Upgradable : int32_t
{
    PLAYER_SPEED = 0,
    STACK_CAPACITY = 1,
    MACHINE_POWER = 2,
    MACHINE_RANGE = 3,
    HELPER_1 = 4,
    HELPER_2 = 5,
    WOOD_GROWTH = 6,
    HELPER_UNLOCK = 7,
    HELPER_SPEED = 8,
    HELPER_CAPACITY = 9,
    HELPER_2_SPEED = 10,
    HELPER_2_CAPACITY = 11,
    HELPER_3_SPEED = 12,
    HELPER_3_CAPACITY = 13,
    HELPER_4_SPEED = 14,
    HELPER_4_CAPACITY = 15,
    SAW_POWER = 16,
    SAW_RANGE = 17,
    SCRAPER_POWER = 18,
    sCRAPER_RANGE = 19,
    AXE_POWER = 20,
    AXE_RANGE = 21,
};

/// The number of Upgradable constants; their values run 0 .. UpgradableCount - 1.
inline constexpr int UpgradableCount = 22;

/// The constant's name, which is its save key ("PLAYER_SPEED", "sCRAPER_RANGE"); empty for a value
/// that is none.
std::string_view UpgradableName(Upgradable upgradable);

/// Which cost formula prices a configuration.
enum class GrowthFunction : int32_t
{
    Exponential = 0,
    Linear = 1,
};

/// The same two formulas, as the lane purchases choose them.
enum class CostType : int32_t
{
    Exponential = 0,
    Linear = 1,
};

} // namespace tg
