/*
 * Forwards the start and the end of an interaction from a trigger object to the zone it names;
 * with m_Zone unset, both calls do nothing.
 */
#include "game/player/IZoneTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

void IZoneTrigger::StartInteractions()
{
    if (m_Zone)
        m_Zone->BeginZoneInteraction();
}

void IZoneTrigger::StopInteraction()
{
    if (m_Zone)
        m_Zone->EndZoneInteraction();
}

TL_REGISTER(IZoneTrigger)
{
    type.Base<tl::Behaviour>()
        .Field("m_Zone", &IZoneTrigger::m_Zone)
        .Operation("StartInteractions", &IZoneTrigger::StartInteractions)
        .Operation("StopInteraction", &IZoneTrigger::StopInteraction);
}

} // namespace tg
