#include "platform/math/Vector3.h"

#include "platform/math/Mathf.h"

#include <algorithm>

namespace tl
{

namespace
{

// The same threshold Normalized() uses: anything shorter has no usable direction.
constexpr float kMinSqrLength = 1e-10f;

} // namespace

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta)
{
    Vector3 delta = target - current;
    float distance = delta.Magnitude();
    if (distance <= maxDelta || distance == 0.0f)
    {
        return target;
    }
    return current + delta * (maxDelta / distance);
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    if (from.SqrMagnitude() < kMinSqrLength || to.SqrMagnitude() < kMinSqrLength)
    {
        return 0.0f;
    }
    // atan2 of sine and cosine stays accurate near 0 and 180, where acos of the dot loses digits.
    float sine = Cross(from, to).Magnitude();
    float cosine = Dot(from, to);
    return std::atan2(sine, cosine) * Mathf::Rad2Deg;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    maxLength = std::max(maxLength, 0.0f);
    float sqrLength = v.SqrMagnitude();
    if (sqrLength <= maxLength * maxLength)
    {
        return v;
    }
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal)
{
    float sqrNormal = planeNormal.SqrMagnitude();
    if (sqrNormal < kMinSqrLength)
    {
        return v;
    }
    return v - planeNormal * (Dot(v, planeNormal) / sqrNormal);
}

} // namespace tl
