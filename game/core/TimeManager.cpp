#include "game/core/TimeManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"

namespace tg
{

using namespace tl;

void TimeManager::OnCreate()
{
    Instance = this;
}

void TimeManager::OnStart()
{
    m_Timer = 1.0f;
}

void TimeManager::OnUpdate()
{
    Input& input = GetGameObject().GetWorld().GetInput();
    if (input.GetKeyDown("Z"))
    {
        Tweens::Kill(kTimeResetId);
        SlideTo(m_SlowedDownTime, kTimeSlowId);
    }
    else if (input.GetKeyUp("Z"))
    {
        Tweens::Kill(kTimeSlowId);
        SlideTo(1.0f, kTimeResetId);
    }

    const float scale = m_Timer > 0.0f ? m_Timer : 0.0f;
    Time::SetTimeScale(scale);
    // At scale 0 nothing moves, so the step keeps its last value (the clock refuses a zero step).
    if (scale > 0.0f)
        Time::SetFixedDeltaTime(scale * kFixedStepAtScaleOne);
}

void TimeManager::SlowDownTimeFor()
{
    StartRoutine(SlowDown());
}

Routine TimeManager::SlowDown()
{
    Tweens::Kill(kTimeResetId);
    SlideTo(m_SlowedDownTime, kTimeSlowId);
    co_await Wait(kSlowHoldSeconds);
    Tweens::Kill(kTimeSlowId);
    SlideTo(1.0f, kTimeResetId);
}

// The slides run on game time, so the slide into slow motion itself slows as the scale drops.
void TimeManager::SlideTo(float scale, std::string_view id)
{
    Tweens::To([this] { return m_Timer; }, [this](float value) { m_Timer = value; }, scale, kSlideSeconds)
        .SetId(id)
        .SetTarget(*this);
}

TL_REGISTER(TimeManager)
{
    type.Base<Behaviour>()
        .Field("m_SlowedDownTime", &TimeManager::m_SlowedDownTime)
        .Field("m_Timer", &TimeManager::m_Timer)
        .Operation("SlowDownTimeFor", &TimeManager::SlowDownTimeFor);
}

} // namespace tg
