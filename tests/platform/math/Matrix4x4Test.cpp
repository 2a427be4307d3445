/*
 * Checks 4x4 transforms by what they do to points and directions as well as by their entries. TRS
 * builds the matrices for the composition and inverse tests, and multiplying a matrix by its
 * inverse must give the identity in both orders. Matrices with no inverse and unusable projection
 * settings share one fallback, the exact identity, which is why those checks use a tolerance of 0.
 */
#include "platform/math/Matrix4x4.h"

#include "tests/platform/math/MathExpect.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tl
{
namespace
{

using test::VectorNear;

::testing::AssertionResult MatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance)
{
    // The first index of m is the column and the second the row, so the failure message names an
    // entry the way the code addresses it.
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            // The negated comparison makes a NaN entry fail instead of slipping past.
            if (!(std::fabs(actual.m[c][r] - expected.m[c][r]) <= tolerance))
            {
                return ::testing::AssertionFailure() << "m[" << c << "][" << r << "] is " << actual.m[c][r]
                                                     << ", expected " << expected.m[c][r];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates)
{
    // Yaw 90 turns right to back and forward to right.
    Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 3, 4});
    struct Case
    {
        Vector3 in;
        Vector3 point;
        Vector3 vector;
    };
    // Take (1, 1, 1): scaling gives (2, 3, 4), the yaw turns that into (4, 3, -2), and adding the
    // position gives (5, 5, 1). Any other order of the three steps gives a different point.
    const Case cases[] = {
        {Vector3::Right(), {1, 2, 1}, {0, 0, -2}},  {Vector3::Up(), {1, 5, 3}, {0, 3, 0}},
        {Vector3::Forward(), {5, 2, 3}, {4, 0, 0}}, {Vector3::Zero(), {1, 2, 3}, {0, 0, 0}},
        {{1, 1, 1}, {5, 5, 1}, {4, 3, -2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        EXPECT_TRUE(VectorNear(trs.MultiplyPoint(c.in), c.point, 1e-6f));
        EXPECT_TRUE(VectorNear(trs.MultiplyPoint3x4(c.in), c.point, 1e-6f));
        // Directions ignore the translation, so the zero vector stays zero while the zero point
        // lands on the position.
        EXPECT_TRUE(VectorNear(trs.MultiplyVector(c.in), c.vector, 1e-6f));
    }
    // Column-major: the translation is the last column, the scaled X axis the first.
    EXPECT_TRUE(VectorNear(trs.GetPosition(), {1, 2, 3}, 0.0f));
    EXPECT_FLOAT_EQ(trs.m[3][1], 2.0f);
    // The X axis, scaled to length 2, is turned to point back, so its Z entry is -2.
    EXPECT_NEAR(trs.m[0][2], -2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(trs.m[3][3], 1.0f);
}

TEST(Matrix4x4, ProductAppliesTheRightOperandFirst)
{
    Matrix4x4 translate = Matrix4x4::TRS({1, 0, 0}, Quaternion::Identity(), Vector3::One());
    Matrix4x4 yaw = Matrix4x4::TRS(Vector3::Zero(), Quaternion::AngleAxis(90, Vector3::Up()), Vector3::One());
    // The yaw turns forward into (1, 0, 0), and the translation then moves it to (2, 0, 0).
    EXPECT_TRUE(VectorNear((translate * yaw).MultiplyPoint(Vector3::Forward()), {2, 0, 0}, 1e-6f));
    // Here the point is moved to (1, 0, 1) first and then turned, ending at (1, 0, -1).
    EXPECT_TRUE(VectorNear((yaw * translate).MultiplyPoint(Vector3::Forward()), {1, 0, -1}, 1e-6f));
    EXPECT_TRUE(MatrixNear(Matrix4x4::Identity() * yaw, yaw, 0.0f));
}

TEST(Matrix4x4, InverseUndoesTheTransform)
{
    struct Case
    {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // The -2 scale mirrors an axis and makes the determinant negative, which must not count as
    // singular. The 1e-3 scale has a determinant of only 1e-9, so a fixed cut-off on the
    // determinant would wrongly reject it.
    const Case cases[] = {
        {{1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 3, 4}},
        {{-5, 0.5f, 12}, Quaternion::Euler(30, 45, 60), {1, 1, 1}},
        {{0, 0, 0}, Quaternion::Euler(-20, 200, 10), {0.5f, -2, 3}},
        // A small uniform scale is not singular.
        {{0, 0, 0}, Quaternion::Euler(0, 30, 0), {1e-3f, 1e-3f, 1e-3f}},
    };
    // Three different sizes with mixed signs, so swapped or mirrored axes can't cancel out.
    const Vector3 probe(0.3f, -1.2f, 2.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "scale (" << c.scale.x << ", " << c.scale.y << ", " << c.scale.z << ")");
        Matrix4x4 trs = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        Matrix4x4 inverse = trs.Inverse();
        EXPECT_TRUE(MatrixNear(trs * inverse, Matrix4x4::Identity(), 1e-5f));
        EXPECT_TRUE(MatrixNear(inverse * trs, Matrix4x4::Identity(), 1e-5f));
        EXPECT_TRUE(VectorNear(inverse.MultiplyPoint(trs.MultiplyPoint(probe)), probe, 1e-5f));
    }
    Matrix4x4 known =
        Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 3, 4}).Inverse();
    // The forward transform takes (0, 0, 1) to (5, 2, 3), as worked out in the TRS test, so the
    // inverse has to bring it back.
    EXPECT_TRUE(VectorNear(known.MultiplyPoint({5, 2, 3}), Vector3::Forward(), 1e-6f));
    // A far translation must not make an affine matrix look singular.
    Matrix4x4 far = Matrix4x4::TRS({1e6f, 0, 0}, Quaternion::Identity(), Vector3::One()).Inverse();
    EXPECT_TRUE(VectorNear(far.MultiplyPoint({1e6f, 5, 0}), {0, 5, 0}, 1e-6f));
}

TEST(Matrix4x4, InverseOfSingularIsIdentity)
{
    // A Y scale of 0 squashes space onto a plane, and no matrix can restore the lost height.
    Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 45, 60), {1, 0, 1});
    EXPECT_TRUE(MatrixNear(flat.Inverse(), Matrix4x4::Identity(), 0.0f));
    // Composed, the flattened axis is smeared over every column and the determinant is float noise, not 0.
    Matrix4x4 smeared = Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(10, 70, 5), {2, 1, 0.5f}) * flat *
                        Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(-40, 15, 80), {1, 3, 1});
    EXPECT_TRUE(MatrixNear(smeared.Inverse(), Matrix4x4::Identity(), 0.0f));

    Matrix4x4 zero;
    // With every entry 0 there is no size to measure the determinant against, so a relative test
    // for singularity meets its own edge case.
    for (auto& column : zero.m)
    {
        for (float& v : column)
        {
            v = 0.0f;
        }
    }
    EXPECT_TRUE(MatrixNear(zero.Inverse(), Matrix4x4::Identity(), 0.0f));

    // Projective, with the third column twice the first.
    Matrix4x4 dependent;
    // Each inner list is a column. Their last numbers, 4, 1, 8 and 1, form the bottom row, which
    // is not the 0, 0, 0, 1 of an affine matrix, so an affine shortcut doesn't apply.
    const float columns[4][4] = {{1, 2, 3, 4}, {0, 1, 0, 1}, {2, 4, 6, 8}, {1, 0, 0, 1}};
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            dependent.m[c][r] = columns[c][r];
        }
    }
    EXPECT_TRUE(MatrixNear(dependent.Inverse(), Matrix4x4::Identity(), 0.0f));
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToClipCube)
{
    // 90 degrees vertically, twice as wide as tall, depth 1..11: the frustum edges are |y| = z, |x| = 2z.
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 11);
    struct Case
    {
        Vector3 view;
        Vector3 ndc;
    };
    // With depth 1 to 11 the mapped depth is (1.2z - 2.2) / z: -1 at the near plane, 1 at the far
    // one and 3.8 / 5 = 0.76 at z = 5. It isn't linear, as the middle depth 6 already maps to 5/6.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, -1}},    {{0, 0, 11}, {0, 0, 1}},     {{0, 0, 6}, {0, 0, 5.0f / 6.0f}},
        {{0, 5, 5}, {0, 1, 0.76f}}, {{10, 0, 5}, {1, 0, 0.76f}}, {{-2, -1, 1}, {-1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "view (" << c.view.x << ", " << c.view.y << ", " << c.view.z << ")");
        EXPECT_TRUE(VectorNear(p.MultiplyPoint(c.view), c.ndc, 1e-5f));
    }
    // The projective divide is what MultiplyPoint adds over MultiplyPoint3x4.
    EXPECT_TRUE(VectorNear(p.MultiplyPoint3x4({0, 5, 5}), {0, 5, 3.8f}, 1e-5f));
    // The projection is invertible although it isn't affine, so the general inverse is exercised
    // on a matrix that has a real answer.
    Matrix4x4 inverse = p.Inverse();
    EXPECT_TRUE(MatrixNear(p * inverse, Matrix4x4::Identity(), 1e-5f));
    // MultiplyPoint divides by w here as well, which is what turns the clip-space point back into
    // a position in view space.
    EXPECT_TRUE(VectorNear(inverse.MultiplyPoint({0, 1, 0.76f}), {0, 5, 5}, 1e-4f));
}

TEST(Matrix4x4, PerspectiveRejectsDegenerateInput)
{
    struct Case
    {
        float fov;
        float aspect;
        float zNear;
        float zFar;
    };
    // Each row breaks one thing: a field of view of 0 or less, or one of 180, whose half-angle
    // tangent has no finite value; an aspect of 0; or equal near and far planes, which leave no
    // depth to divide by.
    const Case cases[] = {
        {0, 1, 0.1f, 100}, {180, 1, 0.1f, 100}, {-60, 1, 0.1f, 100}, {60, 0, 0.1f, 100}, {60, 1, 5, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "fov " << c.fov << " aspect " << c.aspect << " depth " << c.zNear << ".." << c.zFar);
        EXPECT_TRUE(MatrixNear(Matrix4x4::Perspective(c.fov, c.aspect, c.zNear, c.zFar),
                               Matrix4x4::Identity(), 0.0f));
    }
}

} // namespace
} // namespace tl
