#pragma once

namespace tl::Mathf
{

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

constexpr float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}
constexpr float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}
/// Where `v` lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v)
{
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
constexpr float Sign(float v)
{
    return v >= 0.0f ? 1.0f : -1.0f;
}
constexpr float Abs(float v)
{
    return v < 0.0f ? -v : v;
}
/// Moves towards `target` by at most `maxDelta`, never past it.
constexpr float MoveTowards(float current, float target, float maxDelta)
{
    return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}
/// Wraps `t` into [0, length); 0 for a length that is not positive.
float Repeat(float t, float length);
/// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Like MoveTowards, for angles in degrees wrapping at 360.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Equal within a relative tolerance of 1e-6, with an absolute floor of 1e-6 near zero.
bool Approximately(float a, float b);
/// Nearest integer, halves to even; saturates outside int's range, 0 for NaN (as do the two below).
int RoundToInt(float v);
/// Largest integer not above `v`.
int FloorToInt(float v);
/// Smallest integer not below `v`.
int CeilToInt(float v);

} // namespace tl::Mathf
