#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class ChopMachineZone;
class MachineStopper;

/// The get-off trigger: a machine body (tagged "Machine") driving in ends the ride.
class MachineStopperZone : public tl::Behaviour
{
public:
    static constexpr const char* kMachineTag = "Machine";

    void OnTriggerEnter(tl::Collider& other) override;

    tl::Ref<MachineStopper> m_MachineStopper;   ///< Closed when the machine drives in.
    tl::Ref<ChopMachineZone> m_ChopMachineZone; ///< The zone whose ride ends.
};

} // namespace tg
