/*
 * Keeps delayed calls in one vector sorted by due time, with the scheduling number breaking ties.
 * New calls and repeats both enter through Insert, and RunDue takes them from the front.
 */
#include "platform/routine/DelayedCalls.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"

#include <algorithm>

namespace tl
{

void DelayedCalls::Insert(const Call& call)
{
    auto at = std::upper_bound(m_Calls.begin(), m_Calls.end(), call,
                               [](const Call& a, const Call& b)
                               { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    m_Calls.insert(at, call);
}

void DelayedCalls::Schedule(Behaviour& owner, const OperationInfo& operation, double due, double rate)
{
    Insert({&owner, &operation, due, rate, m_NextOrder++});
}

void DelayedCalls::Cancel(const Behaviour& owner, std::string_view operation)
{
    std::erase_if(m_Calls,
                  [&](const Call& c) { return c.owner == &owner && c.operation->name == operation; });
}

void DelayedCalls::CancelAll(const Behaviour& owner)
{
    std::erase_if(m_Calls, [&](const Call& c) { return c.owner == &owner; });
}

bool DelayedCalls::IsPending(const Behaviour& owner, std::string_view operation) const
{
    return std::any_of(m_Calls.begin(), m_Calls.end(),
                       [&](const Call& c) { return c.owner == &owner && c.operation->name == operation; });
}

bool DelayedCalls::IsPending(const Behaviour& owner) const
{
    return std::any_of(m_Calls.begin(), m_Calls.end(), [&](const Call& c) { return c.owner == &owner; });
}

void DelayedCalls::RunDue(double now)
{
    // Calls numbered from here on were added during this step, by an operation or as a repeat, and
    // are passed over until the next RunDue.
    const uint64_t scheduledBefore = m_NextOrder;
    for (;;)
    {
        // The search starts afresh each time, since the last operation may have scheduled or
        // cancelled calls.
        auto it = m_Calls.begin();
        while (it != m_Calls.end() && it->due <= now + kTimeSlack && it->order >= scheduledBefore)
            ++it;
        if (it == m_Calls.end() || it->due > now + kTimeSlack)
            return;
        Call call = *it;
        m_Calls.erase(it);
        // The repeat is queued before the call so that the operation can cancel it. It counts from
        // the due time, not from now: due 1.0 at rate 0.5, run at 1.02, gives 1.5.
        if (call.rate > 0.0)
            Insert({call.owner, call.operation, call.due + call.rate, call.rate, m_NextOrder++});
        call.operation->call(*call.owner);
    }
}

} // namespace tl
