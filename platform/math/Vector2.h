/*
 * Float arithmetic for 2D vectors held by value: the operators build new vectors, the compound
 * forms reuse them, and the length helpers rest on Magnitude. Whatever needs std::sqrt is not
 * constexpr.
 */
#pragma once

#include <cmath>

namespace tl
{

/// A 2D vector: screen points, joystick deflection, UI sizes.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison with no tolerance, so rounding can make nearly equal vectors differ.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the root; compare it with a squared limit, as (3, 4) gives 25 against 5 * 5.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; zero for a vector shorter than 1e-5.
    Vector2 Normalized() const
    {
        float m = Magnitude();
        // Testing the length first keeps a zero vector from being divided by 0; (3, 4) has m = 5
        // and gives (0.6, 0.8).
        return m > 1e-5f ? *this / m : Zero();
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    /// Linear interpolation with t clamped to 0..1.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t)
    {
        // A NaN t fails both comparisons and passes through unclamped.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return a + (b - a) * t;
    }
};

constexpr Vector2 operator*(float s, Vector2 v)
{
    return v * s;
}

} // namespace tl
