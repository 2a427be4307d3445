/*
 * Adds the paint machine reference to the registry, on top of GridDropZone's own registration.
 */
#include "game/conversion/PaintDropZone.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(PaintDropZone)
{
    type.Base<GridDropZone>().Field("m_PaintPoolMachine", &PaintDropZone::m_PaintPoolMachine);
}

} // namespace tg
