#include "platform/routine/WakeQueue.h"

#include <algorithm>
#include <cmath>

namespace tl
{
namespace
{

// A quarter of a frame at 60 frames a second; the wheel reaches four seconds ahead.
constexpr double kBucketSeconds = 1.0 / 256.0;
constexpr int64_t kBuckets = 1024; // a power of two
// Beyond this every wake time is "later" (a wait of 1e9 s, an endless one).
constexpr double kFarthest = 1e15;

bool WakesLater(const QueuedWait& a, const QueuedWait& b)
{
    return a.wake > b.wake;
}

} // namespace

WakeQueue::WakeQueue() : m_Wheel(kBuckets)
{
}

int64_t WakeQueue::BucketOf(double wake) const
{
    if (!(wake < kFarthest))
        return INT64_MAX; // also NaN: such a wait never comes due
    return std::max(static_cast<int64_t>(std::floor(wake / kBucketSeconds)), m_Cursor);
}

void WakeQueue::Push(const QueuedWait& item)
{
    ++m_Count;
    const int64_t bucket = BucketOf(item.wake);
    if (bucket - m_Cursor < kBuckets)
    {
        m_Wheel[static_cast<size_t>(bucket & (kBuckets - 1))].push_back(item);
        return;
    }
    m_Later.push_back(item);
    if (std::isnan(m_Later.back().wake))
        m_Later.back().wake = INFINITY;
    std::push_heap(m_Later.begin(), m_Later.end(), WakesLater);
}

void WakeQueue::Drain(std::vector<QueuedWait>& bucket, double limit, bool keep, std::vector<QueuedWait>& due)
{
    size_t kept = 0;
    for (const QueuedWait& item : bucket)
        if (item.wake <= limit)
        {
            due.push_back(item);
            --m_Count;
        }
        else if (keep)
            bucket[kept++] = item;
        else
            m_Again.push_back(item);
    bucket.resize(kept);
}

void WakeQueue::TakeDue(double limit, std::vector<QueuedWait>& due)
{
    const int64_t end = BucketOf(limit);
    if (end == INT64_MAX)
        return;
    if (m_Count == 0)
    {
        m_Cursor = end;
        return;
    }
    if (end - m_Cursor >= kBuckets)
    {
        // A long jump: every bucket at once.
        for (std::vector<QueuedWait>& bucket : m_Wheel)
            Drain(bucket, limit, false, due);
    }
    else
    {
        for (int64_t b = m_Cursor; b <= end; ++b)
            Drain(m_Wheel[static_cast<size_t>(b & (kBuckets - 1))], limit, b == end, due);
    }
    m_Cursor = end;
    while (!m_Later.empty() &&
           (m_Later.front().wake <= limit || BucketOf(m_Later.front().wake) - m_Cursor < kBuckets))
    {
        const QueuedWait item = m_Later.front();
        std::pop_heap(m_Later.begin(), m_Later.end(), WakesLater);
        m_Later.pop_back();
        --m_Count;
        if (item.wake <= limit)
            due.push_back(item);
        else
            Push(item);
    }
    // Their count never went down.
    for (const QueuedWait& item : m_Again)
    {
        --m_Count;
        Push(item);
    }
    m_Again.clear();
}

void WakeQueue::Clear()
{
    for (std::vector<QueuedWait>& bucket : m_Wheel)
        bucket.clear();
    m_Later.clear();
    m_Again.clear();
    m_Count = 0;
}

} // namespace tl
