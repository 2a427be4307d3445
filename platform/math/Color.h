/*
 * A plain four-float colour value with named constants and a clamped blend, usable in constant
 * expressions.
 */
#pragma once

namespace tl
{

/// A linear RGBA colour, each channel nominally 0..1.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default, so a default-constructed colour equals Black(), not Clear().
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    /// Channel-wise interpolation with t clamped to 0..1.
    static constexpr Color Lerp(const Color& a, const Color& b, float t)
    {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        // Alpha is blended like the other channels, without premultiplying: halfway from Red() to
        // Clear() is (0.5, 0, 0, 0.5).
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Exact comparison per channel, with no tolerance for rounding.
    constexpr bool operator==(const Color&) const = default;
};

} // namespace tl
