/*
 * Opens and closes a machine's get-off trigger by switching its game object on and off, with a
 * flag that records which was asked for last.
 */
#include "game/wood/MachineStopper.h"

#include "platform/data/Reflection.h"

namespace tg
{

void MachineStopper::OpenMachineStopperZone()
{
    // Set even when no zone object is assigned, so the flag follows the calls and not the object.
    m_IsMachineActive = true;
    if (m_MachineStopperZone)
        m_MachineStopperZone->SetActive(true);
}

void MachineStopper::CloseMachineStopperZone()
{
    m_IsMachineActive = false;
    if (m_MachineStopperZone)
        m_MachineStopperZone->SetActive(false);
}

TL_REGISTER(MachineStopper)
{
    type.Base<tl::Behaviour>()
        .Field("m_MachineStopperZone", &MachineStopper::m_MachineStopperZone)
        .Field("m_IsMachineActive", &MachineStopper::m_IsMachineActive)
        .Operation("OpenMachineStopperZone", &MachineStopper::OpenMachineStopperZone)
        .Operation("CloseMachineStopperZone", &MachineStopper::CloseMachineStopperZone);
}

} // namespace tg
