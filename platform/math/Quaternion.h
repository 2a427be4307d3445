#pragma once

#include "platform/math/Vector3.h"

#include <cmath>

namespace tl
{

/// A rotation. Euler angles are in degrees and apply in the order Z, then X, then Y (about the
/// parent's axes), in the engine's left-handed, Y-up space: a positive angle about Y turns forward
/// (+Z) towards right (+X).
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    /// The rotation that changes nothing.
    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation by Euler angles in degrees (Z, X, Y order).
    static Quaternion Euler(const Vector3& degrees);
    /// Rotation by Euler angles in degrees (Z, X, Y order).
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    /// Euler angles in degrees, each in [0, 360). At gimbal lock (x = ±90) z is 0.
    Vector3 EulerAngles() const;

    /// Rotation of `degrees` about `axis` (normalised here; identity for a zero axis).
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    /// Identity for a zero forward; a forward parallel to `up` (or a zero up) falls back to the
    /// shortest-arc turn of +Z onto forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    /// Rotation taking direction `from` onto direction `to` by the shortest arc; identity if either is
    /// zero; for opposite directions a half turn about the axis nearest to up.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    /// Rotates `from` towards `to` by at most `maxDegrees` (negative moves away), never past `to`
    /// and never further than the opposite of `to`; `to` when the two are already equal.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    /// Normalised linear interpolation along the shorter way, t clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    /// Spherical interpolation along the shorter way, t clamped to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    /// Spherical interpolation along the shorter way; t outside 0..1 extrapolates.
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Angle in degrees (0..180) between two rotations; q and -q are the same rotation.
    static float Angle(const Quaternion& a, const Quaternion& b);
    /// Four-component dot product.
    static float Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// The rotation undoing `q`; identity for a zero quaternion.
    static Quaternion Inverse(const Quaternion& q);

    /// Unit-length copy; identity for a zero quaternion.
    Quaternion Normalized() const
    {
        const float length = std::sqrt(Dot(*this, *this));
        if (length < 1e-10f)
            return Identity();
        return {x / length, y / length, z / length, w / length};
    }
    /// Composition: the result applies `o` first, then this. (Hamilton's product, term for term as glm
    /// writes it: transforms compose it every frame.)
    Quaternion operator*(const Quaternion& o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// This rotation applied to a vector.
    Vector3 operator*(const Vector3& v) const;
    /// Component `axis` (0 x, 1 y, 2 z) of (*this * v), the same to the bit, for a third less work.
    float RotatedComponent(const Vector3& v, int axis) const
    {
        // glm's product, v + (uv w + uuv) 2 with uv = q x v and uuv = q x uv, kept to one component.
        const float uvx = y * v.z - v.y * z;
        const float uvy = z * v.x - v.z * x;
        const float uvz = x * v.y - v.x * y;
        switch (axis)
        {
        case 0:
            return v.x + ((uvx * w) + (y * uvz - uvy * z)) * 2.0f;
        case 1:
            return v.y + ((uvy * w) + (z * uvx - uvz * x)) * 2.0f;
        default:
            return v.z + ((uvz * w) + (x * uvy - uvx * y)) * 2.0f;
        }
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

} // namespace tl
