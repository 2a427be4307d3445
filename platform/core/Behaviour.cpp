/*
 * Passes a behaviour's requests to the world that holds its object: timed sequences go to
 * Routines(), delayed calls to Calls(). Apart from SetEnabled, these methods need an attached
 * behaviour, because they reach the world through its game object.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tl
{

void Behaviour::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    // Before attachment only the flag is stored, as there is no object through which to reach a
    // world.
    if (IsAttached())
        GetGameObject().GetWorld().OnEnabledChanged(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine)
{
    World& world = GetGameObject().GetWorld();
    if (!m_Active)
    {
        Log::Error("StartRoutine: ", Type().name, " on ", GetGameObject().GetName(),
                   " is inactive and cannot start a timed sequence");
        // The caller still gets a handle with a control block, already Stopped, rather than an
        // empty one.
        return RoutineHandle(std::make_shared<RoutineControl>(RoutineControl{RoutineState::Stopped, 0}));
    }
    return world.Routines().Start(*this, std::move(routine), world.CurrentRoutineClock());
}

void Behaviour::StopRoutine(const RoutineHandle& handle)
{
    GetGameObject().GetWorld().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines()
{
    GetGameObject().GetWorld().Routines().StopAll(*this);
}

bool Behaviour::Invoke(std::string_view operation, float delay)
{
    // A rate of 0 stands for a single call, so InvokeRepeating with rate 0 is the same as Invoke.
    return InvokeRepeating(operation, delay, 0.0f);
}

bool Behaviour::InvokeRepeating(std::string_view operation, float delay, float rate)
{
    const OperationInfo* op = Type().FindOperation(operation);
    // An operation can be registered and still have no call that works without arguments; both
    // cases are refused.
    if (op == nullptr || !op->call)
    {
        Log::Error("Invoke: ", Type().name, " has no operation \"", operation, "\" without arguments");
        return false;
    }
    World& world = GetGameObject().GetWorld();
    // The due time is absolute: at game time 12 a delay of 1.5 gives 13.5.
    world.Calls().Schedule(*this, *op, world.GetClock().GameTime() + delay, rate);
    return true;
}

void Behaviour::CancelInvoke(std::string_view operation)
{
    GetGameObject().GetWorld().Calls().Cancel(*this, operation);
}

void Behaviour::CancelInvoke()
{
    GetGameObject().GetWorld().Calls().CancelAll(*this);
}

bool Behaviour::IsInvoking(std::string_view operation) const
{
    return GetGameObject().GetWorld().Calls().IsPending(*this, operation);
}

bool Behaviour::IsInvoking() const
{
    return GetGameObject().GetWorld().Calls().IsPending(*this);
}

TL_REGISTER(Behaviour)
{
    type.Base<Component>();
}

} // namespace tl
