/*
 * Wraps a sequence in another one on a new object, which awaits it and then destroys that object.
 */
#include "platform/routine/RoutineHost.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

namespace tl
{

RoutineHandle RoutineHost::Start(World& world, std::string name, Routine routine)
{
    RoutineHost& host = world.CreateGameObject(std::move(name)).AddComponent<RoutineHost>();
    return host.StartRoutine(host.RunThenDestroy(std::move(routine)));
}

Routine RoutineHost::RunThenDestroy(Routine routine)
{
    // The move hands the routine to the wait, and the scheduler runs it as a child.
    co_await std::move(routine);
    GetGameObject().GetWorld().Destroy(GetGameObject());
}

TL_REGISTER(RoutineHost)
{
    type.Base<Behaviour>();
}

} // namespace tl
