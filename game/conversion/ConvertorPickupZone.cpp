/*
 * Adds the convertor's machine reference to the registry, on top of what GridPickupZone registers.
 */
#include "game/conversion/ConvertorPickupZone.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(ConvertorPickupZone)
{
    type.Base<GridPickupZone>().Field("m_RefillStationManager", &ConvertorPickupZone::m_RefillStationManager);
}

} // namespace tg
