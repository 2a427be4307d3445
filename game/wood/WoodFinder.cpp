/*
 * Keeps a list of loose logs for helpers to fetch. An item enters through a delayed routine and
 * leaves when the player's stack reports a pick-up or a caller removes it. Looking up the closest
 * item does not take it out, so it stays on offer until it is removed. Entries can turn into empty
 * references, which the lookups skip rather than prune.
 */
#include "game/wood/WoodFinder.h"

#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"

#include <algorithm>
#include <limits>

namespace tg
{

void WoodFinder::OnStart()
{
    PlayerController* player = PlayerController::Instance.Get();
    if (player != nullptr && player->PlayerStackManager() != nullptr)
        Listen(player->PlayerStackManager()->OnWoodPickedByPlayerEvent,
               [this](IStackableItem& item) { RemoveItemFromStash(item); });
}

void WoodFinder::AddItemInStash(IStackableItem& item)
{
    StartRoutine(RegisterAfterFall(&item));
}

tl::Routine WoodFinder::RegisterAfterFall(tl::Ref<IStackableItem> item)
{
    co_await tl::Wait(kFallDelay);
    // A pick-up during the wait finds nothing to remove from the list, so this check is what keeps
    // a log already taken from being registered.
    if (item && item->AvailableForPickup())
        m_AvailableItems.push_back(item);
}

void WoodFinder::RemoveItemFromStash(IStackableItem& item)
{
    auto found = std::find(m_AvailableItems.begin(), m_AvailableItems.end(), &item);
    if (found != m_AvailableItems.end())
        m_AvailableItems.erase(found);
}

IStackableItem* WoodFinder::GetClosestItemFromStash(const tl::Transform& pos) const
{
    IStackableItem* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const tl::Vector3 from = pos.GetPosition();
    for (const tl::Ref<IStackableItem>& entry : m_AvailableItems)
    {
        IStackableItem* item = entry.Get();
        if (item == nullptr)
            continue;
        const float distance = tl::Vector3::Distance(item->GetTransform().GetPosition(), from);
        // Starting from infinity lets the first live entry win at whatever distance; with
        // distances 4, 2 and 2 the second entry is kept, since an equal one does not replace it.
        if (distance < best)
        {
            best = distance;
            closest = item;
        }
    }
    return closest;
}

bool WoodFinder::IsWoodAvailable() const
{
    // The size alone would not do, because a list of nothing but emptied references still has
    // entries.
    return std::any_of(m_AvailableItems.begin(), m_AvailableItems.end(),
                       [](const tl::Ref<IStackableItem>& item) { return static_cast<bool>(item); });
}

TL_REGISTER(WoodFinder)
{
    type.Base<tl::Behaviour>().Field("m_AvailableItems", &WoodFinder::m_AvailableItems);
}

} // namespace tg
