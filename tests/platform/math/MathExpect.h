/*
 * Gives the math tests readable failures and tolerant comparisons for vectors and quaternions. The
 * PrintTo overloads supply the text that the two comparison helpers put in their messages.
 */
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace tl
{

// GoogleTest finds this through the argument's namespace, so it has to stay in tl beside Vector3.
inline void PrintTo(const Vector3& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const Quaternion& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

} // namespace tl

namespace tl::test
{

/// Every component of `actual` within `tolerance` of `expected`.
inline ::testing::AssertionResult VectorNear(const Vector3& actual, const Vector3& expected, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated <= so that a NaN component fails; a plain > would let it through.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
        {
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(actual) << " differs from "
                   << ::testing::PrintToString(expected) << " by more than " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

/// The two quaternions describe rotations less than `degrees` apart.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float degrees = 1e-3f)
{
    // The angle ignores sign, so q and -q count as the same rotation. The comparison is strict: a
    // tolerance of 0 accepts nothing.
    float apart = Quaternion::Angle(actual, expected);
    if (apart < degrees)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is " << apart
                                         << " degrees from " << ::testing::PrintToString(expected);
}

} // namespace tl::test
