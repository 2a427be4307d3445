#pragma once

#include "platform/core/Behaviour.h"
#include "platform/event/Event.h"

#include <cstdint>
#include <string>

namespace tg
{

/// The contract of every block of the map that the player buys with coins: its identity, its
/// unlocking, and the events that tell its trigger and the map manager what happened.
class IMapBlock : public tl::Behaviour
{
public:
    enum class MapState : int32_t
    {
        HIDDEN = 0,
        AVAILABLE_TO_UNLOCK = 1,
        UNLOCKED = 2,
    };

    /// Delegate types of the three events; the argument is the block that raises them.
    using OnMapUnlockedEvent = tl::Event<IMapBlock&>;
    using OnMapAvailableEvent = tl::Event<IMapBlock&>;
    using OnMapBlockReadyForUnlockEvent = tl::Event<IMapBlock&>;

    /// Sets the state returned by CurrentStateOfMapBlock; the unlocking flow does not use it.
    void ChangeState(MapState state) { m_CurrentMapState = state; }

    virtual void OnStateChange() {}
    virtual MapState CurrentStateOfMapBlock() const { return m_CurrentMapState; }
    virtual bool IsAvailableToUnlock() const = 0;
    /// Whether buying the block changes where customers and helpers can walk.
    virtual bool DoesUnlockingAffectNavigation() const = 0;
    /// The block's persistent identifier: the key of its saved state.
    virtual std::string UniqueId() const = 0;
    /// Restores a block bought earlier: raises OnMapAvailable.
    virtual void MarkAvailable() { OnMapAvailable.Raise(*this); }
    /// The block may now be bought: raises OnMapBlockReadyForUnlock.
    virtual void MarkReadyForUnlock() { OnMapBlockReadyForUnlock.Raise(*this); }
    /// The block is bought.
    virtual void Unlock() = 0;
    /// The player has stepped into the block's unlock trigger.
    virtual void StartInteraction() = 0;
    /// The player has left it.
    virtual void EndInteraction() = 0;

    MapState m_CurrentMapState = MapState::HIDDEN;
    OnMapUnlockedEvent OnMapUnlocked;                       ///< The player has paid for the block.
    OnMapAvailableEvent OnMapAvailable;                     ///< A block bought earlier was restored.
    OnMapBlockReadyForUnlockEvent OnMapBlockReadyForUnlock; ///< The block became ready for unlocking.
};

} // namespace tg
