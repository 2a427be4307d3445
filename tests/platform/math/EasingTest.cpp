/*
 * Compares every easing curve with precomputed samples, then checks what samples can't show: exact
 * end points, no jump at the middle or next to the ends, the effect of the two optional shape
 * arguments, and the mapping between eases and their names. The sample table has one row per ease,
 * while the other loops reach the eases by casting 0 to kEaseCount - 1, so the enum must stay
 * numbered without gaps.
 */
#include "platform/math/Easing.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace tl
{
namespace
{

// An ease with its expected curve, sampled with the default shape arguments.
struct EaseCase
{
    Ease ease;
    std::array<float, 5> values; // at t = 0, 0.25, 0.5, 0.75, 1
};

// Worked from the Penner formulas in double precision, independently of the code under test.
const EaseCase kCases[] = {
    {Ease::Linear, {0.0000000f, 0.2500000f, 0.5000000f, 0.7500000f, 1.0000000f}},
    {Ease::InSine, {0.0000000f, 0.0761205f, 0.2928932f, 0.6173166f, 1.0000000f}},
    {Ease::OutSine, {0.0000000f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0000000f}},
    {Ease::InOutSine, {0.0000000f, 0.1464466f, 0.5000000f, 0.8535534f, 1.0000000f}},
    {Ease::InQuad, {0.0000000f, 0.0625000f, 0.2500000f, 0.5625000f, 1.0000000f}},
    {Ease::OutQuad, {0.0000000f, 0.4375000f, 0.7500000f, 0.9375000f, 1.0000000f}},
    {Ease::InOutQuad, {0.0000000f, 0.1250000f, 0.5000000f, 0.8750000f, 1.0000000f}},
    {Ease::InCubic, {0.0000000f, 0.0156250f, 0.1250000f, 0.4218750f, 1.0000000f}},
    {Ease::OutCubic, {0.0000000f, 0.5781250f, 0.8750000f, 0.9843750f, 1.0000000f}},
    {Ease::InOutCubic, {0.0000000f, 0.0625000f, 0.5000000f, 0.9375000f, 1.0000000f}},
    {Ease::InQuart, {0.0000000f, 0.0039062f, 0.0625000f, 0.3164062f, 1.0000000f}},
    {Ease::OutQuart, {0.0000000f, 0.6835938f, 0.9375000f, 0.9960938f, 1.0000000f}},
    {Ease::InOutQuart, {0.0000000f, 0.0312500f, 0.5000000f, 0.9687500f, 1.0000000f}},
    {Ease::InQuint, {0.0000000f, 0.0009766f, 0.0312500f, 0.2373047f, 1.0000000f}},
    {Ease::OutQuint, {0.0000000f, 0.7626953f, 0.9687500f, 0.9990234f, 1.0000000f}},
    {Ease::InOutQuint, {0.0000000f, 0.0156250f, 0.5000000f, 0.9843750f, 1.0000000f}},
    {Ease::InExpo, {0.0000000f, 0.0055243f, 0.0312500f, 0.1767767f, 1.0000000f}},
    {Ease::OutExpo, {0.0000000f, 0.8232233f, 0.9687500f, 0.9944757f, 1.0000000f}},
    {Ease::InOutExpo, {0.0000000f, 0.0156250f, 0.5000000f, 0.9843750f, 1.0000000f}},
    {Ease::InCirc, {0.0000000f, 0.0317542f, 0.1339746f, 0.3385622f, 1.0000000f}},
    {Ease::OutCirc, {0.0000000f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0000000f}},
    {Ease::InOutCirc, {0.0000000f, 0.0669873f, 0.5000000f, 0.9330127f, 1.0000000f}},
    {Ease::InBack, {0.0000000f, -0.0641366f, -0.0876975f, 0.1825903f, 1.0000000f}},
    {Ease::OutBack, {0.0000000f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0000000f}},
    {Ease::InOutBack, {0.0000000f, -0.0996818f, 0.5000000f, 1.0996818f, 1.0000000f}},
    {Ease::InElastic, {0.0000000f, -0.0055243f, -0.0156250f, 0.0883883f, 1.0000000f}},
    {Ease::OutElastic, {0.0000000f, 0.9116117f, 1.0156250f, 1.0055243f, 1.0000000f}},
    {Ease::InOutElastic, {0.0000000f, 0.0119694f, 0.5000000f, 0.9880306f, 1.0000000f}},
    {Ease::InBounce, {0.0000000f, 0.0273438f, 0.2343750f, 0.5273438f, 1.0000000f}},
    {Ease::OutBounce, {0.0000000f, 0.4726562f, 0.7656250f, 0.9726562f, 1.0000000f}},
    {Ease::InOutBounce, {0.0000000f, 0.1171875f, 0.5000000f, 0.8828125f, 1.0000000f}},
};

TEST(Easing, EveryEaseMatchesWorkedValuesAtQuarterSteps)
{
    // Adding an ease without a table row stops the build. Only the number of rows is compared, so
    // each row has to name a different ease.
    static_assert(std::size(kCases) == kEaseCount, "one row per ease");
    // Quarters are exact in binary, so 0.5 lands precisely on the point where the in-out formulas
    // change branch.
    constexpr float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const EaseCase& c : kCases)
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(testing::Message() << Easing::NameOf(c.ease) << " at " << ts[i]);
            // The table is rounded to seven decimals; the tolerance leaves room for that and for
            // float arithmetic in the code under test.
            EXPECT_NEAR(Easing::Evaluate(c.ease, ts[i]), c.values[i], 2e-6f);
        }
}

