/*
 * Takes logs to a workshop stall where they earn more than they would raw. Choose filters the
 * stalls and returns the nearest that fits; Worth scores it and Begin chooses again before setting
 * out. On the way and during the stay Busy decides whether there is still something to do, and
 * m_LastBusy times how long there has not been.
 */
#include "app/autopilot/WorkshopGoal.h"

#include "app/autopilot/FeedYardGoal.h"
#include "app/autopilot/Hands.h"
#include "app/autopilot/PickUpLogsGoal.h"
#include "app/autopilot/Yards.h"
#include "game/conversion/ConvertorCustomerStall.h"
#include "platform/core/World.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

/// The stack carries the logs the workshop still needs for its next item.
bool HasLogsFor(const Sight& sight, const tg::ConvertorCustomerStall& workshop)
{
    // An item of 5 logs with 3 already in needs 2 more. The lower limit of 1 means an empty stack
    // never passes, even when nothing is missing.
    const int needed = workshop.m_ConversionWoodRequired - workshop.m_WoodsProcessed;
    return Carried(sight.stack, tg::IStackableItemType::WOOD_LOG, false) >= std::max(1, needed);
}

/// Something to do there: an item on its way, or a customer and the logs for one.
bool Busy(const Sight& sight, const tg::ConvertorCustomerStall& workshop)
{
    // Logs are not asked for while an item is being made, because they may already have left the
    // stack.
    return workshop.IsConverting() ||
           (workshop.IsCustomerWaiting() && (workshop.WaitingItem() != nullptr || HasLogsFor(sight, workshop)));
}

} // namespace

tg::ConvertorCustomerStall* WorkshopGoal::Choose(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding)
        return nullptr;
    const std::vector<tg::ConvertorCustomerStall*> workshops =
        sight.world.FindObjectsOfType<tg::ConvertorCustomerStall>();
    if (workshops.empty())
        return nullptr;
    // The price of a raw log is the bar a workshop has to beat.
    const float raw = Market::Read(sight.world).LogPrice();
    tg::ConvertorCustomerStall* best = nullptr;
    float nearest = 0.0f;
    for (tg::ConvertorCustomerStall* workshop : workshops)
    {
        // An item already made goes to its customer without logs; anything else needs them.
        const bool ready = workshop->WaitingItem() != nullptr && workshop->IsCustomerWaiting();
        // A made item with a customer waiting skips every other test. Otherwise the price per log
        // must be strictly above the raw price, so a tie goes to selling raw, and a stall already
        // converting is passed over.
        if (!ready && (WorkshopPricePerLog(*workshop) <= raw || !workshop->IsCustomerWaiting() ||
                       workshop->IsConverting() || !HasLogsFor(sight, *workshop)))
            continue;
        const float distance = sight.DistanceTo(ZoneSpot(*workshop));
        if (best == nullptr || distance < nearest)
        {
            best = workshop;
            nearest = distance;
        }
    }
    return best;
}

float WorkshopGoal::Worth(const Sight& sight)
{
    const tg::ConvertorCustomerStall* workshop = Choose(sight);
    if (workshop == nullptr)
        return 0.0f;
    // A made item waiting for its customer needs no load.
    const bool ready = workshop->WaitingItem() != nullptr;
    // With no loose logs around, a part-filled stack counts as loaded, since waiting would not
    // fill it further.
    const bool loaded = ready || sight.Full() || PickUpLogsGoal::Loose(sight.world).empty();
    // The price per log is added to the base, so a better-paying workshop scores higher within the
    // same load class.
    return (loaded ? kWorthLoaded : kWorthPartial) + FeedYardGoal::kWorthPerCoin * WorkshopPricePerLog(*workshop);
}

void WorkshopGoal::Begin(const Sight& sight)
{
    // The choice is made afresh, and an empty one ends the goal on its first Act through
    // StillThere.
    m_Workshop = Choose(sight);
    m_LastBusy = sight.time;
    if (m_Workshop)
        Visit(ZoneSpot(*m_Workshop), 0.4f);
}

bool WorkshopGoal::StillThere(const Sight& sight)
{
    // A customer who leaves or logs that run out end the goal here, even halfway through the walk.
    return m_Workshop && Shown(&m_Workshop->GetGameObject()) && Busy(sight, *m_Workshop);
}

bool WorkshopGoal::Inside(const Sight&) const
{
    return m_Workshop && m_Workshop->m_IsPlayerAvailable;
}

Progress WorkshopGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    hands.Release();
    if (!m_Workshop)
        return Progress::Done;
    // Arrival restarts the idle clock, so the seconds spent walking do not count as idle.
    if (sight.time == since || Busy(sight, *m_Workshop))
        m_LastBusy = sight.time;
    return sight.time - m_LastBusy > kIdleSeconds ? Progress::Done : Progress::Running;
}

std::string WorkshopGoal::Doing() const
{
    return m_Workshop ? fmt::format("make an item at the workshop at {}", Where(Spot())) : std::string("workshop");
}

} // namespace tl::autopilot
