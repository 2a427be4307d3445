#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tg
{

/// Holds the get-off trigger of a machine: open while the machine is ridden.
class MachineStopper : public tl::Behaviour
{
public:
    void OpenMachineStopperZone();
    void CloseMachineStopperZone();

    tl::Ref<tl::GameObject> m_MachineStopperZone; ///< The get-off trigger, shown while ridden.
    bool m_IsMachineActive = false;               ///< The stopper zone is open.
};

} // namespace tg
