/*
 * Registers the two convertor machine references under their field names, so that reflection can
 * reach them.
 */
#include "game/wood/MachinesManager.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(MachinesManager)
{
    type.Base<tl::Behaviour>()
        .Field("m_BlueConvertorMachine", &MachinesManager::m_BlueConvertorMachine)
        .Field("m_YellowConvertorMachine", &MachinesManager::m_YellowConvertorMachine);
}

} // namespace tg
