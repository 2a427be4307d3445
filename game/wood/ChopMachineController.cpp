#include "game/wood/ChopMachineController.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

void ChopMachineController::ReopenChopMachineZone()
{
    if (m_ChopMachineZone)
        m_ChopMachineZone->SetActive(true);
}

TL_REGISTER(ChopMachineController)
{
    type.Base<tl::Behaviour>().Field("m_ChopMachineZone", &ChopMachineController::m_ChopMachineZone);
}

} // namespace tg
