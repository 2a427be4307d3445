/*
 * Ends a ride when a machine's body enters the trigger, then closes the trigger through the
 * stopper.
 */
#include "game/wood/MachineStopperZone.h"

#include "game/wood/ChopMachineZone.h"
#include "game/wood/MachineStopper.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

namespace tg
{

void MachineStopperZone::OnTriggerEnter(tl::Collider& other)
{
    // The machine's own collider has to carry the tag; others, the player's included, are ignored
    // unless tagged so.
    if (!other.GetGameObject().CompareTag(kMachineTag))
        return;
    if (m_ChopMachineZone)
        m_ChopMachineZone->_StopChopping();
    if (m_MachineStopper)
        m_MachineStopper->CloseMachineStopperZone();
}

TL_REGISTER(MachineStopperZone)
{
    type.Base<tl::Behaviour>()
        .Field("m_MachineStopper", &MachineStopperZone::m_MachineStopper)
        .Field("m_ChopMachineZone", &MachineStopperZone::m_ChopMachineZone);
}

} // namespace tg
