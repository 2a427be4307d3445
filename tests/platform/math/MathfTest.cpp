/*
 * Runs tables of inputs through the scalar helpers: wrapping, signed angle differences, stepping
 * towards an angle, approximate equality and conversion to int. The rows concentrate on the places
 * where simple formulas go wrong, such as negative input, half turns, ties, NaN and values beyond
 * int's range.
 */
#include "platform/math/Mathf.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tl
{
namespace
{

// Two arguments, in call order, and the result.
struct FloatCase
{
    float a;
    float b;
    float expected;
};

TEST(Mathf, RepeatWrapsIntoHalfOpenRange)
{
    // Wrapping rounds the quotient down, not towards zero: -1 over 3 has floor -1, so the result
    // is -1 + 3 = 2, where fmod would give -1.
    const FloatCase cases[] = {
        {5.0f, 3.0f, 2.0f},
        {-1.0f, 3.0f, 2.0f},
        {3.0f, 3.0f, 0.0f},
        {-3.0f, 3.0f, 0.0f},
        {370.0f, 360.0f, 10.0f},
        {-90.0f, 360.0f, 270.0f},
        {7.5f, 2.5f, 0.0f},
        // Rounds to exactly 360 if taken naively, which is outside [0, 360).
        {-1e-8f, 360.0f, 0.0f},
        // No range to wrap into.
        {0.5f, 0.0f, 0.0f},
        {0.5f, -2.0f, 0.0f},
    };
    for (const FloatCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Repeat(" << c.a << ", " << c.b << ")");
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.a, c.b), c.expected);
    }
}

TEST(Mathf, DeltaAngleIsShortestSignedTurnUpToPlus180)
{
    // The difference is b - a, wrapped: 350 - 10 = 340 becomes -20. A half turn counts as +180
    // from either side, so 180 to 0 gives 180 and not -180.
    const FloatCase cases[] = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},  {0.0f, -180.0f, 180.0f},
        {180.0f, 0.0f, 180.0f},  {0.0f, 540.0f, 180.0f}, {0.0f, 181.0f, -179.0f}, {0.0f, -190.0f, 170.0f},
        {720.0f, 5.0f, 5.0f},    {30.0f, 30.0f, 0.0f},   {-45.0f, 45.0f, 90.0f},
    };
    for (const FloatCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "DeltaAngle(" << c.a << ", " << c.b << ")");
        float d = Mathf::DeltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.expected, 1e-4f);
        EXPECT_GT(d, -180.0f);
        // The tolerance above would accept a value slightly over 180, so the range is checked on
        // its own.
        EXPECT_LE(d, 180.0f);
    }
}

TEST(Mathf, MoveTowardsAngleTakesTheShortWayAcrossZero)
{
    struct Case
    {
        float current;
        float target;
        float maxDelta;
        float expected;
    };
    // From 350 to 10 the signed difference is +20. A step of 5 gives 355, while a step of 30
    // covers it all and returns the target as given, 10 and not 370.
    const Case cases[] = {
        {350.0f, 10.0f, 5.0f, 355.0f}, // forwards through 360
        {10.0f, 350.0f, 5.0f, 5.0f},   // backwards through 0
        {350.0f, 10.0f, 30.0f, 10.0f}, // within reach: lands on the target
        {0.0f, 180.0f, 90.0f, 90.0f},  {90.0f, 100.0f, 3.0f, 93.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "MoveTowardsAngle(" << c.current << ", " << c.target << ", " << c.maxDelta << ")");
        EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f);
    }
}

TEST(Mathf, ApproximatelyUsesRelativeToleranceWithAbsoluteFloor)
{
    struct Case
    {
        float a;
        float b;
        bool expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At a million a gap of 0.5 passes and 4 does not, so the tolerance grows with the values.
    // Near 0 a fixed floor takes over, passing 5e-7 but not 1e-5. NaN equals nothing, itself
    // included.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false},    {0.0f, 5e-7f, true},
        {0.0f, 1e-5f, false},       {1e6f, 1e6f + 0.5f, true},  {1e6f, 1e6f + 4.0f, false},
        {-1.0f, 1.0f, false},       {-2.0f, -2.0000010f, true}, {nan, nan, false},
        {nan, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Approximately(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected);
    }
}

TEST(Mathf, IntegerConversions)
{
    struct Case
    {
        float v;
        int round;
        int floor;
        int ceil;
    };
    // Ties round to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again. The floats
    // directly below and above 2.5 still go to 2 and 3.
    const Case cases[] = {
        {0.5f, 0, 0, 1},
        {1.5f, 2, 1, 2},
        {2.5f, 2, 2, 3},
        {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1},
        {-2.5f, -2, -3, -2},
        {2.4999998f, 2, 2, 3},
        {2.5000002f, 3, 2, 3},
        {2.0f, 2, 2, 2},
        {-2.1f, -2, -3, -2},
        {0.0f, 0, 0, 0},
        // Beyond int's range the result saturates instead of being undefined.
        {1e10f, INT_MAX, INT_MAX, INT_MAX},
        {-1e10f, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "v = " << c.v);
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil);
    }
    // NaN is neither above nor below int's limits, so saturation doesn't settle it; the expected
    // result is 0.
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

} // namespace
} // namespace tl
