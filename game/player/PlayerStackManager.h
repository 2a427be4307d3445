#pragma once

#include "game/player/IStackableItem.h"
#include "game/player/IStackableItemType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/event/Event.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace tg
{

class AudioManager;
class GetUpgrades;
class HapticManager;
class Wood;

/// The stack the player carries on its back: its capacity, where each item sits, the flight of an
/// item onto it, which item leaves it when a customer or a machine asks, and the full-stack label.
///
/// Layout, in m_StackParent's space: item n (0 at the bottom) sits at
/// up × m_UpwardsDelta × (n mod 8) − forward × c × floor(n / 8), columns of 8, each further column
/// behind the last; c is 0.5 when an item is first placed and 1.2 when the stack is re-arranged.
/// Without the level's UseNewStacking an item goes on a single column instead.
class PlayerStackManager : public tl::Behaviour
{
public:
    /// The delegate type of OnWoodPickedByPlayerEvent: the item just added.
    using OnWoodPickedByPlayer = tl::Event<IStackableItem&>;

    /// Puts `item` on top of the stack (the caller has taken it out of physics and tested
    /// HasReachedMaxLimit: adding to a full stack is not refused here).
    void AddItemInStack(IStackableItem& item);
    /// Takes `item` off the stack and closes the gap; its stack tweens stop, so that the caller can
    /// send it elsewhere. Nothing happens when it is not on the stack.
    void RemoveItemFromStack(IStackableItem& item);
    /// Takes the top-most item of `type`; with `checkPaint` an unpainted shape is skipped. Null, and
    /// nothing changes, when there is none.
    IStackableItem* GetRequestedItem(IStackableItemType type, bool checkPaint);
    /// Takes the bottom-most item of `type`; null when there is none.
    IStackableItem* GetWoodTypeFromStack(IStackableItemType type);
    /// Takes the bottom-most item that is not a log; null when there is none.
    IStackableItem* GetShapedWoodFronStack();
    /// Takes the top item; returns it when it is a log, else null (it has left the stack either way).
    /// Null on an empty stack.
    Wood* GetWoodFromStack();
    /// Takes the top item and tosses it to `garbageLocation` (world), where it is hidden. Does nothing
    /// on an empty stack.
    void ThrowItemIntoGarbage(const tl::Vector3& garbageLocation);
    /// Forgets every item without touching it.
    void ClearStack();
    /// Detaches and hides every item, then forgets them.
    void ClearEntireStack();
    /// Capacity = m_StartingCapacity + delta.
    void UpdateMaxStackCapacityBy(int delta);

    /// Items carried; an item destroyed on the stack no longer counts.
    int CurrentStackCounter() const;
    /// Where item `index` sits in m_StackParent's space with column spacing `columnSpacing`.
    tl::Vector3 StackPosition(int index, float columnSpacing) const;

    void OnStart() override;

    tl::Ref<tl::Transform> m_StackParent;     ///< Carried items are parented here, bottom first.
    float m_UpwardsDelta = 0.3f;              ///< Metres between two items of a column.
    int m_StartingCapacity = 10;              ///< Items the stack holds before the capacity upgrade.
    tl::Ref<tl::GameObject> m_MaxText;        ///< The "MAX" label shown on top of a full stack.
    tl::Ref<tg::AudioManager> m_AudioManager; ///< Copied from AudioManager::Instance before the first frame.
    tl::Ref<tg::GetUpgrades> m_GetUpgrades;   ///< The upgrade events hub, listened to while enabled.
    tl::Ref<tg::HapticManager>
        m_HapticManager;       ///< Copied from HapticManager::Instance before the first frame.
    int m_StackCounter = 0;    ///< Items carried.
    int m_MaxStackCounter = 0; ///< Items the stack holds now (the capacity).
    std::vector<tl::Ref<IStackableItem>> m_ActiveStackList; ///< The carried items, bottom first.
    bool HasReachedMaxLimit = false;                        ///< The stack is full: nothing more is picked up.
    OnWoodPickedByPlayer OnWoodPickedByPlayerEvent;

private:
    void OnStackCapacityUpgrade();
    void FlyOntoStack(IStackableItem& item, const tl::Vector3& target);
    void SetCarrying(bool carrying, bool layerWeight = true);
    void HideMaxText();
    IStackableItem* Take(IStackableItem* item);
    void DropDeadEntries();
    void CloseGaps();
};

} // namespace tg
