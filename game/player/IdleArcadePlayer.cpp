/*
 * Routes trigger contacts by the layer of the other collider's object. Entering starts an unlock
 * trigger or a zone, or moves loose wood onto the stack; leaving ends the unlock trigger or zone
 * again. The component is looked up on the collider's own object, and a missing one is skipped.
 */
#include "game/player/IdleArcadePlayer.h"

#include "game/player/IZoneTrigger.h"
#include "game/player/MovementHandler.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/Wood.h"
#include "game/world/UnlockTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

namespace tg
{

void IdleArcadePlayer::OnTriggerEnter(tl::Collider& other)
{
    if (!CanPickup)
        return;
    const tl::GameObject& object = other.GetGameObject();
    const int layer = object.GetLayer();
    if (layer == m_UnlockTriggerLayer)
    {
        if (auto* trigger = object.GetComponent<UnlockTrigger>())
            trigger->StartInteraction();
    }
    else if (layer == m_ZoneTriggerLayer)
    {
        if (IZoneTrigger* trigger = object.GetComponent<IZoneTrigger>();
            trigger != nullptr && trigger->m_Zone)
            trigger->m_Zone->BeginZoneInteraction();
    }
    else if (layer == m_CoinPickupLayer)
    {
        // Coins are collected by the cash counters and pouches, in their own trigger volumes.
    }
    else if (layer == m_WoodPickupLayer && m_PlayerStackManager && !m_PlayerStackManager->HasReachedMaxLimit)
    {
        auto* wood = object.GetComponent<Wood>();
        if (wood == nullptr || !wood->CanBePicked)
            return;
        // Claimed before anything else, so another contact with the same wood finds CanBePicked
        // false and does not add it twice.
        wood->CanBePicked = false;
        // Physics lets go before AddItemInStack starts its tweens, or both would move the wood at
        // once.
        wood->DeactivateRB();
        m_PlayerStackManager->AddItemInStack(*wood);
    }
}

// CanPickup is not tested here: a zone entered before it was cleared must still hear that the
// player has left.
void IdleArcadePlayer::OnTriggerExit(tl::Collider& other)
{
    const tl::GameObject& object = other.GetGameObject();
    const int layer = object.GetLayer();
    if (layer == m_UnlockTriggerLayer)
    {
        if (auto* trigger = object.GetComponent<UnlockTrigger>())
            trigger->EndInteraction();
    }
    else if (layer == m_ZoneTriggerLayer)
    {
        if (IZoneTrigger* trigger = object.GetComponent<IZoneTrigger>();
            trigger != nullptr && trigger->m_Zone)
            trigger->m_Zone->EndZoneInteraction();
    }
}

TL_REGISTER(IdleArcadePlayer)
{
    type.Base<tl::Behaviour>()
        .Field("m_PlayerStackManager", &IdleArcadePlayer::m_PlayerStackManager)
        .Field("m_MovementHandler", &IdleArcadePlayer::m_MovementHandler)
        .Field("m_UnlockTriggerLayer", &IdleArcadePlayer::m_UnlockTriggerLayer)
        .Field("m_ZoneTriggerLayer", &IdleArcadePlayer::m_ZoneTriggerLayer)
        .Field("m_CoinPickupLayer", &IdleArcadePlayer::m_CoinPickupLayer)
        .Field("m_WoodPickupLayer", &IdleArcadePlayer::m_WoodPickupLayer)
        .Field("CanPickup", &IdleArcadePlayer::CanPickup);
}

} // namespace tg
