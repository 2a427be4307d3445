/*
 * Pins the rotation conventions (left-handed turns, and Euler angles applied Z, then X, then Y),
 * then the operations built on them: reading angles back, measuring the angle between rotations,
 * looking along a direction, shortest arcs, limited steps, interpolation and inversion. Most
 * results are compared as rotations through SameRotation, since q and -q turn things alike. Exact
 * equality is kept for places where callers may rely on it, such as arriving at a target.
 */
#include "platform/math/Quaternion.h"

#include "platform/math/Mathf.h"
#include "tests/platform/math/MathExpect.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tl
{
namespace
{

using test::SameRotation;
using test::VectorNear;

// Sine and cosine of 30 degrees, the components of a unit axis after a 30 degree turn.
constexpr float kSin30 = 0.5f;
constexpr float kCos30 = 0.8660254f;

// A rotation with a vector before and after it.
struct RotatedVector
{
    Quaternion rotation;
    Vector3 input;
    Vector3 expected;
};

// Takes a pointer range so that tables of different lengths can share it; the offset from begin
// names the failing row.
void ExpectRotations(const RotatedVector* begin, const RotatedVector* end)
{
    for (const RotatedVector* c = begin; c != end; ++c)
    {
        SCOPED_TRACE(testing::Message() << "case " << (c - begin));
        EXPECT_TRUE(VectorNear(c->rotation * c->input, c->expected, 1e-6f));
    }
}

TEST(Quaternion, AngleAxisTurnsLeftHanded)
{
    // A quarter turn about up takes forward to right, which fixes the handedness. The axis needn't
    // be unit length: (0, 5, 0) acts as up. A zero axis gives no rotation, and a half turn about
    // the diagonal (1, 1, 0) swaps X and Y.
    const RotatedVector cases[] = {
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Right(), Vector3::Back()},
        {Quaternion::AngleAxis(90, Vector3::Right()), Vector3::Forward(), Vector3::Down()},
        {Quaternion::AngleAxis(90, Vector3::Right()), Vector3::Up(), Vector3::Forward()},
        {Quaternion::AngleAxis(90, Vector3::Forward()), Vector3::Right(), Vector3::Up()},
        {Quaternion::AngleAxis(90, Vector3::Forward()), Vector3::Up(), Vector3::Left()},
        {Quaternion::AngleAxis(-90, Vector3::Up()), Vector3::Forward(), Vector3::Left()},
        {Quaternion::AngleAxis(30, {0, 5, 0}), Vector3::Forward(), {kSin30, 0, kCos30}},
        {Quaternion::AngleAxis(30, Vector3::Zero()), {1, 2, 3}, {1, 2, 3}},
        {Quaternion::AngleAxis(180, {1, 1, 0}), Vector3::Right(), Vector3::Up()},
    };
    ExpectRotations(std::begin(cases), std::end(cases));
}

// Order shows in Euler(90, 90, 0) applied to forward. X first turns it down, and the turn about Y
// then leaves it there. With Y first it would go right, and the X turn would leave it at right.
TEST(Quaternion, EulerAppliesZThenXThenY)
{
    // Each case tells the true order apart from the other orders.
    const RotatedVector cases[] = {
        {Quaternion::Euler(30, 0, 0), Vector3::Forward(), {0, -kSin30, kCos30}},
        {Quaternion::Euler(0, 30, 0), Vector3::Forward(), {kSin30, 0, kCos30}},
        {Quaternion::Euler(0, 0, 30), Vector3::Right(), {kCos30, kSin30, 0}},
        {Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
        {Quaternion::Euler(90, 90, 0), Vector3::Forward(), Vector3::Down()},
        {Quaternion::Euler(90, 90, 0), Vector3::Up(), Vector3::Right()},
        {Quaternion::Euler(90, 0, 90), Vector3::Right(), Vector3::Forward()},
        {Quaternion::Euler(0, 90, 90), Vector3::Right(), Vector3::Up()},
        {Quaternion::Euler(90, 90, 90), Vector3::Right(), Vector3::Right()},
        {Quaternion::Euler(Vector3(0, 180, 0)), Vector3::Right(), Vector3::Left()},
    };
    ExpectRotations(std::begin(cases), std::end(cases));
}

// Input angles may lie outside a full turn or past 90 on X, so the angles read back can differ
// from them while meaning the same rotation.
struct EulerCase
{
    Vector3 in;
    Vector3 expected; // what EulerAngles reads back, each in [0, 360)
};

TEST(Quaternion, EulerAnglesReadBackTheSameRotation)
{
    // X is only read within 90 degrees of level, so (100, 30, 40) comes back as (180 - 100, 30 +
    // 180, 40 + 180) = (80, 210, 220). Negative angles gain a full turn: -30 reads as 330.
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{10, 200, 300}, {10, 200, 300}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 350, 5}, {271, 350, 5}},
        {{45, 180, 90}, {45, 180, 90}},
        {{0, 0, 179.5f}, {0, 0, 179.5f}},
        {{0, 720.5f, 0}, {0, 0.5f, 0}},
        // Past 90 on X the same rotation is read with X folded back and Y, Z half turned.
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{100, 30, 40}, {80, 210, 220}},
        // Float noise just below 0 must not read as 359.9999.
        {{-360, 0, 0}, {0, 0, 0}},
        {{0, -360, 0}, {0, 0, 0}},
        {{0, 0, -360}, {0, 0, 0}},
        {{-360, -360, -360}, {0, 0, 0}},
    };
    for (const EulerCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.EulerAngles();
        EXPECT_TRUE(VectorNear(e, c.expected, 2e-3f));
        for (int i = 0; i < 3; ++i)
        {
            // The tolerance would let -0.001 pass for 0, so the half-open range is checked
            // separately.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // Building a rotation from the angles read back tests them independently of the expected
        // column.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
}

// At the lock a whole family of Y and Z pairs gives one rotation, so the reading is made unique by
// setting Z to 0. For (90, 30, 40), Y becomes 30 - 40 = -10, read as 350; for (-90, 30, 40) it
// becomes 30 + 40 = 70.
TEST(Quaternion, EulerAnglesAtGimbalLockPutTheTwistIntoY)
{
    // With X at +90, Y and Z turn about one axis and only y - z is defined; at -90 it is y + z.
    const EulerCase cases[] = {
        {{90, 0, 0}, {90, 0, 0}},
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{270, 100, 0}, {270, 100, 0}},
        // Near the lock Z would come from the ratio of two tiny numbers; it is folded into Y as well.
        {{89.995f, 30, 40}, {89.995f, 350, 0}},
        {{-89.995f, 30, 40}, {270.005f, 70, 0}},
    };
    for (const EulerCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.EulerAngles();
        // Looser than in the test above: 0.005 degrees from the lock, folding Z into Y is a close
        // approximation rather than an identity.
        EXPECT_TRUE(VectorNear(e, c.expected, 1e-2f));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-2f));
    }
}

