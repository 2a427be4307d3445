/*
 * Runs timed sequences from one wait to the next. Start takes over a coroutine frame and steps it
 * at once; after each step the sequence is either ended or parked, its wait filed in a queue by
 * kind. Once a frame, Resume marks the slots whose waits are over, then steps them in start order.
 * An ended sequence leaves a hole, so slot numbers hold while code is running, and Compact closes
 * the holes later. Queued items carry a ticket, so outdated ones are recognised when they surface
 * instead of being searched for.
 */
#include "platform/routine/RoutineScheduler.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <bit>

namespace tl
{
namespace
{

constexpr size_t kWordBits = 64;

// The exception can only be read by throwing it again, so the pointer must not be null.
std::string WhatOf(const std::exception_ptr& error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& ex)
    {
        return ex.what();
    }
    catch (...)
    {
    }
    return "unknown error";
}

} // namespace

RoutineScheduler::~RoutineScheduler()
{
    for (Entry& e : m_Entries)
        if (e.handle)
        {
            // Handles share the control block and can outlive the scheduler, so they must read
            // Stopped from here on.
            e.control->state = RoutineState::Stopped;
            e.handle.destroy();
        }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine, const RoutineClock& clock)
{
    // Kept for End, which may have to step a parent but is given no clock.
    m_Clock = clock;
    Entry entry;
    entry.handle = routine.Release();
    entry.owner = &owner;
    entry.control = std::make_shared<RoutineControl>();
    // Ids begin at 1, leaving 0 to mean "no parent" and the id of an empty handle.
    entry.control->id = ++m_NextId;
    RoutineHandle handle(entry.control);
    // A Routine that was moved from has no frame; it gets a stopped handle and no entry.
    if (!entry.handle)
    {
        entry.control->state = RoutineState::Stopped;
        return handle;
    }
    m_Entries.push_back(std::move(entry));
    ++m_Live;
    // The code up to the first wait runs before Start returns, so the handle may already be
    // finished.
    Step(m_Entries.size() - 1, clock);
    return handle;
}

// Entries stay in start order, so their ids ascend (holes keep theirs until compacted).
size_t RoutineScheduler::IndexOf(uint64_t id) const
{
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), id,
                               [](const Entry& e, uint64_t wanted) { return e.control->id < wanted; });
    // The size of m_Entries is the answer for "not found", and a hole counts as not found.
    if (it == m_Entries.end() || !it->handle || it->control->id != id)
        return m_Entries.size();
    return static_cast<size_t>(it - m_Entries.begin());
}

bool RoutineScheduler::IsCurrent(const QueuedWait& item, WaitKind kind) const
{
    if (item.slot >= m_Entries.size())
        return false;
    // A wait's ticket is current from the moment it is queued until the sequence resumes from it.
    const Entry& e = m_Entries[item.slot];
    return e.handle && e.ticket == item.ticket && e.kind == kind;
}

// Stepping one sequence.

void RoutineScheduler::Step(size_t index, const RoutineClock& clock)
{
    // A copy, because a sequence that starts another can make m_Entries reallocate during
    // resume().
    Routine::Handle handle = m_Entries[index].handle;
    m_Entries[index].control->state = RoutineState::Running;
    // While the depth is above zero, Resume does not compact and End defers stopping a running
    // sequence.
    ++m_Depth;
    handle.resume();
    --m_Depth;
    // The entries may have grown while the sequence ran: only indices hold.
    Routine::promise_type& promise = handle.promise();
    if (EndedByStep(index, promise))
        return;
    Park(index, promise.wait, clock);
    promise.wait.kind = WaitKind::None;
}

bool RoutineScheduler::EndedByStep(size_t index, Routine::promise_type& promise)
{
    const Entry& e = m_Entries[index];
    // Tested before done(), since a coroutine left by an uncaught exception is done as well and
    // would pass for Finished.
    if (promise.error)
    {
        Log::Error("timed sequence of ", e.owner->Type().name, " on ", e.owner->GetGameObject().GetName(),
                   " stopped by an error: ", WhatOf(promise.error));
        End(index, RoutineState::Stopped);
        return true;
    }
    if (e.stopRequested)
    {
        End(index, RoutineState::Stopped);
        return true;
    }
    if (e.handle.done())
    {
        End(index, RoutineState::Finished);
        return true;
    }
    return false;
}

