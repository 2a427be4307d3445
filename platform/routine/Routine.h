#pragma once

#include "platform/routine/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace tl
{

/// Where a timed sequence is: running (inside its code), waiting (suspended at a wait), finished
/// (ran to its end) or stopped (ended from outside, or by an error).
enum class RoutineState
{
    Running,
    Waiting,
    Finished,
    Stopped,
};

enum class WaitKind
{
    None,
    GameTime,
    RealTime,
    NextFrame,
    Until,
    Child,
};

class Routine;

/// What a suspended sequence waits for.
struct WaitSpec
{
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> predicate;
    std::unique_ptr<Routine> child;
};

/// The return type of a timed sequence: `Routine Fly() { co_await Wait(0.5f); ... }`.
/// Started by Behaviour::StartRoutine; a sequence may `co_await` another Routine and resumes
/// when that one ends.
class Routine
{
public:
    struct promise_type
    {
        WaitSpec wait;
        std::exception_ptr error;

        Routine get_return_object()
        {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle Release()
    {
        Handle h = m_Handle;
        m_Handle = nullptr;
        return h;
    }

    // Awaiting a Routine inside a Routine runs it as a child sequence.
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<promise_type> parent)
    {
        parent.promise().wait.kind = WaitKind::Child;
        parent.promise().wait.child = std::make_unique<Routine>(std::move(*this));
    }
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    Handle m_Handle;
};

/// An awaitable that suspends the sequence until the scheduler finds its wait is over.
struct WaitAwaiter
{
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<Routine::promise_type> h)
    {
        h.promise().wait.kind = kind;
        h.promise().wait.seconds = seconds;
        h.promise().wait.predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled by the time scale). Never resumes in the frame it began.
inline WaitAwaiter Wait(float seconds)
{
    return {WaitKind::GameTime, seconds, {}};
}
/// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealtime(float seconds)
{
    return {WaitKind::RealTime, seconds, {}};
}
/// Waits until the next frame's sequence step.
inline WaitAwaiter NextFrame()
{
    return {WaitKind::NextFrame, 0.0, {}};
}
/// Checks `predicate` once a frame, from the next frame on, and resumes when it holds.
/// Name a capturing lambda before the co_await: g++ 12 destroys temporaries of a co_await twice.
inline WaitAwaiter WaitUntil(std::function<bool()> predicate)
{
    return {WaitKind::Until, 0.0, std::move(predicate)};
}
inline WaitAwaiter WaitWhile(std::function<bool()> predicate)
{
    return {WaitKind::Until, 0.0, [p = std::move(predicate)] { return !p(); }};
}

struct RoutineControl
{
    RoutineState state = RoutineState::Running;
    uint64_t id = 0;
};

/// Names a started sequence: its state can be read and it can be stopped.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineControl> control) : m_Control(std::move(control)) {}

    /// Stopped for an empty handle.
    RoutineState State() const { return m_Control ? m_Control->state : RoutineState::Stopped; }
    bool IsRunning() const
    {
        return m_Control &&
               (m_Control->state == RoutineState::Running || m_Control->state == RoutineState::Waiting);
    }
    uint64_t Id() const { return m_Control ? m_Control->id : 0; }
    explicit operator bool() const { return IsRunning(); }

private:
    std::shared_ptr<RoutineControl> m_Control;
};

} // namespace tl
