/*
 * Turns linear progress into eased progress. Evaluate pins the two ends, then uses the enum value
 * as an index into a table of small functions, which draw on the power, bounce and elastic helpers
 * defined before it. NameOf and FromName use a second table the same way, so both tables must keep
 * the order of the Ease enum. No state is kept between calls.
 */
#include "platform/math/Easing.h"

#include "platform/math/Mathf.h"

#include <array>
#include <cmath>

namespace tl::Easing
{

namespace
{

constexpr float kHalfPi = Mathf::PI * 0.5f;
constexpr float kTwoPi = Mathf::PI * 2.0f;

float Pow(float base, int power)
{
    float result = 1.0f;
    for (int i = 0; i < power; ++i)
        result *= base;
    return result;
}

float InPower(float t, int power)
{
    return Pow(t, power);
}
float OutPower(float t, int power)
{
    // The in curve turned half a turn about the middle: for power 2, t = 0.25 gives 1 - 0.75 *
    // 0.75 = 0.4375.
    return 1.0f - Pow(1.0f - t, power);
}
float InOutPower(float t, int power)
{
    // The factor 2^(power - 1) makes the halves meet at 0.5: for power 3 at t = 0.5, 4 * 0.125 =
    // 0.5.
    if (t < 0.5f)
        return Pow(2.0f, power - 1) * Pow(t, power);
    return 1.0f - Pow(-2.0f * t + 2.0f, power) * 0.5f;
}

// Outside 0..1 the circle has no real value; the curve is held at its edge there.
float SafeSqrt(float v)
{
    return std::sqrt(v > 0.0f ? v : 0.0f);
}

// Four parabolas of equal steepness, each with t shifted to its own lowest point and raised so
// that neighbours meet at 1. At t = 1 / 2.75 the first gives 7.5625 / 7.5625 = 1 and the second
// 0.25 + 0.75 = 1. Changing one constant opens a jump between arcs.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The phase shift that makes a wave of amplitude `a` start from zero; amplitudes below 1 are
// raised to 1, as the formulas assume.
float ElasticShift(float& amplitude, float period)
{
    if (amplitude < 1.0f)
    {
        // Written through the reference, so the caller's formula uses the raised value too. A
        // quarter period is also what the asin below gives for amplitude 1.
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float t, float amplitude, float period)
{
    // Has to come before the formula, since it may change `amplitude`.
    const float s = ElasticShift(amplitude, period);
    const float u = t - 1.0f;
    // At t = 1 the sine is -1 / amplitude, so the negated product ends at 1.
    return -(amplitude * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / period));
}

float OutElastic(float t, float amplitude, float period)
{
    const float s = ElasticShift(amplitude, period);
    return amplitude * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float InOutElastic(float t, float amplitude, float period)
{
    const float s = ElasticShift(amplitude, period);
    // Maps the two halves to -1..0 and 0..1; at u = 0 both formulas give 0.5.
    const float u = 2.0f * t - 1.0f;
    if (u < 0.0f)
        return -0.5f * amplitude * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / period);
    return 0.5f * amplitude * std::exp2(-10.0f * u) * std::sin((u - s) * kTwoPi / period) + 1.0f;
}

// One function per ease, indexed by the enum: a step of a tween costs one indirect call. `k` is the
// overshoot (back) or amplitude (elastic), `p` the period (elastic; 0 or less: the default).
using Curve = float (*)(float t, float k, float p);

// An entry's position is its enum value. Too many entries do not compile, but too few would leave
// null pointers at the end.
constexpr std::array<Curve, kEaseCount> kCurves = {
    [](float t, float, float) { return t; },
    [](float t, float, float) { return 1.0f - std::cos(t * kHalfPi); },
    [](float t, float, float) { return std::sin(t * kHalfPi); },
    [](float t, float, float) { return -0.5f * (std::cos(Mathf::PI * t) - 1.0f); },
    [](float t, float, float) { return InPower(t, 2); },
    [](float t, float, float) { return OutPower(t, 2); },
    [](float t, float, float) { return InOutPower(t, 2); },
    [](float t, float, float) { return InPower(t, 3); },
    [](float t, float, float) { return OutPower(t, 3); },
    [](float t, float, float) { return InOutPower(t, 3); },
    [](float t, float, float) { return InPower(t, 4); },
    [](float t, float, float) { return OutPower(t, 4); },
    [](float t, float, float) { return InOutPower(t, 4); },
    [](float t, float, float) { return InPower(t, 5); },
    [](float t, float, float) { return OutPower(t, 5); },
    [](float t, float, float) { return InOutPower(t, 5); },
    [](float t, float, float) { return std::exp2(10.0f * t - 10.0f); },
    [](float t, float, float) { return 1.0f - std::exp2(-10.0f * t); },
    [](float t, float, float)
    {
        // Both halves give 0.5 in the middle. At t = 0 this formula gives 2^-10 / 2, not 0, which
        // is why Evaluate handles the ends itself.
        if (t < 0.5f)
            return std::exp2(20.0f * t - 10.0f) * 0.5f;
        return (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    },
    [](float t, float, float) { return 1.0f - SafeSqrt(1.0f - t * t); },
    [](float t, float, float) { return SafeSqrt(1.0f - (t - 1.0f) * (t - 1.0f)); },
    [](float t, float, float)
    {
        const float u = 2.0f * t;
        if (u < 1.0f)
            return -0.5f * (SafeSqrt(1.0f - u * u) - 1.0f);
        return 0.5f * (SafeSqrt(1.0f - (u - 2.0f) * (u - 2.0f)) + 1.0f);
    },
    [](float t, float k, float) { return t * t * ((k + 1.0f) * t - k); },
    [](float t, float k, float)
    {
        const float u = t - 1.0f;
        return u * u * ((k + 1.0f) * u + k) + 1.0f;
    },
    [](float t, float k, float)
    {
        // Each half is drawn at half height, so the overshoot is enlarged to keep the dip near
        // 10%: 1.70158 becomes about 2.595, whose dip of about 0.2 is halved to 0.1.
        const float s = k * 1.525f;
        const float u = 2.0f * t;
        if (u < 1.0f)
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        const float v = u - 2.0f;
        return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
    },
    [](float t, float k, float p) { return InElastic(t, k, p > 0.0f ? p : kDefaultPeriod); },
    [](float t, float k, float p) { return OutElastic(t, k, p > 0.0f ? p : kDefaultPeriod); },
    [](float t, float k, float p) { return InOutElastic(t, k, p > 0.0f ? p : kDefaultInOutPeriod); },
    [](float t, float, float) { return 1.0f - OutBounce(1.0f - t); },
    [](float t, float, float) { return OutBounce(t); },
    [](float t, float, float)
    {
        // Each half is a whole bounce at half size, the first one reversed: t = 0.25 gives (1 -
        // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
        if (t < 0.5f)
            return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
        return (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    },
};

// FromName accepts exactly these spellings, so renaming one stops text that uses the old name from
// resolving.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

} // namespace

float Evaluate(Ease ease, float t)
{
    const bool backs = ease == Ease::InBack || ease == Ease::OutBack || ease == Ease::InOutBack;
    // Period 0 lets each elastic entry pick its own default, 0.3 or 0.45 for in-out.
    return Evaluate(ease, t, backs ? kDefaultOvershoot : kDefaultAmplitude, 0.0f);
}

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period)
{
    // Rounding in the formulas must not keep a tween off its exact start and end.
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    // A value outside the enum falls back to linear instead of reading past the table.
    const auto index = static_cast<size_t>(ease);
    return index < kCurves.size() ? kCurves[index](t, overshootOrAmplitude, period) : t;
}

std::string_view NameOf(Ease ease)
{
    const auto index = static_cast<size_t>(ease);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

bool FromName(std::string_view name, Ease& ease)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
        {
            ease = static_cast<Ease>(i);
            return true;
        }
    // `ease` is left as the caller set it.
    return false;
}

} // namespace tl::Easing