TEST(Quaternion, AngleMeasuresTheRotationBetween)
{
    struct Case
    {
        Quaternion a;
        Quaternion b;
        float expected;
    };
    Quaternion q = Quaternion::Euler(30, 45, 60);
    // The angle is that of the shorter way round, so 270 counts as 90, and negating all four
    // components changes nothing. For 0.01 degrees the dot is about 1 - 4e-9, nearer to 1 than a
    // float can show, so the small angle has to be found some other way.
    const Case cases[] = {
        {Quaternion::Identity(), Quaternion::AngleAxis(90, Vector3::Up()), 90.0f},
        {Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up()), 90.0f},
        {Quaternion::Identity(), Quaternion::AngleAxis(180, Vector3::Right()), 180.0f},
        {Quaternion::AngleAxis(10, Vector3::Forward()), Quaternion::AngleAxis(-25, Vector3::Forward()),
         35.0f},
        {q, Quaternion(-q.x, -q.y, -q.z, -q.w), 0.0f},
        {q, q, 0.0f},
        // A plain acos of the dot rounds this to 0.
        {Quaternion::Identity(), Quaternion::AngleAxis(0.01f, Vector3::Up()), 0.01f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "expected " << c.expected);
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.expected, 1e-4f);
        // The measure has no direction, so both argument orders must agree.
        EXPECT_NEAR(Quaternion::Angle(c.b, c.a), c.expected, 1e-4f);
    }
}

