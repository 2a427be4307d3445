#include "game/wood/Machine.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(Machine)
{
    type.Base<tl::Behaviour>()
        .Field("GetPlayrParent", &Machine::GetPlayrParent)
        .Field("GetPlayerRestingPosition", &Machine::GetPlayerRestingPosition)
        .Field("m_ChopMacineController", &Machine::m_ChopMacineController);
}

} // namespace tg
