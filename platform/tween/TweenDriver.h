#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>

namespace tl
{

/// What one tween changes. The system owns the driver; it reads the start values once, when the
/// tween first starts (after its delay), then writes a value for the eased progress of every step.
/// New kinds of tween derive from this (see docs/tween.md); most need only a getter and a setter.
class TweenDriver
{
public:
    virtual ~TweenDriver() = default;

    /// Drivers are made and dropped with every tween: their memory is kept on free lists by size
    /// (per thread, never given back), so that tweens made again and again allocate nothing once as
    /// many have lived at once.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    /// Reads the start values from the target. `relative`: the end given is an offset from the start.
    virtual void Capture(bool relative) = 0;
    /// Writes the value at eased progress `t` (0 start, 1 end; back and elastic eases leave 0..1).
    virtual void Render(float t) = 0;
    /// Writes exactly the end value (`atEnd`) or exactly the start value.
    virtual void RenderExact(bool atEnd) = 0;
    /// How far the value travels, for speed-based durations (units of the value).
    virtual float Distance() const = 0;
    /// Turns the tween round at once: the value given as end becomes the start (an offset from the
    /// current value when `relative`), the current value becomes the end, and the target jumps to
    /// the start. False when this kind of tween cannot run backwards from a given value.
    virtual bool MakeFrom(bool /*relative*/) { return false; }
};

namespace detail
{

inline float Mix(float a, float change, float t)
{
    return a + change * t;
}
inline Vector2 Mix(Vector2 a, Vector2 change, float t)
{
    return a + change * t;
}
inline Vector3 Mix(const Vector3& a, const Vector3& change, float t)
{
    return a + change * t;
}
inline Color Mix(const Color& a, const Color& change, float t)
{
    return {a.r + change.r * t, a.g + change.g * t, a.b + change.b * t, a.a + change.a * t};
}

inline float Plus(float a, float b)
{
    return a + b;
}
inline Vector2 Plus(Vector2 a, Vector2 b)
{
    return a + b;
}
inline Vector3 Plus(const Vector3& a, const Vector3& b)
{
    return a + b;
}
inline Color Plus(const Color& a, const Color& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

inline float Minus(float a, float b)
{
    return a - b;
}
inline Vector2 Minus(Vector2 a, Vector2 b)
{
    return a - b;
}
inline Vector3 Minus(const Vector3& a, const Vector3& b)
{
    return a - b;
}
inline Color Minus(const Color& a, const Color& b)
{
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}

inline float Length(float v)
{
    return std::fabs(v);
}
inline float Length(Vector2 v)
{
    return v.Magnitude();
}
inline float Length(const Vector3& v)
{
    return v.Magnitude();
}
inline float Length(const Color& c)
{
    return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a);
}

} // namespace detail

/// A value of type T (float, Vector2, Vector3, Color) read by a getter and written by a setter,
/// moved in a straight line from its start to its end.
template <class T>
class ValueDriver : public TweenDriver
{
public:
    ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T end)
        : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_End(end)
    {
    }

    void Capture(bool relative) override
    {
        if (!m_HasStart)
        {
            m_Start = m_Getter();
            if (relative)
                m_End = detail::Plus(m_Start, m_End);
            m_HasStart = true;
        }
        m_Change = Change(m_Start, m_End);
    }
    void Render(float t) override { m_Setter(detail::Mix(m_Start, m_Change, t)); }
    void RenderExact(bool atEnd) override { m_Setter(atEnd ? m_End : m_Start); }
    float Distance() const override { return detail::Length(Change(m_Start, m_End)); }
    bool MakeFrom(bool relative) override
    {
        const T current = m_Getter();
        m_Start = relative ? detail::Plus(current, m_End) : m_End;
        m_End = current;
        m_HasStart = true;
        m_Setter(m_Start);
        return true;
    }

protected:
    /// The change the value goes through from `start` to `end`.
    virtual T Change(const T& start, const T& end) const { return detail::Minus(end, start); }

private:
    std::function<T()> m_Getter;
    std::function<void(T)> m_Setter;
    T m_Start{};
    T m_End{};
    T m_Change{};
    bool m_HasStart = false;
};

} // namespace tl