TEST(Quaternion, LookRotationMatchesKnownRotations)
{
    struct Case
    {
        Vector3 forward;
        Vector3 up;
        Quaternion expected;
    };
    // Neither argument needs unit length. Looking along (0, -1, 1) is a pitch of +45, because
    // positive X turns forward downwards. For forward (1, 0, 1) and up (1, 1, 1), removing the
    // part along forward leaves (0, 1, 0), so there is no roll. A zero forward gives the identity.
    const Case cases[] = {
        {Vector3::Right(), Vector3::Up(), Quaternion::Euler(0, 90, 0)},
        {Vector3::Back(), Vector3::Up(), Quaternion::Euler(0, 180, 0)},
        {Vector3::Left(), Vector3::Up(), Quaternion::Euler(0, 270, 0)},
        {{0, 0, 5}, {0, 3, 0}, Quaternion::Identity()},
        {Vector3::Forward(), Vector3::Right(), Quaternion::Euler(0, 0, -90)},
        {{0, -1, 1}, Vector3::Up(), Quaternion::Euler(45, 0, 0)},
        // Up need not be perpendicular: only its part across forward counts.
        {{1, 0, 1}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)},
        {Vector3::Zero(), Vector3::Up(), Quaternion::Identity()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), c.expected));
    }
}

// When up is zero or parallel to forward, the roll isn't determined. The loop therefore asks for
// properties a result must have instead of one particular quaternion.
TEST(Quaternion, LookRotationAlongUpIsStillAValidRotation)
{
    struct Case
    {
        Vector3 forward;
        Vector3 up;
    };
    const Case cases[] = {
        {Vector3::Up(), Vector3::Up()},        {Vector3::Down(), Vector3::Up()},   {{0, 4, 0}, {0, -2, 0}},
        {Vector3::Forward(), Vector3::Zero()}, {Vector3::Back(), Vector3::Back()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // Crossing two parallel vectors gives zero, and normalising that carelessly would show up
        // here as a wrong length or NaN.
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-6f);
        // Looking along the requested direction must hold even when up gives no help.
        EXPECT_TRUE(VectorNear(q * Vector3::Forward(), c.forward.Normalized(), 1e-6f));
        EXPECT_NEAR(Vector3::Dot(q * Vector3::Up(), q * Vector3::Forward()), 0.0f, 1e-6f);
    }
    // Straight up, the shortest turn from +Z pitches back and leaves up pointing back.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Up()), Quaternion::Euler(-90, 0, 0)));
}

