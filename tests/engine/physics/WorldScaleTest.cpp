/*
 * Checks the scale that the physics derives for a child object against the one its Transform
 * reports, axis by axis. A fresh world with one parent and one child is built for each row of the
 * table. The Transform is the reference, so the rows hold only inputs and no hand-computed
 * results.
 */
#include "engine/bullet/WorldScale.h"

#include "tests/support/TestWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

struct ScaleCase
{
    const char* name;
    Vector3 parentScale;
    Vector3 parentAngles;
    Vector3 scale;
    Vector3 angles;
};

// The physics reads an object's lossy scale from its world matrix at every move: the same as the
// Transform's, for turned, uneven, mirrored and skewing hierarchies.
TEST(WorldScale, LossyScaleIsTheTransformsOwn)
{
    const ScaleCase cases[] = {
        {"plain", Vector3::One(), Vector3::Zero(), Vector3::One(), Vector3::Zero()},
        {"uneven and turned", Vector3::One(), {0, 30, 0}, {0.5f, 2, 3}, {10, 20, 30}},
        {"turned under an uneven parent", {3, 1, 1}, Vector3::Zero(), Vector3::One(), {0, 0, 90}},
        {"skewed under a turned uneven parent", {1, 2, 0.5f}, {15, 40, -20}, {2, 1, 1}, {35, -10, 60}},
        {"mirrored", {-1, 1, 1}, {0, 45, 0}, {1, -2, 1}, {0, 0, 30}},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& parent = w.Create("parent");
        parent.GetTransform().SetLocalScale(c.parentScale);
        parent.GetTransform().SetLocalEulerAngles(c.parentAngles);
        GameObject& child = w.Create("child", &parent);
        child.GetTransform().SetLocalScale(c.scale);
        child.GetTransform().SetLocalEulerAngles(c.angles);
        const Transform& t = child.GetTransform();
        const Vector3 expected = t.GetLossyScale();
        const Vector3 actual = bullet::LossyScale(t);
        // The tolerance grows with the size of the scale but has a floor: an expected 0.5 allows
        // 1e-5 and an expected 3 allows 3e-5. fabs gives a mirrored -2 the same 2e-5 as a 2.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(actual[axis], expected[axis], 1e-5f * std::max(1.0f, std::fabs(expected[axis])))
                << "axis " << axis;
    }
}

} // namespace
} // namespace tl::test
