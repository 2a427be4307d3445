/*
 * Computes a decaying sine offset that subclasses add to a captured start value, so Capture must
 * precede Apply and Restore.
 */
#include "platform/tween/PunchDriver.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace tl
{

PunchDriver::PunchDriver(const Vector3& punch, int vibrato, float elasticity)
    : m_Punch(punch), m_Vibrato(std::max(1, vibrato)), m_Elasticity(Mathf::Clamp01(elasticity))
{
}

Vector3 PunchDriver::Offset(const Vector3& punch, int vibrato, float elasticity, float t)
{
    t = Mathf::Clamp01(t);
    // With vibrato 1 and elasticity 0.5, t = 0.25 gives 1 * 0.75 = 0.75 of the punch, and t = 0.75
    // gives -0.5 * 0.25 = -0.125.
    float wave = std::sin(2.0f * Mathf::PI * static_cast<float>(vibrato) * t);
    if (wave < 0.0f)
        wave *= elasticity;
    return punch * (wave * (1.0f - t));
}

ValuePunchDriver::ValuePunchDriver(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                   const Vector3& punch, int vibrato, float elasticity)
    : PunchDriver(punch, vibrato, elasticity), m_Getter(std::move(getter)), m_Setter(std::move(setter))
{
}

void ValuePunchDriver::Capture(bool /*relative*/)
{
    m_Start = m_Getter();
}

} // namespace tl