TEST(Quaternion, FromToRotationTakesTheShortestArc)
{
    struct Case
    {
        Vector3 from;
        Vector3 to;
        Quaternion expected;
    };
    // Only directions count: (2, 2, 0) lies 45 degrees from right whatever its length. Equal
    // directions need no turn, and a zero vector, having no direction, also gives the identity.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), Quaternion::AngleAxis(90, Vector3::Up())},
        {Vector3::Right(), {2, 2, 0}, Quaternion::AngleAxis(45, Vector3::Forward())},
        {Vector3::Up(), Vector3::Forward() * 3.0f, Quaternion::AngleAxis(90, Vector3::Right())},
        {Vector3::Up(), Vector3::Up(), Quaternion::Identity()},
        {Vector3::Zero(), Vector3::Up(), Quaternion::Identity()},
        // Opposite level directions make a half turn about up, so they stay level.
        {Vector3::Forward(), Vector3::Back(), Quaternion::AngleAxis(180, Vector3::Up())},
        {Vector3::Right(), Vector3::Left(), Quaternion::AngleAxis(180, Vector3::Up())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.x << ", " << c.to.y << ", " << c.to.z << ")");
        EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(c.from, c.to), c.expected));
    }
    // Up to down can't be a half turn about up, and every level axis would do equally well. Only
    // the effect and the size of the turn are checked, not the axis.
    Quaternion flip = Quaternion::FromToRotation(Vector3::Up(), Vector3::Down());
    EXPECT_TRUE(VectorNear(flip * Vector3::Up(), Vector3::Down(), 1e-6f));
    EXPECT_NEAR(Quaternion::Angle(flip, Quaternion::Identity()), 180.0f, 1e-4f);
}

// The target is 90 degrees of yaw away, so every expected result can be written as a single yaw
// angle.
TEST(Quaternion, RotateTowardsIsLimitedAndNeverOvershoots)
{
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::AngleAxis(90, Vector3::Up());
    struct Case
    {
        float maxDegrees;
        float expectedYaw; // the result is AngleAxis(expectedYaw, up)
    };
    // A step of 200 stops at 90. Backwards, the farthest point from yaw 90 is yaw -90, a half turn
    // away, so -180 and -500 both stop there.
    const Case cases[] = {
        {30, 30},
        {90, 90},
        {200, 90},
        {0, 0},
        // Negative steps move away, but no further than the opposite of `to` (yaw -90).
        {-30, -30},
        {-180, -90},
        {-500, -90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "maxDegrees " << c.maxDegrees);
        Quaternion r = Quaternion::RotateTowards(from, to, c.maxDegrees);
        EXPECT_TRUE(SameRotation(r, Quaternion::AngleAxis(c.expectedYaw, Vector3::Up())));
        // The distance left confirms the direction: at yaw -30 it is 120, and at yaw -90 it is the
        // full 180.
        EXPECT_NEAR(Quaternion::Angle(r, to), 90.0f - c.expectedYaw, 1e-3f);
    }
    // Towards AngleAxis(270, up) the short way is -90.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, Quaternion::AngleAxis(270, Vector3::Up()), 30),
                             Quaternion::AngleAxis(-30, Vector3::Up())));
    // Exact equality, not just the same rotation.
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 10), to);
}

// Repeats a fixed step the way a frame loop would. The total is about 62.95 degrees, so eight
// steps of 7 cover 56 and the ninth covers the last 6.95.
TEST(Quaternion, RotateTowardsInStepsArrivesExactly)
{
    const Quaternion to = Quaternion::Euler(20, 60, 0);
    const float total = Quaternion::Angle(Quaternion::Identity(), to);
    ASSERT_GT(total, 60.0f);
    Quaternion current = Quaternion::Identity();
    int steps = 0;
    // Waits for an angle of exactly 0, which depends on the last step returning the target itself.
    // The cap of 100 turns a step that never arrives into a failed check instead of an endless
    // loop.
    while (Quaternion::Angle(current, to) > 0.0f && steps < 100)
    {
        current = Quaternion::RotateTowards(current, to, 7.0f);
        ++steps;
        // Each step must use up its full 7 degrees, and fmax keeps the expected remainder from
        // going negative on the last one.
        EXPECT_NEAR(Quaternion::Angle(current, to), std::fmax(0.0f, total - 7.0f * steps), 1e-2f);
    }
    EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7.0f)));
    EXPECT_EQ(current, to);
}

