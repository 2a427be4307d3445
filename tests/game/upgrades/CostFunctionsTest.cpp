/*
 * Checks the price formulas as plain functions, without a scene: an exponential price in float, a
 * linear price in 32-bit integers, and the step from a float price to whole coins. Prices are
 * compared for exact equality, so a change of precision or of the order of operations fails here
 * even if it moves only the last digit.
 */
#include "game/upgrades/CostFunctions.h"

#include <gtest/gtest.h>
#include <limits>

namespace tg::test
{
namespace
{

TEST(CostFunctions, ExponentialCostIsGrowthToTheLevelTimesTheBaseInSinglePrecision)
{
    struct Case
    {
        int base;
        int level;
        float growth;
        float expected;
    };
    // The level is the exponent itself, not level minus one: at level 3 the price is 100 × 1.5^3 =
    // 337.5, and level 0 gives the bare base.
    const Case cases[] = {
        {100, 1, 1.5f, 150.0f}, {100, 2, 1.5f, 225.0f}, {100, 3, 1.5f, 337.5f}, {100, 4, 1.5f, 506.25f},
        {100, 7, 1.0f, 100.0f}, {0, 5, 2.0f, 0.0f},     {100, 0, 1.5f, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(CostFunctions::ExponentialCost(c.base, c.level, c.growth), c.expected);
    }
    // The power is taken in float: 1.15^13 in double precision, times 1000 and then rounded, would
    // be 6152.78613.
    EXPECT_EQ(CostFunctions::ExponentialCost(1000, 13, 1.15f), 6152.78564f);
    EXPECT_EQ(CostFunctions::ExponentialCost(1000, 7, 1.15f), 2660.01929f);
}

TEST(CostFunctions, LinearCostStartsAtTheBaseAtLevelOne)
{
    EXPECT_EQ(CostFunctions::LinearCost(100, 1, 10), 100);
    EXPECT_EQ(CostFunctions::LinearCost(100, 2, 10), 110);
    EXPECT_EQ(CostFunctions::LinearCost(100, 3, 10), 120);
    // One level below the start takes one step off: 100 + 10 × (0 − 1) = 90.
    EXPECT_EQ(CostFunctions::LinearCost(100, 0, 10), 90);
    // 32-bit arithmetic, as the formula is defined, far past any level the panels sell.
    EXPECT_EQ(CostFunctions::LinearCost(std::numeric_limits<int>::max(), 2, 1),
              std::numeric_limits<int>::min());
}

TEST(CostFunctions, APriceInWholeCoinsIsClampedBeforeItIsTruncated)
{
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    struct Case
    {
        float cost;
        int32_t coins;
    };
    // Truncation goes towards zero, so -7.9 becomes -7 and not -8. NaN compares false with both
    // limits, so it needs a result of its own, 0.
    const Case cases[] = {
        {337.5f, 337},
        {0.99f, 0},
        {-7.9f, -7},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {2147483648.0f, max},
        {6.0e9f, max},
        {std::numeric_limits<float>::infinity(), max},
        {-2147483648.0f, min},
        {-1.0e12f, min},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cost);
        EXPECT_EQ(CostFunctions::ToWholeCoins(c.cost), c.coins);
    }
}

} // namespace
} // namespace tg::test
