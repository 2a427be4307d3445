#include "game/world/UnlockTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

void UnlockTrigger::StartInteraction()
{
    if (m_MapBlock)
        m_MapBlock->StartInteraction();
}

void UnlockTrigger::EndInteraction()
{
    if (m_MapBlock)
        m_MapBlock->EndInteraction();
}

TL_REGISTER(UnlockTrigger)
{
    type.Base<tl::Behaviour>()
        .Field("m_MapBlock", &UnlockTrigger::m_MapBlock)
        .Field("m_UnlockMarker", &UnlockTrigger::m_UnlockMarker);
}

} // namespace tg
