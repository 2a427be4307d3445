#pragma once

#include "game/player/IStackableItem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <vector>

namespace tl
{
class Transform;
}

namespace tg
{

/// The index of the loose wood a machine's mountains have thrown out, in the order it was
/// registered; helpers fetch the closest item, the player's pick-ups remove items.
class WoodFinder : public tl::Behaviour
{
public:
    /// Seconds a thrown item is given to fall before it is registered.
    static constexpr float kFallDelay = 0.6f;

    /// Registers `item` after the fall delay, if it can still be picked up by then. An inactive
    /// finder cannot run the delay and registers nothing (logged).
    void AddItemInStash(IStackableItem& item);
    /// Forgets the first registration of `item`; nothing when it is not registered.
    void RemoveItemFromStash(IStackableItem& item);
    /// The registered item nearest to `pos` in a straight line, ties to the earliest registered;
    /// null when none is registered.
    IStackableItem* GetClosestItemFromStash(const tl::Transform& pos) const;
    bool IsWoodAvailable() const;

    void OnStart() override;

    std::vector<tl::Ref<IStackableItem>>
        m_AvailableItems; ///< Loose logs that can be fetched, in the order registered.

private:
    tl::Routine RegisterAfterFall(tl::Ref<IStackableItem> item);
};

} // namespace tg
