#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace tl
{

class VirtualCameraSystem;
template <class T>
class TypeBuilder;

/// Shakes the virtual camera on its object: smooth noise on position (in the camera's axes) and on
/// rotation (degrees), its size scaled by the amplitude gain and its speed by the frequency gain.
/// Gains of 0 hold it still; a frequency gain of 0 freezes the shake where it is.
class CameraNoise : public Behaviour
{
public:
    float GetAmplitudeGain() const { return m_AmplitudeGain; }
    void SetAmplitudeGain(float gain) { m_AmplitudeGain = gain; }
    float GetFrequencyGain() const { return m_FrequencyGain; }
    void SetFrequencyGain(float gain) { m_FrequencyGain = gain; }

    /// The position offset now, in the camera's axes.
    Vector3 GetPositionOffset() const;
    /// The rotation offset now, Euler angles in degrees.
    Vector3 GetRotationOffset() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    friend void RegisterFields(TypeBuilder<CameraNoise>& type);

    void Advance(float dt);
    Vector3 Sample(float phase) const;

    float m_AmplitudeGain = 1.0f;
    float m_FrequencyGain = 1.0f;
    Vector3 m_PositionAmplitude{0.2f, 0.2f, 0.0f}; ///< World units at gain 1.
    Vector3 m_RotationAmplitude{1.0f, 1.0f, 0.5f}; ///< Degrees at gain 1.
    float m_Frequency = 2.0f;                      ///< Shakes per second at gain 1. [Limit: >= 0]
    int m_Seed = 1;

    float m_Time = 0.0f;
    int m_Slot = -1;
};

} // namespace tl
