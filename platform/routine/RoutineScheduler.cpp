#include "platform/routine/RoutineScheduler.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tl
{

RoutineScheduler::~RoutineScheduler()
{
    for (Entry& e : m_Entries)
        if (e.handle)
        {
            e.control->state = RoutineState::Stopped;
            e.handle.destroy();
        }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine, const RoutineClock& clock)
{
    m_Clock = clock;
    Entry entry;
    entry.handle = routine.Release();
    entry.owner = &owner;
    entry.control = std::make_shared<RoutineControl>();
    entry.control->id = ++m_NextId;
    RoutineHandle handle(entry.control);
    if (!entry.handle)
    {
        entry.control->state = RoutineState::Stopped;
        return handle;
    }
    m_Entries.push_back(std::move(entry));
    ++m_Live;
    Step(m_Entries.size() - 1, clock);
    return handle;
}

size_t RoutineScheduler::IndexOf(uint64_t id) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].handle && m_Entries[i].control->id == id)
            return i;
    return m_Entries.size();
}

void RoutineScheduler::Step(size_t index, const RoutineClock& clock)
{
    Routine::Handle handle = m_Entries[index].handle;
    m_Entries[index].control->state = RoutineState::Running;
    ++m_Depth;
    handle.resume();
    --m_Depth;

    // The vector may have grown while the sequence ran: index again.
    Entry& e = m_Entries[index];
    Routine::promise_type& promise = handle.promise();
    if (promise.error)
    {
        std::string what = "unknown error";
        try
        {
            std::rethrow_exception(promise.error);
        }
        catch (const std::exception& ex)
        {
            what = ex.what();
        }
        catch (...)
        {
        }
        Log::Error("timed sequence of ", e.owner->Type().name, " on ", e.owner->GetGameObject().GetName(),
                   " stopped by an error: ", what);
        End(index, RoutineState::Stopped);
        return;
    }
    if (e.stopRequested)
    {
        End(index, RoutineState::Stopped);
        return;
    }
    if (handle.done())
    {
        End(index, RoutineState::Finished);
        return;
    }

    WaitSpec& wait = promise.wait;
    e.kind = wait.kind;
    e.frame = clock.frame;
    e.control->state = RoutineState::Waiting;
    switch (wait.kind)
    {
    case WaitKind::GameTime:
        e.wake = clock.gameTime + wait.seconds;
        break;
    case WaitKind::RealTime:
        e.wake = clock.realTime + wait.seconds;
        break;
    case WaitKind::Until:
        e.until = std::move(wait.predicate);
        break;
    case WaitKind::Child:
    {
        std::unique_ptr<Routine> child = std::move(wait.child);
        uint64_t parentId = e.control->id;
        Behaviour& owner = *e.owner;
        RoutineHandle childHandle = Start(owner, std::move(*child), clock);
        size_t parentIndex = IndexOf(parentId);
        if (parentIndex == m_Entries.size())
            break; // the child stopped its parent
        if (childHandle.IsRunning())
        {
            size_t childIndex = IndexOf(childHandle.Id());
            m_Entries[childIndex].parent = parentId;
        }
        else
        {
            Step(parentIndex, clock); // the child ended at once: carry on in this frame
        }
        break;
    }
    case WaitKind::None:
    case WaitKind::NextFrame:
        break;
    }
    promise.wait.kind = WaitKind::None;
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
    Routine::Handle handle = e.handle;
    uint64_t parent = e.parent;
    e.handle = nullptr;
    e.control->state = state;
    e.until = nullptr;
    --m_Live;
    ++m_Holes;
    handle.destroy();
    // A parent ends its children with it; a child that ends hands control back to its parent.
    uint64_t id = e.control->id;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].handle && m_Entries[i].parent == id)
            End(i, RoutineState::Stopped);
    if (parent != 0)
    {
        size_t parentIndex = IndexOf(parent);
        if (parentIndex < m_Entries.size() && m_Entries[parentIndex].kind == WaitKind::Child)
            Step(parentIndex, m_Clock);
    }
}

void RoutineScheduler::Resume(const RoutineClock& clock)
{
    m_Clock = clock;
    size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        Entry& e = m_Entries[i];
        if (!e.handle || e.control->state != RoutineState::Waiting || e.frame >= clock.frame)
            continue;
        bool ready = false;
        switch (e.kind)
        {
        case WaitKind::GameTime:
            ready = clock.gameTime + kTimeSlack >= e.wake;
            break;
        case WaitKind::RealTime:
            ready = clock.realTime + kTimeSlack >= e.wake;
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::Until:
            ready = e.until();
            break;
        case WaitKind::Child:
            break;
        }
        if (ready)
            Step(i, clock);
    }
    if (m_Depth == 0 && m_Holes > m_Entries.size() / 2)
        Compact();
}

void RoutineScheduler::Compact()
{
    std::erase_if(m_Entries, [](const Entry& e) { return !e.handle; });
    m_Holes = 0;
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    size_t index = IndexOf(handle.Id());
    if (index < m_Entries.size())
        End(index, RoutineState::Stopped);
}

void RoutineScheduler::StopAll(const Behaviour& owner)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].handle && m_Entries[i].owner == &owner)
            End(i, RoutineState::Stopped);
}

} // namespace tl
