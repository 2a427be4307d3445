/*
 * Passes the player's steps in and out on to the map block, and hides the marker and its own
 * object when the block reports that it is unlocked or available. Without a block the calls do
 * nothing and the trigger stays as it is.
 */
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

void UnlockTrigger::OnCreate()
{
    // Before any component starts: the map manager restores blocks before its first frame.
    if (!m_MapBlock)
        return;
    Listen(m_MapBlock->OnMapUnlocked, &UnlockTrigger::Hide);
    Listen(m_MapBlock->OnMapAvailable, &UnlockTrigger::Hide);
}

void UnlockTrigger::Hide(IMapBlock&)
{
    // The marker is a separate reference, so it is switched off on its own.
    if (m_UnlockMarker)
        m_UnlockMarker->SetActive(false);
    GetGameObject().SetActive(false);
}

TL_REGISTER(UnlockTrigger)
{
    type.Base<tl::Behaviour>()
        .Field("m_MapBlock", &UnlockTrigger::m_MapBlock)
        .Field("m_UnlockMarker", &UnlockTrigger::m_UnlockMarker);
}

} // namespace tg
