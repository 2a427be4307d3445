#pragma once

#include "platform/math/Vector3.h"
#include "platform/tween/TweenDriver.h"

#include <functional>

namespace tl
{

/// A punch: the value swings out by `punch` and back, `vibrato` times over the duration, the swings
/// shrinking linearly to nothing, and ends exactly on the value it started from.
class PunchDriver : public TweenDriver
{
public:
    /// `vibrato`: swings out and back over the duration [Limit: >= 1]; `elasticity`: how far a
    /// swing goes past the start on the way back, as a fraction of the way out [Limit: 0..1].
    PunchDriver(const Vector3& punch, int vibrato, float elasticity);

    void Render(float t) override { Apply(Offset(m_Punch, m_Vibrato, m_Elasticity, t)); }
    void RenderExact(bool /*atEnd*/) override { Restore(); }
    float Distance() const override { return m_Punch.Magnitude(); }

    /// The offset from the start value at progress `t` (clamped to 0..1).
    static Vector3 Offset(const Vector3& punch, int vibrato, float elasticity, float t);

protected:
    /// Writes start value + `offset`.
    virtual void Apply(const Vector3& offset) = 0;
    /// Writes exactly the start value.
    virtual void Restore() = 0;

private:
    Vector3 m_Punch;
    int m_Vibrato;
    float m_Elasticity;
};

/// A punch of a Vector3 read by a getter and written by a setter.
class ValuePunchDriver : public PunchDriver
{
public:
    ValuePunchDriver(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                     const Vector3& punch, int vibrato, float elasticity);

    void Capture(bool relative) override;

protected:
    void Apply(const Vector3& offset) override { m_Setter(m_Start + offset); }
    void Restore() override { m_Setter(m_Start); }

private:
    std::function<Vector3()> m_Getter;
    std::function<void(Vector3)> m_Setter;
    Vector3 m_Start;
};

} // namespace tl