void RoutineScheduler::Park(size_t index, WaitSpec& wait, const RoutineClock& clock)
{
    Entry& e = m_Entries[index];
    // A bare suspension resumes at the next step, like a next-frame wait.
    e.kind = wait.kind == WaitKind::None ? WaitKind::NextFrame : wait.kind;
    // Remembered so that the marking step can hold back a wait begun in the same frame.
    e.frame = clock.frame;
    // Outdates items queued for earlier waits of this sequence: one with ticket 4 no longer
    // matches once the entry holds 5.
    ++e.ticket;
    e.control->state = RoutineState::Waiting;
    switch (e.kind)
    {
    case WaitKind::GameTime:
        // Turned into an absolute time: a wait of 0.5 begun at 2.0 wakes at 2.5.
        e.wake = clock.gameTime + wait.seconds;
        break;
    case WaitKind::RealTime:
        e.wake = clock.realTime + wait.seconds;
        break;
    case WaitKind::Until:
        e.until = std::move(wait.predicate);
        break;
    case WaitKind::Child:
        // Starting the child may move the entries, so e is not used after this. The parent joins
        // no queue; the end of its child steps it.
        StartChild(index, wait, clock);
        return;
    case WaitKind::None:
    case WaitKind::NextFrame:
        break;
    }
    Queue(index);
}

void RoutineScheduler::StartChild(size_t index, WaitSpec& wait, const RoutineClock& clock)
{
    std::unique_ptr<Routine> child = std::move(wait.child);
    const uint64_t parentId = m_Entries[index].control->id;
    RoutineHandle childHandle = Start(*m_Entries[index].owner, std::move(*child), clock);
    const size_t parentIndex = IndexOf(parentId);
    if (parentIndex == m_Entries.size())
        return; // the child stopped its parent
    // The link is made only now, after the child's first step. A child that ended within that step
    // had no parent to resume, which is why the other branch steps it here.
    if (childHandle.IsRunning())
    {
        m_Entries[IndexOf(childHandle.Id())].parent = parentId;
        ++m_Entries[parentIndex].children;
    }
    else
    {
        Step(parentIndex, clock); // the child ended at once: carry on in this frame
    }
}

void RoutineScheduler::Queue(size_t index)
{
    const Entry& e = m_Entries[index];
    // The wake time matters only to the two timed kinds; for the others it may be left from an
    // earlier wait.
    const QueuedWait item{e.wake, static_cast<uint32_t>(index), e.ticket};
    switch (e.kind)
    {
    case WaitKind::GameTime:
        m_GameWaits.Push(item);
        break;
    case WaitKind::RealTime:
        m_RealWaits.Push(item);
        break;
    case WaitKind::Until:
        m_Untils.push_back(item);
        break;
    case WaitKind::None:
    case WaitKind::NextFrame:
        m_NextFrame.push_back(item);
        break;
    case WaitKind::Child:
        break;
    }
}

void RoutineScheduler::End(size_t index, RoutineState state)
{
    Entry& e = m_Entries[index];
    if (!e.handle)
        return;
    if (e.control->state == RoutineState::Running && state == RoutineState::Stopped && !e.stopRequested &&
        m_Depth > 0)
    {
        // Stopping a sequence from inside its own code: end it when it next suspends.
        e.stopRequested = true;
        return;
    }
    // Copied out because destroying the frame runs the destructors of its locals, which may start
    // sequences and move the entries.
    Routine::Handle handle = e.handle;
    const uint64_t parent = e.parent;
    const uint64_t id = e.control->id;
    // Children are started after their parent and sit in higher slots, so the walk below begins at
    // index + 1.
    const bool hasChildren = e.children > 0;
    // Cleared before destroy() and before the children end: a second End returns at once, and a
    // child looking for this parent finds none.
    e.handle = nullptr;
    e.control->state = state;
    e.until = nullptr;
    --m_Live;
    ++m_Holes;
    handle.destroy();
    // A parent ends its children with it; a child that ends hands control back to its parent.
    if (hasChildren)
        for (size_t i = index + 1; i < m_Entries.size(); ++i)
            if (m_Entries[i].handle && m_Entries[i].parent == id)
                End(i, RoutineState::Stopped);
    if (parent == 0)
        return;
    const size_t parentIndex = IndexOf(parent);
    if (parentIndex == m_Entries.size())
        return;
    --m_Entries[parentIndex].children;
    // The parent carries on at once, on the clock last given to Start or Resume, also when its
    // child was stopped from outside.
    if (m_Entries[parentIndex].kind == WaitKind::Child)
        Step(parentIndex, m_Clock);
}

// The frame's resumption.

