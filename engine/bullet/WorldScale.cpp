/*
 * Recovers a Transform's scale by projecting each column of its world matrix onto the matching
 * rotated axis, and compares two such scales.
 */
#include "engine/bullet/WorldScale.h"

#include <algorithm>
#include <cmath>

namespace tl::bullet
{

Vector3 LossyScale(const Transform& t)
{
    const Matrix4x4& m = t.LocalToWorld();
    const Quaternion q = t.GetRotation();
    // Each world axis of the object (the rotation's columns) against the matrix column it scales.
    const Vector3 right(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z),
                        2.0f * (q.x * q.z - q.w * q.y));
    const Vector3 up(2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                     2.0f * (q.y * q.z + q.w * q.x));
    const Vector3 forward(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                          1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    // The axis has unit length, so the dot product is the column's reach along it; unlike the
    // column's length, it keeps a sign and drops any sideways shear.
    auto along = [&m](int column, const Vector3& axis)
    { return m.m[column][0] * axis.x + m.m[column][1] * axis.y + m.m[column][2] * axis.z; };
    return {along(0, right), along(1, up), along(2, forward)};
}

bool NearlySameScale(const Vector3& a, const Vector3& b)
{
    // No absolute floor here: 0.001 and 0.001001 differ, and zero matches only zero.
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a[axis] - b[axis]) > 1e-6f * std::max(std::fabs(a[axis]), std::fabs(b[axis])))
            return false;
    return true;
}

} // namespace tl::bullet
