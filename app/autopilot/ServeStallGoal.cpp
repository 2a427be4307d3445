/*
 * Chooses the nearest stall whose front customer can be served from the stack, then stands there
 * with the controls released. Best answers both Worth and Begin; the stall Begin stores in m_Stall
 * is the one the later steps check. While standing, m_LastServing holds the last moment there was
 * a reason to stay, and Stay measures its wait from it.
 */
#include "app/autopilot/ServeStallGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/PickUpLogsGoal.h"
#include "app/autopilot/Yards.h"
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

/// `customer` takes something the stack carries (a painted request only painted shapes).
bool Carries(const Sight& sight, const tg::IACustomer& customer)
{
    return Carried(sight.stack, customer.GetItemTypreRequested(), customer.CheckForPaint()) > 0;
}

/// The stall's front customer wants something the stack carries.
bool CanServe(const Sight& sight, const tg::CustomerStall& stall)
{
    const tg::IACustomer* front = stall.GetFirstCustomer();
    return front != nullptr && Carries(sight, *front);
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
        // The strict comparison keeps the first stall found when two are equally far.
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
    // The cheap checks come first, so the stalls are not searched without a player, on a machine
    // or with nothing carried.
    const tg::CustomerStall* stall =
        sight.player == nullptr || sight.riding || sight.carried == 0 ? nullptr : Best(sight);
    if (stall == nullptr)
        return 0.0f;
    // The front customer needs no null check here: Best only returns a stall for which CanServe
    // has just found one.
    if (stall->GetFirstCustomer()->GetItemTypreRequested() != tg::IStackableItemType::WOOD_LOG)
        return kWorthProduct;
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
    // The frame whose time equals `since` restarts the clock; otherwise a time left from an
    // earlier visit could end this one at once.
    if (sight.time == since || CanServe(sight, *m_Stall) || m_Stall->IsCustomerWaiting())
        m_LastServing = sight.time;
    // A front customer who wants something not carried ends the stay immediately, while an empty
    // front place only lets the clock run. Last serving at 10.0, the stay still runs at 14.0 and
    // is done just after.
    if (sight.stack != nullptr && m_Stall->GetFirstCustomer() != nullptr &&
        !Carries(sight, *m_Stall->GetFirstCustomer()))
        return Progress::Done;
    return sight.time - m_LastServing > kNoCustomerSeconds ? Progress::Done : Progress::Running;
}

std::string ServeStallGoal::Doing() const
{
    return m_Stall ? fmt::format("serve the stall at {}", Where(Spot())) : std::string("serve");
}

} // namespace tl::autopilot
