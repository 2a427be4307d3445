#include "game/upgrades/CostFunctions.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace tg
{

float CostFunctions::ExponentialCost(int baseCost, int currentLevel, float growth)
{
    const auto power = std::pow(growth, static_cast<float>(currentLevel));
    static_assert(std::is_same_v<decltype(power), const float>, "the price is computed in single precision");
    return power * static_cast<float>(baseCost);
}

int CostFunctions::LinearCost(int baseCost, int currentLevel, int growth)
{
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    const uint32_t steps = static_cast<uint32_t>(currentLevel) - 1u;
    return static_cast<int>(static_cast<uint32_t>(baseCost) + static_cast<uint32_t>(growth) * steps);
}

int32_t CostFunctions::ToWholeCoins(float cost)
{
    // 2^31 is the first float above the range; INT32_MAX itself has no float.
    constexpr float limit = 2147483648.0f;
    if (std::isnan(cost))
        return 0;
    if (cost >= limit)
        return std::numeric_limits<int32_t>::max();
    if (cost < -limit)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(cost);
}

} // namespace tg
