#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class ProgresionUpgradesManager;

/// Counts the time the player runs and the time it stacks, towards the two free boosts. The level
/// scene binds the start and stop operations to interface events (the joystick's press and
/// release); the timers keep counting across level-ups and never go back to zero. Both are saved
/// when either stops, when the app pauses or quits, and when the tracker is disabled (a scene
/// change), so no counted time is lost but a kill's last stretch.
class ProgressionTracker : public tl::Behaviour
{
public:
    static constexpr const char* KEY_PROGRESSION_SPRINTSPEED = "KEY_PROGRESSION_SPRINTSPEED";
    static constexpr const char* KEY_PROGRESSION_STACKCAPACITY = "KEY_PROGRESSION_STACKCAPACITY";

    void StartedRunning();
    /// Stops the running timer and saves both timers.
    void StoppedRunning();
    void StartedStacking();
    /// Stops the stacking timer and saves both timers.
    void StoppedStacking();

    /// Seconds of running counted since the first launch.
    float GetSprintSpeedTimerValue() const { return m_TimerForRunning; }
    /// Seconds of stacking counted since the first launch.
    float GetStackCapacityTimerValue() const { return m_TimerForStacking; }

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

    bool m_IsRunning = false;
    bool m_IsStacking = false;
    float m_TimerForRunning = 0.0f;
    float m_TimerForStacking = 0.0f;
    int m_TimeLeftForNextUpgrade_RUNNING = 0;
    int m_TimeLeftForNextUpgrade_STACKING = 0;
    tl::Ref<tg::ProgresionUpgradesManager> m_ProgresionUpgradesManager;

private:
    void SaveTimers() const;
};

} // namespace tg
