/*
 * Runs one camera shake at a time by raising the noise gains, waiting and setting them back to
 * zero. m_CanShakeCam acts as the lock: Shake closes it, and either the end of its cool-down or
 * OnDisable opens it again.
 */
#include "game/core/CineCamShaker.h"

#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/vcam/CameraNoise.h"
#include "platform/vcam/VirtualCamera.h"

namespace tg
{

using namespace tl;

void CineCamShaker::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void CineCamShaker::OnStart()
{
    // The flag is false until here, so a shake asked for before the start is dropped.
    m_CanShakeCam = true;
    m_Noise = m_VirtualCam ? m_VirtualCam->GetNoise() : nullptr;
    if (!m_Noise)
        Log::Error("CineCamShaker on ", GetGameObject().GetName(),
                   ": m_VirtualCam has no CameraNoise; ShakeCameraOnce shakes nothing");
}

void CineCamShaker::ShakeCameraOnce()
{
    if (m_CanShakeCam)
        StartRoutine(Shake(kShakeAmplitudeGain, kShakeFrequencyGain, kShakeSeconds));
}

void CineCamShaker::OnDisable()
{
    // Before the start the flag is false as well, but no shake has run and there is nothing to
    // undo.
    if (m_CanShakeCam || !HasStarted())
        return;
    SetNoise(0.0f, 0.0f);
    m_CanShakeCam = true;
}

Routine CineCamShaker::Shake(float amplitudeGain, float frequencyGain, float seconds)
{
    m_CanShakeCam = false;
    SetNoise(amplitudeGain, frequencyGain);
    co_await Wait(seconds);
    SetNoise(0.0f, 0.0f);
    // A shake begun at 0 s is still at 0.15 s and lets the next one start at 0.65 s.
    co_await Wait(kCoolDownSeconds);
    m_CanShakeCam = true;
}

void CineCamShaker::SetNoise(float amplitudeGain, float frequencyGain)
{
    // Without noise the shake still runs its waits and holds the lock, but moves nothing.
    if (!m_Noise)
        return;
    m_Noise->SetAmplitudeGain(amplitudeGain);
    m_Noise->SetFrequencyGain(frequencyGain);
}

TL_REGISTER(CineCamShaker)
{
    type.Base<Behaviour>()
        .Field("m_VirtualCam", &CineCamShaker::m_VirtualCam)
        .Field("m_Noise", &CineCamShaker::m_Noise)
        .Field("m_CanShakeCam", &CineCamShaker::m_CanShakeCam)
        .Operation("ShakeCameraOnce", &CineCamShaker::ShakeCameraOnce);
}

} // namespace tg
