/*
 * Boards the player on entry and holds back the next boarding for a cool-down after the ride.
 * Walking out does not end a ride; _StopChopping or OverrideStopManually does, and both set
 * m_CameOffMachine. While that flag is set StartChopping refuses, and OnUpdate counts the time
 * until it clears the flag.
 */
#include "game/wood/ChopMachineZone.h"

#include "game/wood/ChopMachineController.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"

namespace tg
{

void ChopMachineZone::OnStart()
{
    if (m_ZoneUI)
        m_InitialScale = m_ZoneUI->GetLocalScale();
}

void ChopMachineZone::BeginZoneInteraction()
{
    if (!m_IsChopping)
        StartChopping();
    m_IsPlayerAvailable = true;
}

// Leaving only records the fact, so the machine keeps running.
void ChopMachineZone::EndZoneInteraction()
{
    if (m_IsChopping)
        m_CanStopChoppingMachine = true;
    m_IsPlayerAvailable = false;
}

void ChopMachineZone::StartChopping()
{
    if (m_IsChopping || m_CameOffMachine || !m_ChopMachineController)
        return;
    m_IsChopping = true;
    m_ChopMachineController->StartChoppingMachine();
}

void ChopMachineZone::_StopChopping()
{
    if (!m_IsChopping)
        return;
    // Cleared before the controller is called, so a nested call to _StopChopping returns at once.
    m_IsChopping = false;
    if (m_ChopMachineController)
        m_ChopMachineController->StopChoppingMachine();
    m_CameOffMachine = true;
}

// With the player marked absent, the end of the cool-down boards nobody; a new entry is needed.
void ChopMachineZone::OverrideStopManually()
{
    m_CameOffMachine = true;
    m_IsPlayerAvailable = false;
    m_IsChopping = false;
}

void ChopMachineZone::OnUpdate()
{
    if (!m_CameOffMachine)
        return;
    m_MachineTimer += tl::Time::DeltaTime();
    if (m_MachineTimer < kCoolDownSeconds)
        return;
    m_MachineTimer = 0.0f;
    // The flag must be cleared before StartChopping, which would otherwise refuse.
    m_CameOffMachine = false;
    if (m_IsPlayerAvailable)
        StartChopping();
}

TL_REGISTER(ChopMachineZone)
{
    type.Base<IZone>()
        .Field("m_ChopMachineController", &ChopMachineZone::m_ChopMachineController)
        .Field("m_ZoneUI", &ChopMachineZone::m_ZoneUI)
        .Field("m_InteractionDelay", &ChopMachineZone::m_InteractionDelay)
        .Field("m_IsChopping", &ChopMachineZone::m_IsChopping)
        .Field("m_CanStopChoppingMachine", &ChopMachineZone::m_CanStopChoppingMachine)
        .Field("m_InitialScale", &ChopMachineZone::m_InitialScale)
        .Field("m_CameOffMachine", &ChopMachineZone::m_CameOffMachine)
        .Field("m_IsPlayerAvailable", &ChopMachineZone::m_IsPlayerAvailable)
        .Field("m_MachineTimer", &ChopMachineZone::m_MachineTimer)
        .Operation("_StopChopping", &ChopMachineZone::_StopChopping)
        .Operation("OverrideStopManually", &ChopMachineZone::OverrideStopManually);
}

} // namespace tg
