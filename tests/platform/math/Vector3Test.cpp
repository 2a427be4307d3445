/*
 * Checks the geometry of four static Vector3 functions against results that can be worked out by
 * hand. The first two tests run tables of cases and use SCOPED_TRACE to name the failing row,
 * while the other two call the function directly. Tolerances differ on purpose: 0.0f is used where
 * the input or a zero vector must come back exactly, and a small value where a division or root
 * may round.
 */
#include "platform/math/Vector3.h"

#include "tests/platform/math/MathExpect.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

using test::VectorNear;

TEST(Vector3, MoveTowardsStepsAlongTheLineAndStopsOnTarget)
{
    struct Case
    {
        Vector3 current;
        Vector3 target;
        float maxDelta;
        Vector3 expected;
    };
    // The distance is 5, so a step of 2 covers 2/5 of the way and gives (1.2, 1.6, 0). Steps of 5
    // and 10 both end on the target without overshoot. The last row starts on its target, where
    // there is no direction to normalize.
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 2.0f, {1.2f, 1.6f, 0}}, {{0, 0, 0}, {3, 4, 0}, 5.0f, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 10.0f, {3, 4, 0}},      {{1, 1, 1}, {1, 1, -2}, 1.0f, {1, 1, 0}},
        {{2, 2, 2}, {2, 2, 2}, 1.0f, {2, 2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "maxDelta " << c.maxDelta);
        EXPECT_TRUE(VectorNear(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected, 1e-6f));
    }
}

TEST(Vector3, AngleIsUnsignedDegreesAndZeroForZeroVectors)
{
    struct Case
    {
        Vector3 from;
        Vector3 to;
        float expected;
    };
    const Case cases[] = {
        {Vector3::Right(), Vector3::Up(), 90.0f},
        {Vector3::Up(), Vector3::Right(), 90.0f},
        {Vector3::Right(), {1, 1, 0}, 45.0f},
        {Vector3::Forward(), Vector3::Back(), 180.0f},
        {{0, 0, 2}, {0, -3, -3}, 135.0f},
        {Vector3::Right(), Vector3::Right() * 5.0f, 0.0f},
        // atan(1e-4) = 0.0057296 degrees; a plain acos of the dot rounds this to 0.
        {Vector3::Right(), {1, 1e-4f, 0}, 0.0057296f},
        {Vector3::Zero(), Vector3::Right(), 0.0f},
        {Vector3::Right(), Vector3::Zero(), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "expected " << c.expected);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.expected, 1e-5f);
    }
}

TEST(Vector3, ClampMagnitudeShortensOnlyLongVectors)
{
    // The length is 5, so a limit of 2.5 halves each component. A negative limit, below, gives the
    // zero vector rather than a reversed one.
    EXPECT_TRUE(VectorNear(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}, 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3::ClampMagnitude({3, 4, 0}, 10.0f), {3, 4, 0}, 0.0f));
    EXPECT_TRUE(VectorNear(Vector3::ClampMagnitude({3, 4, 0}, 5.0f), {3, 4, 0}, 0.0f));
    EXPECT_TRUE(VectorNear(Vector3::ClampMagnitude({3, 4, 0}, -1.0f), Vector3::Zero(), 0.0f));
}

TEST(Vector3, ProjectOnPlaneRemovesTheNormalComponent)
{
    EXPECT_TRUE(VectorNear(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::Up() * 2.0f), {1, 0, 3}, 1e-6f));
    // The dot product is 3 and the normal's squared length 2, so 1.5 times the normal is removed:
    // (1 - 1.5, 2 - 1.5, 3). The normal need not have unit length, and a zero normal leaves the
    // vector as it is.
    EXPECT_TRUE(VectorNear(Vector3::ProjectOnPlane({1, 2, 3}, {1, 1, 0}), {-0.5f, 0.5f, 3}, 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::Zero()), {1, 2, 3}, 0.0f));
}

} // namespace
} // namespace tl
