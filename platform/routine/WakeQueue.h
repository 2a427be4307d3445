#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tl
{

/// One queued wait: the sequence in `slot` waits until `wake`; `ticket` tells this wait from its later
/// ones.
struct QueuedWait
{
    double wake;
    uint32_t slot;
    uint32_t ticket;
};

/// Waits ordered by wake time, for a clock that only goes forwards: a wheel of short buckets for the
/// next seconds, a heap for the waits beyond. Queuing and taking a wait cost a few instructions, and a
/// wait that is not due costs nothing per frame.
class WakeQueue
{
public:
    WakeQueue();

    void Push(const QueuedWait& item);
    /// Moves every wait due at `limit` (wake ≤ limit) to `due`, in no particular order.
    void TakeDue(double limit, std::vector<QueuedWait>& due);
    void Clear();

private:
    int64_t BucketOf(double wake) const;
    /// Takes the due waits out of one bucket; the others stay when `keep`, else they are queued again.
    void Drain(std::vector<QueuedWait>& bucket, double limit, bool keep, std::vector<QueuedWait>& due);

    std::vector<std::vector<QueuedWait>> m_Wheel;
    std::vector<QueuedWait> m_Later; ///< Beyond the wheel: a heap, soonest on top.
    std::vector<QueuedWait> m_Again; ///< Not due after all (rounding at a bucket's edge).
    int64_t m_Cursor = 0;            ///< Every bucket before this one has been emptied.
    size_t m_Count = 0;
};

} // namespace tl
