#pragma once

#include "platform/core/Component.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

#include <cstdint>
#include <string_view>

namespace tl
{

class Collider;

/// The base of game components: an enabled flag and the lifecycle hooks the engine calls.
/// A behaviour is active (enabled) while its own flag is set and its object is active in the
/// hierarchy. OnCreate runs once, the first time its object is active; OnStart runs once, before the
/// first frame in which it is active. Only the per-frame hooks a type overrides are ever visited.
class Behaviour : public Component
{
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), m_Enabled(o.m_Enabled) {}

    bool IsEnabled() const { return m_Enabled; }
    /// Sets the own flag; OnEnable/OnDisable follow when the active state changes.
    void SetEnabled(bool enabled);
    /// True between OnEnable and OnDisable.
    bool IsActiveAndEnabled() const { return m_Active; }
    bool HasStarted() const { return m_Started; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnFocusChanged(bool /*hasFocus*/) {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}

    /// Starts a timed sequence owned by this behaviour: it runs at once up to its first wait. It
    /// stops when this behaviour is disabled, its object deactivated or destroyed. An inactive
    /// behaviour cannot start one (the returned handle is already stopped, and an error is logged).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    /// Subscribes `handler` to `event` for the life of this behaviour: it is called only while this
    /// behaviour is active and enabled (muted while disabled, heard again once enabled, in the place
    /// it was first added) and leaves the event when this behaviour is destroyed. Subscribe once,
    /// in OnCreate or OnStart; the returned id lets `event.Remove` end it sooner.
    template <class... Args, class F>
    requires std::is_invocable_v<F&, Args...>
    typename Event<Args...>::Id Listen(Event<Args...>& event, F&& handler)
    {
        return event.AddGated(*this, m_Active, std::function<void(Args...)>(std::forward<F>(handler)));
    }
    /// Listen with a method of this behaviour's class.
    template <class C, class... Args>
    typename Event<Args...>::Id Listen(Event<Args...>& event, void (C::*method)(Args...))
    {
        static_assert(std::is_base_of_v<Behaviour, C>);
        C* self = static_cast<C*>(this);
        return Listen(event, [self, method](Args... args) { (self->*method)(args...); });
    }

    /// Calls the operation registered under `operation` after `delay` seconds of game time.
    /// Returns false (and logs an error naming the class and the operation) when there is none.
    bool Invoke(std::string_view operation, float delay);
    /// Like Invoke, then again every `rate` seconds until cancelled.
    bool InvokeRepeating(std::string_view operation, float delay, float rate);
    void CancelInvoke(std::string_view operation);
    /// Cancels every pending delayed call of this behaviour.
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;
    bool IsInvoking() const;

private:
    friend class World;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_Active = false;
    bool m_Started = false;
    bool m_StartPending = false;
    int32_t m_Slots[3] = {-1, -1, -1};
};

} // namespace tl
