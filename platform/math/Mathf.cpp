#include "platform/math/Mathf.h"

#include <climits>
#include <cmath>

namespace tl::Mathf
{

namespace
{

// Casting a float outside int's range is undefined behaviour; saturate instead, NaN gives 0.
int ToIntSaturated(float whole)
{
    if (std::isnan(whole))
    {
        return 0;
    }
    if (whole >= 2147483648.0f)
    {
        return INT_MAX;
    }
    if (whole < -2147483648.0f)
    {
        return INT_MIN;
    }
    return static_cast<int>(whole);
}

} // namespace

float Repeat(float t, float length)
{
    if (!(length > 0.0f))
    {
        return 0.0f;
    }
    float r = t - std::floor(t / length) * length;
    // A tiny negative t rounds to exactly `length`, which is outside the range.
    if (r >= length || r < 0.0f)
    {
        return 0.0f;
    }
    return r;
}

float DeltaAngle(float current, float target)
{
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float MoveTowardsAngle(float current, float target, float maxDelta)
{
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta)
    {
        return target;
    }
    return MoveTowards(current, current + d, maxDelta);
}

bool Approximately(float a, float b)
{
    if (a == b)
    {
        return true;
    }
    float largest = std::fmax(std::fabs(a), std::fabs(b));
    float tolerance = std::fmax(1e-6f * largest, 1e-6f);
    return std::fabs(a - b) <= tolerance;
}

int RoundToInt(float v)
{
    float lower = std::floor(v);
    float fraction = v - lower; // exact in binary floating point
    float rounded = lower;
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(lower, 2.0f) != 0.0f))
    {
        rounded = lower + 1.0f;
    }
    return ToIntSaturated(rounded);
}

int FloorToInt(float v)
{
    return ToIntSaturated(std::floor(v));
}

int CeilToInt(float v)
{
    return ToIntSaturated(std::ceil(v));
}

} // namespace tl::Mathf
