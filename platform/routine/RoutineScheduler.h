#pragma once

#include "platform/routine/Routine.h"
#include "platform/routine/WakeQueue.h"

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

/// Runs the timed sequences of one world. Sequences that wait on a clock sit in a queue by wake
/// time, so a waiting sequence costs nothing per frame; those due in one frame resume in the order
/// they were started (docs/core.md).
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
        uint64_t frame = 0;  ///< Frame of its last step: it never resumes twice in one frame.
        uint32_t ticket = 0; ///< Counts its waits: a queued reference to an older wait is stale.
        uint32_t children = 0;
        std::function<bool()> until;
        uint64_t parent = 0;
        bool stopRequested = false;
    };
    size_t IndexOf(uint64_t id) const;
    bool IsCurrent(const QueuedWait& item, WaitKind kind) const;

    // A sequence's step: run it, then end it or park it at its next wait.
    void Step(size_t index, const RoutineClock& clock);
    bool EndedByStep(size_t index, Routine::promise_type& promise);
    void Park(size_t index, WaitSpec& wait, const RoutineClock& clock);
    void StartChild(size_t index, WaitSpec& wait, const RoutineClock& clock);
    void Queue(size_t index);
    void End(size_t index, RoutineState state);

    // The frame's resumption: mark what is due, then resume the marked in start order.
    void MarkDue(WakeQueue& queue, WaitKind kind, double now, const RoutineClock& clock);
    void MarkListed(std::vector<QueuedWait>& list, WaitKind kind, const RoutineClock& clock);
    void Mark(uint32_t slot);
    void ResumeMarked(const RoutineClock& clock);
    void Compact();

    std::vector<Entry> m_Entries;
    WakeQueue m_GameWaits;
    WakeQueue m_RealWaits;
    std::vector<QueuedWait> m_NextFrame; ///< Next-frame waits, and those still held back a frame.
    std::vector<QueuedWait> m_Untils;    ///< Predicate waits: asked once a frame.
    std::vector<QueuedWait> m_Taken;     ///< Due by the clock, being marked.
    std::vector<uint64_t> m_Marked;      ///< One bit per slot: due in this frame.
    size_t m_FirstMarked = SIZE_MAX;     ///< Word range of m_Marked that holds bits.
    size_t m_LastMarked = 0;
    RoutineClock m_Clock;
    uint64_t m_NextId = 0;
    size_t m_Live = 0;
    size_t m_Holes = 0;
    int m_Depth = 0;
};

} // namespace tl
