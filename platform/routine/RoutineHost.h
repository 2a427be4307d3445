#pragma once

#include "platform/core/Behaviour.h"
#include "platform/routine/Routine.h"

#include <string>

namespace tl
{

class World;

/// Runs one timed sequence on an object of its own and destroys that object when the sequence ends:
/// for work that must outlive the enabled state of the component that asked for it (a camera's switch
/// back). The object belongs to the active scene and goes with it.
class RoutineHost : public Behaviour
{
public:
    /// Starts `routine` on a new object named `name`.
    static RoutineHandle Start(World& world, std::string name, Routine routine);

private:
    Routine RunThenDestroy(Routine routine);
};

} // namespace tl
