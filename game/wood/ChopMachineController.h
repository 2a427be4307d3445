#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tg
{

/// A chop machine: riding, controls, speed, upgrades and axe launching. For now only what the
/// player calls when it has been set down after a ride.
class ChopMachineController : public tl::Behaviour
{
public:
    /// Shows the boarding zone again.
    void ReopenChopMachineZone();

    /// The scene object that carries the machine's boarding zone.
    tl::Ref<tl::GameObject> m_ChopMachineZone;
};

} // namespace tg