TEST(Easing, EndsAreExactAndInOutHalvesMeet)
{
    for (int e = 0; e < kEaseCount; ++e)
    {
        const auto ease = static_cast<Ease>(e);
        SCOPED_TRACE(Easing::NameOf(ease));
        // Exact equality, because some formulas miss their ends: the exponential 2^(10(t - 1))
        // gives about 0.00098 at t = 0, not 0.
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        // No jump where a two-branch formula changes branch, nor next to the exact ends (the circ
        // curves are vertical there, hence the nearest floats and not a wider step).
        EXPECT_NEAR(Easing::Evaluate(ease, std::nextafter(0.5f, 0.0f)), Easing::Evaluate(ease, 0.5f), 1e-3f);
        // One float below 1, the circular ease-in is still about 0.00035 short of 1, which the
        // tolerance admits.
        EXPECT_NEAR(Easing::Evaluate(ease, std::nextafter(1.0f, 0.0f)), 1.0f, 1e-3f);
        // The tolerance just covers the exponential curve, which starts near 0.00098 right after
        // the exact 0.
        EXPECT_NEAR(Easing::Evaluate(ease, std::nextafter(0.0f, 1.0f)), 0.0f, 1e-3f);
    }
}

// The third argument is the overshoot for back curves and the amplitude for elastic ones; the
// fourth is the elastic period.
TEST(Easing, OvershootAmplitudeAndPeriodShapeTheCurve)
{
    // Without overshoot the back curve is the cubic one.
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
    {
        // With overshoot s the back curve is t * t * ((s + 1) * t - s), which becomes t cubed at s
        // = 0. The out curve is its mirror image.
        EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, t, 0.0f, 0.0f), Easing::Evaluate(Ease::OutCubic, t),
                    1e-6f);
        EXPECT_NEAR(Easing::Evaluate(Ease::InBack, t, 0.0f, 0.0f), Easing::Evaluate(Ease::InCubic, t), 1e-6f);
    }
    // A bigger overshoot dips further below zero.
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f, 3.0f, 0.0f), Easing::Evaluate(Ease::InBack, 0.3f));
    // Amplitudes below 1 count as 1; the default period applies for 0.
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutElastic, 0.2f, 0.5f, 0.0f),
                    Easing::Evaluate(Ease::OutElastic, 0.2f));
    // Spelling out amplitude 1 and period 0.3 must change nothing, which pins both defaults.
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutElastic, 0.2f, 1.0f, 0.3f),
                    Easing::Evaluate(Ease::OutElastic, 0.2f));
    // Out-elastic at amplitude 2: 2 * 2^-2.5 * sin((0.25 - s) * 2pi / 0.3) + 1, s = 0.3 / 2pi * asin(1/2).
    const double s = 0.3 / (2.0 * M_PI) * std::asin(0.5);
    // asin(1/2) is a twelfth of a turn, so s is 0.025. The sine is then taken at 0.225 / 0.3, or
    // three quarters of a turn, and is -1, giving 1 - 0.3535534 = 0.6464466.
    const double expected = 2.0 * std::exp2(-2.5) * std::sin((0.25 - s) * 2.0 * M_PI / 0.3) + 1.0;
    EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.25f, 2.0f, 0.3f), expected, 1e-5);
}

TEST(Easing, NamesRoundTrip)
{
    for (int e = 0; e < kEaseCount; ++e)
    {
        // Starts afresh for each name, so a result left from the previous round can't pass.
        Ease back = Ease::Linear;
        ASSERT_TRUE(Easing::FromName(Easing::NameOf(static_cast<Ease>(e)), back));
        EXPECT_EQ(static_cast<int>(back), e);
    }
    // A failed lookup must leave the caller's value alone; InBounce is used so that a reset to
    // Linear would show.
    Ease unchanged = Ease::InBounce;
    EXPECT_FALSE(Easing::FromName("OutQuadratic", unchanged));
    EXPECT_EQ(unchanged, Ease::InBounce);
    // The round trip would pass with any set of distinct names, so one spelling is fixed here.
    EXPECT_EQ(Easing::NameOf(Ease::OutQuad), "OutQuad");
}

} // namespace
} // namespace tl
