/*
 * Adds the paint machine reference to the registry, on top of GridPickupZone's own registration.
 */
#include "game/conversion/PaintPickZone.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(PaintPickZone)
{
    type.Base<GridPickupZone>().Field("m_PaintPoolMachine", &PaintPickZone::m_PaintPoolMachine);
}

} // namespace tg
