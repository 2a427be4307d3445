#pragma once

#include <cstdint>

namespace tg
{

/// The two price formulas of the upgrades and the mountain lanes, in single precision.
class CostFunctions
{
public:
    /// growth raised to the power currentLevel (a float power), times baseCost.
    static float ExponentialCost(int baseCost, int currentLevel, float growth);
    /// baseCost + growth × (currentLevel − 1), in 32-bit integer arithmetic (wrapping, as such
    /// arithmetic does, far beyond any price the game reaches).
    static int LinearCost(int baseCost, int currentLevel, int growth);
    /// A price in whole coins: truncated toward zero, after clamping to the 32-bit range (a price
    /// too large for it costs INT32_MAX, never a wrapped or negative amount); NaN costs 0.
    static int32_t ToWholeCoins(float cost);
};

} // namespace tg