// A step either arrives (the target itself, bit for bit) or is the spherical step of maxDegrees / angle:
// whatever shortcut decides that, it must decide as the exact angle does, right at the boundary too.
TEST(Quaternion, RotateTowardsArrivesExactlyWhenTheAngleFitsTheStep)
{
    const Quaternion yaw30 = Quaternion::AngleAxis(30, Vector3::Up());
    const Quaternion tilted = Quaternion::Euler(10, 20, 30);
    struct Case
    {
        const char* what;
        Quaternion from;
        Quaternion to;
    };
    // The pairs run from identical to opposite. Where the signs differ or the length isn't 1,
    // arriving still means getting the given target back, with its own sign and scale, not a
    // normalised equivalent.
    const Case cases[] = {
        {"already there", tilted, tilted},
        {"the same rotation with the other sign", tilted,
         Quaternion(-tilted.x, -tilted.y, -tilted.z, -tilted.w)},
        {"not unit length", Quaternion(0, 0, 0, 3),
         Quaternion(yaw30.x * 2, yaw30.y * 2, yaw30.z * 2, yaw30.w * 2)},
        {"a hair apart", tilted, Quaternion(tilted.x, tilted.y, std::nextafter(tilted.z, 1.0f), tilted.w)},
        {"a thousandth of a degree", tilted, Quaternion::AngleAxis(1e-3f, Vector3::Right()) * tilted},
        {"a tenth of a degree", tilted, Quaternion::AngleAxis(0.1f, Vector3::Up()) * tilted},
        {"one degree", Quaternion::Identity(), Quaternion::AngleAxis(1.0f, Vector3::Forward())},
        {"a frame's turn", Quaternion::Identity(), yaw30},
        {"opposite", Quaternion::Identity(), Quaternion::AngleAxis(180, Vector3::Right())},
        {"almost opposite", tilted, Quaternion::AngleAxis(179.9f, Vector3::Forward()) * tilted},
    };
    for (const Case& c : cases)
    {
        const float angle = Quaternion::Angle(c.from, c.to);
        // The boundary is probed one float to either side of the angle and then at slightly wider
        // distances. The fixed steps add ordinary sizes, and 720 exceeds any possible angle, so it
        // must arrive in every case.
        const float steps[] = {angle,
                               std::nextafter(angle, 0.0f),
                               std::nextafter(angle, 1e9f),
                               angle * (1.0f - 1e-4f),
                               angle * (1.0f - 1e-5f),
                               angle * (1.0f + 1e-5f),
                               angle * 0.5f,
                               1e-4f,
                               0.02f,
                               12.0f,
                               720.0f};
        for (float step : steps)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", angle " << angle << ", step " << step);
            const Quaternion r = Quaternion::RotateTowards(c.from, c.to, step);
            // Where the angle is 0, every step in the list is at least 0 and takes this branch, so
            // the division by the angle below is never reached with 0.
            if (step >= angle)
                EXPECT_EQ(r, c.to);
            else
                EXPECT_EQ(r, Quaternion::SlerpUnclamped(c.from, c.to, step / angle));
        }
    }
    // Already there arrives whatever the step, even one that moves away.
    EXPECT_EQ(Quaternion::RotateTowards(tilted, tilted, 0.0f), tilted);
    // A negative step normally turns away from the target, but with no angle between the two there
    // is no direction to turn in.
    EXPECT_EQ(Quaternion::RotateTowards(tilted, tilted, -45.0f), tilted);
}

TEST(Quaternion, RotatedComponentIsThatOfTheFullProduct)
{
    // The last quaternion isn't unit length, so the single-component path can't assume a length of
    // 1 unless the full product does too.
    const Quaternion rotations[] = {Quaternion::Identity(), Quaternion::Euler(10, 20, 30),
                                    Quaternion::Inverse(Quaternion::Euler(-75, 140, 5)),
                                    Quaternion(0.3f, -2.0f, 0.1f, 0.7f)};
    // Mixing 3e5 with 1e-6 makes rounding depend on the order of the operations.
    const Vector3 vectors[] = {{1, 0, 0}, {0, -0.0f, 2.5f}, {-3e5f, 7.0f, 1e-6f}, {0.25f, -0.5f, 4.0f}};
    for (const Quaternion& q : rotations)
        for (const Vector3& v : vectors)
        {
            const Vector3 full = q * v;
            // Compared exactly, so the shortcut has to round as the full product does; a formula
            // that is merely equal on paper could differ in the last bit.
            EXPECT_EQ(q.RotatedComponent(v, 0), full.x);
            EXPECT_EQ(q.RotatedComponent(v, 1), full.y);
            EXPECT_EQ(q.RotatedComponent(v, 2), full.z);
        }
}

