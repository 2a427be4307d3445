/*
 * Registers the drop zone's type, adding the machine reference to the fields of GridDropZone.
 */
#include "game/conversion/ConvertorDropZone.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(ConvertorDropZone)
{
    type.Base<GridDropZone>().Field("m_ConvertorMachine", &ConvertorDropZone::m_ConvertorMachine);
}

} // namespace tg
