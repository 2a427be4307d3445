#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tl
{
class CameraNoise;
class VirtualCamera;
} // namespace tl

namespace tg
{

/// Gives the gameplay camera a short shake through its noise: (2, 0.1) for 0.15 s, then still for
/// 0.5 s before the next shake may start. Shakes asked for meanwhile are dropped.
class CineCamShaker : public tl::Behaviour
{
public:
    static constexpr float kShakeAmplitudeGain = 2.0f;
    static constexpr float kShakeFrequencyGain = 0.1f;
    static constexpr float kShakeSeconds = 0.15f;
    static constexpr float kCoolDownSeconds = 0.5f;

    inline static tl::Ref<CineCamShaker> Instance;

    /// One short shake, unless one is shaking or cooling down.
    void ShakeCameraOnce();

    void OnCreate() override;
    void OnStart() override;
    /// A shake cut short by a disable leaves the camera still and ready, not stuck shaking.
    void OnDisable() override;

    tl::Ref<tl::VirtualCamera> m_VirtualCam; ///< The virtual camera to shake.
    tl::Ref<tl::CameraNoise> m_Noise;        ///< Found on m_VirtualCam before the first frame.
    bool m_CanShakeCam = false;              ///< False while a shake or its 0.5 s cool-down runs.

private:
    tl::Routine Shake(float amplitudeGain, float frequencyGain, float seconds);
    void SetNoise(float amplitudeGain, float frequencyGain);
};

} // namespace tg