void RoutineScheduler::Resume(const RoutineClock& clock)
{
    m_Clock = clock;
    // Marking comes before any stepping, so start order holds across all kinds of wait. A wait
    // queued during the walk is looked at by the next Resume at the earliest.
    MarkDue(m_GameWaits, WaitKind::GameTime, clock.gameTime, clock);
    MarkDue(m_RealWaits, WaitKind::RealTime, clock.realTime, clock);
    MarkListed(m_NextFrame, WaitKind::NextFrame, clock);
    MarkListed(m_Untils, WaitKind::Until, clock);
    ResumeMarked(clock);
    // Running steps hold slot numbers, so compacting waits for depth zero. It needs more than half
    // holes: with 10 entries, 6 will do and 5 will not.
    if (m_Depth == 0 && m_Holes > m_Entries.size() / 2)
        Compact();
}

void RoutineScheduler::MarkDue(WakeQueue& queue, WaitKind kind, double now, const RoutineClock& clock)
{
    queue.TakeDue(now + kTimeSlack, m_Taken);
    for (const QueuedWait& item : m_Taken)
    {
        // Waits of sequences stopped since they were queued are dropped here.
        if (!IsCurrent(item, kind))
            continue;
        // Wait(0) begun in frame 7 is already due, yets goes back into the queue until frame 8.
        if (m_Entries[item.slot].frame >= clock.frame)
            queue.Push(item); // began waiting in this frame: never resumes in it
        else
            Mark(item.slot);
    }
    m_Taken.clear();
}

void RoutineScheduler::MarkListed(std::vector<QueuedWait>& list, WaitKind kind, const RoutineClock& clock)
{
    // An item leaves the list when it is outdated or has been marked; one begun in this frame
    // stays. Until predicates are not called here but in the walk, just before their sequence
    // would resume.
    auto kept = std::remove_if(list.begin(), list.end(),
                               [&](const QueuedWait& item)
                               {
                                   if (!IsCurrent(item, kind))
                                       return true;
                                   if (m_Entries[item.slot].frame >= clock.frame)
                                       return false;
                                   Mark(item.slot);
                                   return true;
                               });
    list.erase(kept, list.end());
}

void RoutineScheduler::Mark(uint32_t slot)
{
    // One bit per slot: slot 70 is bit 6 of word 1. The first and last marked words bound the
    // later walk.
    const size_t word = slot / kWordBits;
    if (word >= m_Marked.size())
        m_Marked.resize(word + 1, 0);
    m_Marked[word] |= uint64_t{1} << (slot % kWordBits);
    m_FirstMarked = std::min(m_FirstMarked, word);
    m_LastMarked = std::max(m_LastMarked, word);
}

// Slots are in start order, so walking the marks upwards resumes in start order. A sequence
// resumed earlier may stop a later one, or change what a later predicate sees.
void RoutineScheduler::ResumeMarked(const RoutineClock& clock)
{
    if (m_FirstMarked == SIZE_MAX)
        return;
    for (size_t word = m_FirstMarked; word <= m_LastMarked; ++word)
        while (m_Marked[word] != 0)
        {
            // The lowest set bit is the earliest started sequence left in this word.
            const size_t index = word * kWordBits + static_cast<size_t>(std::countr_zero(m_Marked[word]));
            // Clears that lowest bit, as 1100 becomes 1000 in binary, before the sequence runs.
            m_Marked[word] &= m_Marked[word] - 1;
            // Marked sequences are waiting (only this walk resumes them); an earlier one may have
            // stopped this one.
            Entry& e = m_Entries[index];
            if (!e.handle)
                continue;
            if (e.kind == WaitKind::Until && !e.until())
            {
                // A predicate that is still false files the same wait again, with its ticket
                // unchanged, for the next frame.
                if (m_Entries[index].handle)
                    Queue(index);
                continue;
            }
            Step(index, clock);
        }
    // Back to the empty state, in which the first marked word is SIZE_MAX.
    m_FirstMarked = SIZE_MAX;
    m_LastMarked = 0;
}

void RoutineScheduler::Compact()
{
    // Removal keeps the order of the remaining entries, so ids still ascend for the search in
    // IndexOf.
    std::erase_if(m_Entries, [](const Entry& e) { return !e.handle; });
    m_Holes = 0;
    // Slots moved: queue every wait again.
    m_GameWaits.Clear();
    m_RealWaits.Clear();
    m_NextFrame.clear();
    m_Untils.clear();
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].control->state == RoutineState::Waiting)
            Queue(i);
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    // An empty handle has id 0 and an ended sequence is a hole or gone, so neither is found and
    // nothing happens.
    size_t index = IndexOf(handle.Id());
    if (index < m_Entries.size())
        End(index, RoutineState::Stopped);
}

void RoutineScheduler::StopAll(const Behaviour& owner)
{
    // Walks by index because End can step a parent that starts new sequences. A waiting parent
    // comes before its children and ends them with it, so their ends do not resume it.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].handle && m_Entries[i].owner == &owner)
            End(i, RoutineState::Stopped);
}

} // namespace tl
