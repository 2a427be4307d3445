#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace tl
{

/// A 4x4 affine or projective matrix, column-major (m[column][row]), acting on column vectors.
struct Matrix4x4
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    /// The identity matrix.
    static Matrix4x4 Identity() { return {}; }
    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    /// Composition: the result applies `o` first, then this.
    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// Full inverse; the identity for a singular matrix (|det| under 1e-6 of the product of its
    /// column lengths, of the 3x3 part for an affine matrix).
    Matrix4x4 Inverse() const;
    /// Transforms a point (w = 1), dividing by w for projective matrices (not when w is 0).
    Vector3 MultiplyPoint(const Vector3& p) const;
    /// Transforms a point of an affine matrix (no division).
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    /// Transforms a direction (w = 0).
    Vector3 MultiplyVector(const Vector3& v) const;
    /// The translation column.
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    /// Perspective projection with a vertical field of view in degrees, for a left-handed view
    /// space looking down +Z, to clip space with depth -1..1 (near to far). The identity for a field of
    /// view outside (0, 180), a zero aspect or an empty depth range.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
};

} // namespace tl
