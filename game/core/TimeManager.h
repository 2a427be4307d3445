#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string_view>

namespace tg
{

/// Owns the game's time scale: m_Timer is applied to the clock every frame, with the physics step
/// following it (scale × 0.02 s). Slow motion slides m_Timer down and back with tweens "TimeSlow"
/// and "TimeReset"; key Z holds it for as long as the key is down.
class TimeManager : public tl::Behaviour
{
public:
    static constexpr std::string_view kTimeSlowId = "TimeSlow";
    static constexpr std::string_view kTimeResetId = "TimeReset";
    /// Physics step at time scale 1, in seconds.
    static constexpr float kFixedStepAtScaleOne = 0.02f;
    /// Seconds of game time each slide takes.
    static constexpr float kSlideSeconds = 0.5f;
    /// Seconds of game time SlowDownTimeFor holds the slow scale before sliding back.
    static constexpr float kSlowHoldSeconds = 1.0f;

    /// The most recently created TimeManager (each one overwrites it).
    inline static tl::Ref<TimeManager> Instance;

    /// About a second of slow motion: slides to m_SlowedDownTime, holds one second of game time,
    /// slides back to 1.
    void SlowDownTimeFor();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    float m_SlowedDownTime = 0.5f; ///< The slow-motion time scale. [Limit: > 0]
    float m_Timer = 1.0f;          ///< The time scale the game runs at.

private:
    tl::Routine SlowDown();
    void SlideTo(float scale, std::string_view id);
};

} // namespace tg
