#pragma once

#include "platform/routine/Routine.h"

#include <cstdint>
#include <vector>

namespace tl
{

class Behaviour;

/// The clock readings a scheduler resumes against.
struct RoutineClock
{
    double gameTime = 0.0;
    double realTime = 0.0;
    uint64_t frame = 0;
};

/// Runs the timed sequences of one world, in the order they were started. A suspended sequence
/// costs one comparison a frame until its wait is over.
class RoutineScheduler
{
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Starts `routine` for `owner` and runs it at once up to its first wait.
    RoutineHandle Start(Behaviour& owner, Routine routine, const RoutineClock& clock);
    /// Resumes every sequence whose wait is over (frame step "due calls and sequences").
    void Resume(const RoutineClock& clock);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour& owner);
    /// Sequences started and not yet ended.
    size_t Count() const { return m_Live; }

private:
    struct Entry
    {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        std::shared_ptr<RoutineControl> control;
        WaitKind kind = WaitKind::None;
        double wake = 0.0;
        uint64_t frame = 0;
        std::function<bool()> until;
        uint64_t parent = 0;
        bool stopRequested = false;
    };

    size_t IndexOf(uint64_t id) const;
    void Step(size_t index, const RoutineClock& clock);
    void End(size_t index, RoutineState state);
    void Compact();

    std::vector<Entry> m_Entries;
    RoutineClock m_Clock;
    uint64_t m_NextId = 0;
    size_t m_Live = 0;
    size_t m_Holes = 0;
    int m_Depth = 0;
};

} // namespace tl
