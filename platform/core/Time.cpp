/*
 * Advances a world's frame clock and forwards the static calls to the current world's clock.
 * BeginFrame fixes the frame's times, so a new time scale counts from the next frame.
 */
#include "platform/core/Time.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tl
{

void Clock::SetTimeScale(float scale)
{
    // Written as a negated test so that NaN is refused too.
    if (!(scale >= 0.0f))
    {
        Log::Error("time scale must be zero or more, not ", scale);
        return;
    }
    m_TimeScale = scale;
}

void Clock::SetFixedDeltaTime(float seconds)
{
    if (!(seconds > 0.0f))
    {
        Log::Error("fixed step must be more than zero seconds, not ", seconds);
        return;
    }
    m_FixedDeltaTime = seconds;
}

void Clock::BeginFrame(float realDt)
{
    ++m_FrameCount;
    m_UnscaledDeltaTime = realDt;
    m_DeltaTime = realDt * m_TimeScale;
    m_RealTime += realDt;
    m_GameTime += m_DeltaTime;
    // Only the fixed-step budget is capped; game time gets the whole frame.
    float clamped = m_DeltaTime < m_MaximumDeltaTime ? m_DeltaTime : m_MaximumDeltaTime;
    m_FixedAccumulator += clamped;
}

const Clock& Time::Get()
{
    return World::Current().GetClock();
}
void Time::SetTimeScale(float scale)
{
    World::Current().GetClock().SetTimeScale(scale);
}
void Time::SetFixedDeltaTime(float seconds)
{
    World::Current().GetClock().SetFixedDeltaTime(seconds);
}

} // namespace tl
