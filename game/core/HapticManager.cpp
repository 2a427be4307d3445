#include "game/core/HapticManager.h"

#include "game/core/PlayerSettings.h"
#include "game/core/SceneInstance.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"

namespace tg
{

using namespace tl;

namespace
{
void PlayIfSupported(HapticType type)
{
    Haptics& haptics = *GameServices::Current().haptics;
    if (haptics.IsSupported())
        haptics.Play(type);
}
} // namespace

void HapticManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
    m_HapticTimer = 0.0f;
}

void HapticManager::PlayHaptic(HapticType type)
{
    if (!PlayerSettings::IsHapticOn() || !m_CanPlaY)
        return;
    m_CanPlaY = false;
    Invoke("ResetPlay", m_MaxWaitTime);
    PlayIfSupported(type);
}

void HapticManager::ResetPlay()
{
    m_CanPlaY = true;
}

void HapticManager::AddToContinuousHapticCount()
{
    ++m_HapticCount;
}

void HapticManager::OnUpdate()
{
    // The timer only runs while something is queued: the first of a new burst waits out what was
    // left of the last reload.
    if (m_HapticCount <= 0)
        return;
    m_HapticTimer -= Time::DeltaTime();
    if (m_HapticTimer > 0.0f)
        return;
    // With haptics off the queue still drains, silently.
    --m_HapticCount;
    if (PlayerSettings::IsHapticOn())
        PlayIfSupported(HapticType::LightImpact);
    m_HapticTimer = m_MaxWaitTime;
}

TL_REGISTER(HapticManager)
{
    type.Base<Behaviour>()
        .Field("m_MaxWaitTime", &HapticManager::m_MaxWaitTime)
        .Field("m_HapticTimer", &HapticManager::m_HapticTimer)
        .Field("m_HapticCount", &HapticManager::m_HapticCount)
        .Field("m_CanPlaY", &HapticManager::m_CanPlaY)
        .Operation("ResetPlay", &HapticManager::ResetPlay)
        .Operation("AddToContinuousHapticCount", &HapticManager::AddToContinuousHapticCount);
}

} // namespace tg
