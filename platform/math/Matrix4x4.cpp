#include "platform/math/Matrix4x4.h"

#include "platform/math/Mathf.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace tl
{

namespace
{

// Both store columns first, so the conversion is element for element.
glm::mat4 ToGlm(const Matrix4x4& a)
{
    glm::mat4 g;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            g[c][r] = a.m[c][r];
        }
    }
    return g;
}

Matrix4x4 FromGlm(const glm::mat4& g)
{
    Matrix4x4 a;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            a.m[c][r] = g[c][r];
        }
    }
    return a;
}

} // namespace

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    // The columns of R * S are the rotated basis vectors, each stretched by its scale; written out
    // from the unit quaternion, as this runs for every moved transform.
    Quaternion q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 result;
    result.m[0][0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    result.m[0][1] = 2.0f * (xy + wz) * scale.x;
    result.m[0][2] = 2.0f * (xz - wy) * scale.x;
    result.m[0][3] = 0.0f;
    result.m[1][0] = 2.0f * (xy - wz) * scale.y;
    result.m[1][1] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    result.m[1][2] = 2.0f * (yz + wx) * scale.y;
    result.m[1][3] = 0.0f;
    result.m[2][0] = 2.0f * (xz + wy) * scale.z;
    result.m[2][1] = 2.0f * (yz - wx) * scale.z;
    result.m[2][2] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    result.m[2][3] = 0.0f;
    result.m[3][0] = position.x;
    result.m[3][1] = position.y;
    result.m[3][2] = position.z;
    result.m[3][3] = 1.0f;
    return result;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.m[c][r] =
                m[0][r] * o.m[c][0] + m[1][r] * o.m[c][1] + m[2][r] * o.m[c][2] + m[3][r] * o.m[c][3];
    return result;
}

Matrix4x4 Matrix4x4::Inverse() const
{
    glm::mat4 g = ToGlm(*this);
    // |det| never exceeds the product of the column lengths; their ratio tells how near singular the
    // matrix is whatever its overall scale, so a small uniform scale still inverts. An affine
    // matrix's determinant is that of its 3x3 part, and a far translation must not count against it.
    bool affine = g[0][3] == 0.0f && g[1][3] == 0.0f && g[2][3] == 0.0f && g[3][3] == 1.0f;
    int columns = affine ? 3 : 4;
    double columnProduct = 1.0;
    for (int c = 0; c < columns; ++c)
    {
        double sqrLength = 0.0;
        for (int r = 0; r < columns; ++r)
        {
            sqrLength += static_cast<double>(g[c][r]) * g[c][r];
        }
        columnProduct *= std::sqrt(sqrLength);
    }
    double det = glm::determinant(glm::dmat4(g));
    // Below a ratio of 1e-6 a float inverse has hardly a correct digit left.
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-6 * columnProduct))
    {
        return Identity();
    }
    return FromGlm(glm::inverse(g));
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const
{
    Vector3 r = MultiplyPoint3x4(p);
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    return w != 0.0f ? r / w : r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const
{
    return MultiplyVector(p) + Vector3(m[3][0], m[3][1], m[3][2]);
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f) || aspect == 0.0f || zNear == zFar)
    {
        return Identity();
    }
    return FromGlm(glm::perspectiveLH_NO(fovDegrees * Mathf::Deg2Rad, aspect, zNear, zFar));
}

} // namespace tl
