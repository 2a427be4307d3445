#include "app/autopilot/PickUpLogsGoal.h"

#include "app/autopilot/Hands.h"
#include "game/player/IStackableItem.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/World.h"

#include <algorithm>
#include <fmt/format.h>

namespace tl::autopilot
{

std::vector<tg::IStackableItem*> PickUpLogsGoal::Loose(World& world)
{
    std::vector<tg::IStackableItem*> loose;
    for (tg::IStackableItem* item : world.FindObjectsOfType<tg::IStackableItem>())
    {
        // Carried items hang under a stack; flying ones are not yet pickable.
        if (!item->AvailableForPickup() || item->GetComponentInParent<tg::PlayerStackManager>() != nullptr)
            continue;
        // One that fell off the edge of the world is out of every hand's reach.
        if (item->GetTransform().GetPosition().y < kBelowGround)
            continue;
        loose.push_back(item);
    }
    return loose;
}

tg::IStackableItem* PickUpLogsGoal::Nearest(const Sight& sight)
{
    std::erase_if(m_Unreachable, [](const Ref<tg::IStackableItem>& item) { return !item; });
    tg::IStackableItem* nearest = nullptr;
    float best = 0.0f;
    for (tg::IStackableItem* item : Loose(sight.world))
    {
        if (std::find(m_Unreachable.begin(), m_Unreachable.end(), Ref<tg::IStackableItem>(item)) !=
            m_Unreachable.end())
            continue;
        const float distance = sight.DistanceTo(item->GetTransform().GetPosition());
        if (nearest == nullptr || distance < best)
        {
            nearest = item;
            best = distance;
        }
    }
    return nearest;
}

float PickUpLogsGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding || sight.Full())
        return 0.0f;
    return Nearest(sight) != nullptr ? kWorth : 0.0f;
}

void PickUpLogsGoal::Begin(const Sight& sight)
{
    m_Item = Nearest(sight);
    // Off the walkable ground (thrown over the edge, sliding away): left alone from now on.
    if (m_Item && !Walker::Reachable(sight, m_Item->GetTransform().GetPosition()))
    {
        m_Unreachable.emplace_back(m_Item.Get());
        m_Item = nullptr;
    }
    if (m_Item)
        Visit(m_Item->GetTransform().GetPosition(), 0.25f);
}

bool PickUpLogsGoal::StillThere(const Sight& sight)
{
    if (!m_Item || sight.Full())
        return false;
    const std::vector<tg::IStackableItem*> loose = Loose(sight.world);
    if (std::find(loose.begin(), loose.end(), m_Item.Get()) == loose.end())
        return false;
    // A log still rolling: follow it.
    Follow(m_Item->GetTransform().GetPosition(), 0.25f);
    return true;
}

Progress PickUpLogsGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    // Standing on it and it is still there: it lies where the pick-up cannot take it.
    hands.Release();
    if (sight.time - since < 0.5)
        return Progress::Running;
    return Blocked();
}

Progress PickUpLogsGoal::Blocked()
{
    m_Unreachable.emplace_back(m_Item.Get());
    return Progress::Done;
}

std::string PickUpLogsGoal::Doing() const
{
    return m_Item ? fmt::format("pick up the item at {}", Where(m_Item->GetTransform().GetPosition()))
                  : std::string("pick up");
}

} // namespace tl::autopilot
