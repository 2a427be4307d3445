#pragma once

namespace tg
{

/// The time a player has stood in a zone, counted with each frame's time while running, against
/// the delay the zone waits before it acts (opening a panel, starting a payment).
class StandTimer
{
public:
    /// Whether a zone acts once the time counted reaches its delay, or only once it is past it
    /// (map blocks wait strictly longer).
    enum class Reach
    {
        AtDelay,
        PastDelay,
    };

    explicit StandTimer(float delay = 0.5f, Reach reach = Reach::AtDelay) : m_Delay(delay), m_Reach(reach) {}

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

    /// Adds `dt` while running; true while running once the time counted has reached (or passed,
    /// as the timer was made) the delay.
    bool Advance(float dt)
    {
        if (!m_Running)
            return false;
        m_Elapsed += dt;
        if (m_Reach == Reach::AtDelay)
            return m_Elapsed >= m_Delay - kSlack;
        return m_Elapsed > m_Delay + kSlack;
    }

private:
    /// A sum of frame times this close to the delay is the delay: far below a frame, far above the
    /// rounding of a few hundred single-precision additions (120 frames of 1/120 s sum to 0.99999).
    static constexpr float kSlack = 1e-4f;

    float m_Delay;
    Reach m_Reach;
    float m_Elapsed = 0.0f;
    bool m_Running = false;
};

} // namespace tg
