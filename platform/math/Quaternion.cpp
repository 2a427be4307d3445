#include "platform/math/Quaternion.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace tl
{

namespace
{

glm::quat ToGlm(const Quaternion& q)
{
    return {q.w, q.x, q.y, q.z};
}
Quaternion FromGlm(const glm::quat& q)
{
    return {q.x, q.y, q.z, q.w};
}

// Unit quaternion in double precision, so the angle and Euler read-outs do not lose the digits that
// float noise in the components would cost them.
glm::dquat ToUnitDouble(const Quaternion& q)
{
    glm::dquat d(q.w, q.x, q.y, q.z);
    double length = glm::length(d);
    return length > 1e-12 ? d / length : glm::dquat(1.0, 0.0, 0.0, 0.0);
}

// Wraps to [0, 360); values a hair under 360 are float noise around 0 and read back as 0.
float WrapDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0)
    {
        wrapped += 360.0;
    }
    if (wrapped > 360.0 - 1e-4)
    {
        wrapped = 0.0;
    }
    return static_cast<float>(wrapped + 0.0); // + 0.0 turns -0 into 0
}

// Angle between two unit 4-vectors, which is half the rotation angle between them. atan2 of the chord
// lengths keeps precision for nearly equal rotations, where acos of the dot would not.
double HalfArc(const glm::dquat& a, const glm::dquat& b)
{
    double chordMinus = glm::length(a - b);
    double chordPlus = glm::length(a + b);
    return 2.0 * std::atan2(chordMinus, chordPlus);
}

// Steps at or below this are left to the exact angle: the bound below keeps no margin that small.
constexpr float kMinBoundDegrees = 0.01f;

// True when the turn from `a` to `b` is certainly no larger than `maxDegrees`, without trigonometry:
// with c the chord between the two unit 4-vectors (signs aligned), the turn is 4 asin(c / 2), at most
// 2c / sqrt(1 - c^2 / 4). The margin is far wider than the rounding of this and of Angle, so the
// answer is the one Angle would give wherever this says yes.
bool CertainlyWithin(const Quaternion& a, const Quaternion& b, float maxDegrees)
{
    if (!(maxDegrees > kMinBoundDegrees))
    {
        return false;
    }
    const double sqrA = static_cast<double>(a.x) * a.x + static_cast<double>(a.y) * a.y +
                        static_cast<double>(a.z) * a.z + static_cast<double>(a.w) * a.w;
    const double sqrB = static_cast<double>(b.x) * b.x + static_cast<double>(b.y) * b.y +
                        static_cast<double>(b.z) * b.z + static_cast<double>(b.w) * b.w;
    if (!(sqrA > 1e-20) || !(sqrB > 1e-20))
    {
        return false;
    }
    const double dot = std::fabs(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                                 static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w);
    const double sqrChord = std::max(0.0, 2.0 - 2.0 * dot / std::sqrt(sqrA * sqrB));
    const double turn = static_cast<double>(maxDegrees) * (3.14159265358979323846 / 180.0);
    return sqrChord * (4.0 + turn * turn / 4.0) <= turn * turn * (1.0 - 1e-5);
}

} // namespace

Quaternion Quaternion::Euler(const Vector3& degrees)
{
    return AngleAxis(degrees.y, Vector3::Up()) * AngleAxis(degrees.x, Vector3::Right()) *
           AngleAxis(degrees.z, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const
{
    // R = Ry * Rx * Rz; glm stores columns first, so R[row][col] is r[col][row].
    glm::dmat3 r = glm::mat3_cast(ToUnitDouble(*this));
    double r12 = r[2][1];
    double cosX = std::hypot(r[0][1], r[1][1]);
    double aroundX = std::atan2(-r12, cosX);
    double aroundY = 0.0;
    double aroundZ = 0.0;
    if (cosX > 1e-3)
    {
        aroundY = std::atan2(r[2][0], r[2][2]);
        aroundZ = std::atan2(r[0][1], r[1][1]);
    }
    else
    {
        // Gimbal lock: Y and Z turn about the same axis, so Z takes none of it.
        aroundY = std::atan2(-r[0][2], r[0][0]);
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(aroundX * toDegrees), WrapDegrees(aroundY * toDegrees),
            WrapDegrees(aroundZ * toDegrees)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis)
{
    Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero())
    {
        return Identity();
    }
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up)
{
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero())
    {
        return Identity();
    }
    // The usual up is unit already, and normalising it would give it back to the bit.
    Vector3 right = Vector3::Cross(up.SqrMagnitude() == 1.0f ? up : up.Normalized(), f).Normalized();
    if (right == Vector3::Zero())
    {
        // No up to keep: turn +Z onto forward by the shortest arc, which leaves a definite up.
        return FromToRotation(Vector3::Forward(), f);
    }
    Vector3 u = Vector3::Cross(f, right);
    glm::mat3 basis(glm::vec3(right.x, right.y, right.z), glm::vec3(u.x, u.y, u.z), glm::vec3(f.x, f.y, f.z));
    return FromGlm(glm::quat_cast(basis)).Normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero())
    {
        return Identity();
    }
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f)
    {
        // Opposite directions: every axis perpendicular to `from` is a shortest arc. Turn about the one
        // nearest to up, so a half turn of a level direction stays level.
        Vector3 axis = Vector3::ProjectOnPlane(Vector3::Up(), a).Normalized();
        if (axis == Vector3::Zero())
        {
            axis = Vector3::ProjectOnPlane(Vector3::Forward(), a).Normalized();
        }
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    // Arriving yields `to` itself, so stepping loops end on the exact target. Most steps of a turning
    // character arrive: they need no angle.
    if (from == to || CertainlyWithin(from, to, maxDegrees))
    {
        return to;
    }
    float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle)
    {
        return to;
    }
    // Moving away stops at the opposite rotation, 180 degrees from `to`.
    float t = std::clamp(maxDegrees / angle, 1.0f - 180.0f / angle, 1.0f);
    return SlerpUnclamped(from, to, t);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    t = Mathf::Clamp01(t);
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quaternion mixed(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                     a.w + (sign * b.w - a.w) * t);
    return mixed.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    glm::dquat p = ToUnitDouble(a);
    glm::dquat q = ToUnitDouble(b);
    if (glm::dot(p, q) < 0.0)
    {
        q = -q;
    }
    double theta = HalfArc(p, q);
    double sinTheta = std::sin(theta);
    double tt = t;
    glm::dquat mixed = sinTheta < 1e-9 ? p + (q - p) * tt
                                       : p * (std::sin((1.0 - tt) * theta) / sinTheta) +
                                             q * (std::sin(tt * theta) / sinTheta);
    mixed = glm::normalize(mixed);
    return {static_cast<float>(mixed.x), static_cast<float>(mixed.y), static_cast<float>(mixed.z),
            static_cast<float>(mixed.w)};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    glm::dquat p = ToUnitDouble(a);
    glm::dquat q = ToUnitDouble(b);
    if (glm::dot(p, q) < 0.0)
    {
        q = -q;
    }
    // The rotation angle is twice the angle between the two 4-vectors.
    return static_cast<float>(2.0 * HalfArc(p, q) * (180.0 / 3.14159265358979323846));
}

Quaternion Quaternion::Inverse(const Quaternion& q)
{
    float sqrLength = Dot(q, q);
    if (sqrLength < 1e-20f)
    {
        return Identity();
    }
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Vector3 Quaternion::operator*(const Vector3& v) const
{
    glm::vec3 r = ToGlm(*this) * glm::vec3(v.x, v.y, v.z);
    return {r.x, r.y, r.z};
}

} // namespace tl
