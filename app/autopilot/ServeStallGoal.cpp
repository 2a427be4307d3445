#include "app/autopilot/ServeStallGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/PickUpLogsGoal.h"
#include "game/customers/CustomerStall.h"
#include "game/customers/IACustomer.h"
#include "game/player/IStackableItem.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/World.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

bool Carries(const Sight& sight, tg::IStackableItemType type)
{
    if (sight.stack == nullptr)
        return false;
    for (const Ref<tg::IStackableItem>& item : sight.stack->m_ActiveStackList)
        if (item && item->ItemType() == type)
            return true;
    return false;
}

/// The stall's front customer wants something the stack carries.
bool CanServe(const Sight& sight, const tg::CustomerStall& stall)
{
    const tg::IACustomer* front = stall.GetFirstCustomer();
    return front != nullptr && Carries(sight, front->GetItemTypreRequested());
}

} // namespace

tg::CustomerStall* ServeStallGoal::Best(const Sight& sight) const
{
    tg::CustomerStall* best = nullptr;
    float nearest = 0.0f;
    for (tg::CustomerStall* stall : sight.world.FindObjectsOfType<tg::CustomerStall>())
    {
        if (!CanServe(sight, *stall))
            continue;
        const float distance = sight.DistanceTo(ZoneSpot(*stall));
        if (best == nullptr || distance < nearest)
        {
            best = stall;
            nearest = distance;
        }
    }
    return best;
}

float ServeStallGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding || sight.carried == 0 || Best(sight) == nullptr)
        return 0.0f;
    return sight.Full() || PickUpLogsGoal::Loose(sight.world).empty() ? kWorthLoaded : kWorthPartial;
}

void ServeStallGoal::Begin(const Sight& sight)
{
    m_Stall = Best(sight);
    if (m_Stall)
        Visit(ZoneSpot(*m_Stall), 0.4f);
}

bool ServeStallGoal::StillThere(const Sight& sight)
{
    return m_Stall && Shown(&m_Stall->GetGameObject()) && sight.carried > 0;
}

bool ServeStallGoal::Inside(const Sight&) const
{
    return m_Stall && m_Stall->m_IsPlayerAvailable;
}

Progress ServeStallGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    hands.Release();
    if (sight.time == since || CanServe(sight, *m_Stall) || m_Stall->IsCustomerWaiting())
        m_LastServing = sight.time;
    if (sight.stack != nullptr && m_Stall->GetFirstCustomer() != nullptr &&
        !Carries(sight, m_Stall->GetFirstCustomer()->GetItemTypreRequested()))
        return Progress::Done;
    return sight.time - m_LastServing > kNoCustomerSeconds ? Progress::Done : Progress::Running;
}

std::string ServeStallGoal::Doing() const
{
    return m_Stall ? fmt::format("serve the stall at {}", Where(Spot())) : std::string("serve");
}

} // namespace tl::autopilot