TEST(Quaternion, SlerpAndLerpFollowTheShorterArc)
{
    const Quaternion id = Quaternion::Identity();
    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion yaw120 = Quaternion::AngleAxis(120, Vector3::Up());
    // Built from 270 degrees, its w is negative, so its dot with the identity is negative too.
    // Interpolation has to flip one side to go the short way, which is -90.
    const Quaternion yaw270 = Quaternion::AngleAxis(270, Vector3::Up());
    // The same rotation as yaw90 with every sign reversed; blending towards it must give the same
    // result.
    const Quaternion minusYaw90(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w);

    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw90, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    // Uniform in angle: a quarter of 120 is 30 (a normalised lerp gives about 25.7).
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw120, 0.25f), Quaternion::AngleAxis(30, Vector3::Up())));
    // Half of the short way, -90, is -45; the long way would give 135.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw270, 0.5f), Quaternion::AngleAxis(-45, Vector3::Up())));
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(id, minusYaw90, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    // Slerp limits t to the range 0 to 1, so 2 stops at the end, and -1 below stays at the start.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw90, 2.0f), yaw90));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw90, -1.0f), id));
    // The unclamped form keeps going: twice a turn of 30 degrees is 60.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(id, Quaternion::AngleAxis(30, Vector3::Up()), 2.0f),
                             Quaternion::AngleAxis(60, Vector3::Up())));

    // At the halfway point a normalised lerp agrees with slerp by symmetry, so 45 degrees can be
    // expected here.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, yaw90, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, yaw270, 0.5f), Quaternion::AngleAxis(-45, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, yaw90, 3.0f), yaw90));
    // Away from the middle the lerp angle differs from slerp's, so only the length is checked. A
    // straight blend of two unit quaternions is shorter than 1 until it is normalised.
    Quaternion l = Quaternion::Lerp(id, yaw120, 0.25f);
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(l, l)), 1.0f, 1e-6f);
}

// Covers unit, scaled and zero quaternions, because inverting by conjugation alone is right only
// for unit length.
TEST(Quaternion, InverseUndoesAndNormalizedHandlesZero)
{
    Quaternion q = Quaternion::Euler(30, 45, 60);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    EXPECT_TRUE(VectorNear(Quaternion::Inverse(Quaternion::AngleAxis(90, Vector3::Up())) * Vector3::Right(),
                           Vector3::Forward(), 1e-6f));
    // The inverse of a scaled quaternion carries the reciprocal scale, so the product is the unit identity.
    Quaternion scaled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
    // With length 2 the conjugate alone would give a product of 4 in w; dividing by the squared
    // length brings it back to 1.
    Quaternion product = scaled * Quaternion::Inverse(scaled);
    EXPECT_NEAR(product.w, 1.0f, 1e-6f);
    EXPECT_TRUE(VectorNear({product.x, product.y, product.z}, Vector3::Zero(), 1e-6f));

    // A zero quaternion has no direction to keep, so the identity takes the place of a division by
    // 0. The inverse follows the same rule.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
    EXPECT_EQ(Quaternion::Inverse(Quaternion(0, 0, 0, 0)), Quaternion::Identity());
    // The length of (0, 3, 0, 4) is 5, which gives 3/5 and 4/5.
    Quaternion n = Quaternion(0, 3, 0, 4).Normalized();
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
}

} // namespace
} // namespace tl
