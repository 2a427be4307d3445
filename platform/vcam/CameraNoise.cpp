/*
 * Turns a running time into smooth position and rotation offsets for a camera. While enabled, the
 * component sits on its world's noise list, and the system's late update calls Advance to move
 * m_Time. Both offsets are worked out from m_Time when asked for, so reading them changes no
 * state.
 */
#include "platform/vcam/CameraNoise.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/vcam/VirtualCameraSystem.h"

#include <cmath>

namespace tl
{

// Two sines per axis at frequency ratios that never line up, with phases from the seed: smooth,
// never repeating within a shake, and the same for the same seed.
Vector3 CameraNoise::Sample(float phase) const
{
    // Seeded afresh on each call, so the same six phases are drawn and only `phase` moves the
    // result.
    RandomSource rng(static_cast<uint64_t>(m_Seed));
    Vector3 out;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float a = rng.Range(0.0f, 2.0f * Mathf::PI);
        const float b = rng.Range(0.0f, 2.0f * Mathf::PI);
        const float w = 2.0f * Mathf::PI * phase * (1.0f + 0.37f * static_cast<float>(axis));
        // The weights add up to 1, so each axis stays within -1..1 and the amplitude is the
        // largest offset at gain 1.
        out[axis] = 0.6f * std::sin(w + a) + 0.4f * std::sin(2.31f * w + b);
    }
    return out;
}

Vector3 CameraNoise::GetPositionOffset() const
{
    return Vector3::Scale(Sample(m_Time), m_PositionAmplitude) * m_AmplitudeGain;
}

Vector3 CameraNoise::GetRotationOffset() const
{
    // The shift by 17 keeps rotation from moving in step with position, as both use the same seed.
    return Vector3::Scale(Sample(m_Time + 17.0f), m_RotationAmplitude) * m_AmplitudeGain;
}

void CameraNoise::Advance(float dt)
{
    // The gain scales the step, not the total, so changing it alters the speed without a jump.
    m_Time += dt * std::fmax(m_Frequency, 0.0f) * m_FrequencyGain;
}

void CameraNoise::OnEnable()
{
    VirtualCameraSystem::Of(GetGameObject().GetWorld()).Noises().Add(*this, m_Slot);
}

void CameraNoise::OnDisable()
{
    VirtualCameraSystem::Of(GetGameObject().GetWorld()).Noises().Remove(m_Slot);
}

void RegisterFields(TypeBuilder<CameraNoise>& type)
{
    type.Base<Behaviour>()
        .Field("m_AmplitudeGain", &CameraNoise::m_AmplitudeGain)
        .Field("m_FrequencyGain", &CameraNoise::m_FrequencyGain)
        .Field("m_PositionAmplitude", &CameraNoise::m_PositionAmplitude)
        .Field("m_RotationAmplitude", &CameraNoise::m_RotationAmplitude)
        .Field("m_Frequency", &CameraNoise::m_Frequency)
        .Field("m_Seed", &CameraNoise::m_Seed);
}

TL_REGISTER(CameraNoise)
{
    RegisterFields(type);
}

} // namespace tl
