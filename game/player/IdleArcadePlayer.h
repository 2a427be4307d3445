#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class MovementHandler;
class PlayerStackManager;

/// The base of the player: the stack and the movement it drives, and the routing of what its trigger
/// volume touches, by the other collider's layer: unlock triggers to their map block, zone triggers
/// to their zone, wood onto the stack.
class IdleArcadePlayer : public tl::Behaviour
{
public:
    tg::MovementHandler* MovementHandler() const { return m_MovementHandler.Get(); }
    tg::PlayerStackManager* PlayerStackManager() const { return m_PlayerStackManager.Get(); }

    /// While CanPickup is false nothing entered counts; leaving is reported whatever it is.
    void OnTriggerEnter(tl::Collider& other) override;
    void OnTriggerExit(tl::Collider& other) override;

    tl::Ref<tg::PlayerStackManager> m_PlayerStackManager; ///< The carried stack picked-up wood goes to.
    tl::Ref<tg::MovementHandler> m_MovementHandler;       ///< Walks the character.
    int m_UnlockTriggerLayer = 31; ///< Physics layer (0-31) of map-block unlock triggers.
    int m_ZoneTriggerLayer = 30;   ///< Physics layer (0-31) of zone triggers.
    int m_CoinPickupLayer = 11;    ///< Physics layer (0-31) of coin pickups.
    int m_WoodPickupLayer = 10;    ///< Physics layer (0-31) of loose wood.
    bool CanPickup = true;         ///< Entering triggers counts only while set.
};

} // namespace tg
