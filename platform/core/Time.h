#pragma once

#include <cstdint>

namespace tl
{

/// Frame times are floats summed in doubles (a 1 s tween at 1/60 s frames falls a hair short of 1 s on
/// its 60th frame): a wait, a due call or a tween's end within this many seconds counts as reached.
inline constexpr double kTimeSlack = 1e-6;

/// The frame clock of a world.
class Clock
{
public:
    /// Frame time in seconds (the fixed step while fixed steps run), scaled by the time scale.
    float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
    /// Frame time in seconds, whatever the time scale.
    float UnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    /// Game time since start, in seconds (advances with the time scale).
    double GameTime() const { return m_GameTime; }
    /// Real time since start, in seconds.
    double RealTime() const { return m_RealTime; }
    float TimeScale() const { return m_TimeScale; }
    /// Sets the time scale; a negative scale is refused with an error. [Limit: >= 0]
    void SetTimeScale(float scale);
    float FixedDeltaTime() const { return m_FixedDeltaTime; }
    /// Sets the fixed step in seconds; refused with an error unless > 0. [Limit: > 0]
    void SetFixedDeltaTime(float seconds);
    /// Longest game time one frame may advance the fixed steps by (avoids a spiral of steps).
    float MaximumDeltaTime() const { return m_MaximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { m_MaximumDeltaTime = seconds; }
    /// Frames begun since start (the first frame is 1).
    uint64_t FrameCount() const { return m_FrameCount; }
    bool InFixedStep() const { return m_InFixedStep; }

private:
    friend class World;
    void BeginFrame(float realDt);

    float m_DeltaTime = 0.0f;
    float m_UnscaledDeltaTime = 0.0f;
    double m_GameTime = 0.0;
    double m_RealTime = 0.0;
    float m_TimeScale = 1.0f;
    float m_FixedDeltaTime = 0.02f;
    float m_MaximumDeltaTime = 1.0f / 3.0f;
    double m_FixedAccumulator = 0.0;
    uint64_t m_FrameCount = 0;
    bool m_InFixedStep = false;
};

/// The clock of the current world, for game code: `Time::DeltaTime()`.
struct Time
{
    static const Clock& Get();
    static float DeltaTime() { return Get().DeltaTime(); }
    static float UnscaledDeltaTime() { return Get().UnscaledDeltaTime(); }
    static double GameTime() { return Get().GameTime(); }
    static double RealTime() { return Get().RealTime(); }
    static float TimeScale() { return Get().TimeScale(); }
    static void SetTimeScale(float scale);
    static float FixedDeltaTime() { return Get().FixedDeltaTime(); }
    static void SetFixedDeltaTime(float seconds);
    static uint64_t FrameCount() { return Get().FrameCount(); }
};

} // namespace tl
