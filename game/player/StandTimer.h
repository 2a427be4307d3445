#pragma once

namespace tg
{

/// The time a player has stood in a zone, counted with each frame's time while running, against
/// the delay the zone waits before it acts (opening a panel, starting a payment).
class StandTimer
{
public:
    explicit StandTimer(float delay = 0.5f) : m_Delay(delay) {}

    float GetDelay() const { return m_Delay; }
    void SetDelay(float seconds) { m_Delay = seconds; }

    /// Counts from 0 (the player stepped in).
    void Start()
    {
        m_Elapsed = 0.0f;
        m_Running = true;
    }
    /// Stops counting (the player left, or the zone acted) and forgets the time counted.
    void Stop()
    {
        m_Running = false;
        m_Elapsed = 0.0f;
    }
    bool IsRunning() const { return m_Running; }
    float Elapsed() const { return m_Elapsed; }

    /// Adds `dt` while running; true while running once the time counted has reached the delay.
    bool Advance(float dt)
    {
        if (!m_Running)
            return false;
        m_Elapsed += dt;
        return m_Elapsed >= m_Delay;
    }

private:
    float m_Delay;
    float m_Elapsed = 0.0f;
    bool m_Running = false;
};

} // namespace tg
