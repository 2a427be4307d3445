/*
 * Sends the player to the nearest yard holding finished goods that the stalls still want, then
 * keeps them in its pickup zone while the stack fills. Worth and Begin run the same search, so the
 * target is picked afresh when the goal starts. From then on m_Yard is a snapshot, and Current
 * supplies that yard's present state to each later check.
 */
#include "app/autopilot/CollectProductGoal.h"

#include "app/autopilot/Hands.h"
#include "game/conversion/GridZones.h"

#include <fmt/format.h>

namespace tl::autopilot
{

std::optional<Yard> CollectProductGoal::Choose(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding || sight.Full())
        return std::nullopt;
    const std::vector<Yard> yards = FindYards(sight.world);
    if (yards.empty())
        return std::nullopt;
    const Market market = Market::Read(sight.world);
    const bool paintPool = AnyPaintPool(yards);
    std::optional<Yard> best;
    float nearest = 0.0f;
    for (const Yard& yard : yards)
    {
        if (yard.ready == 0 || !yard.pickup || !OutputWanted(market, yard, sight.stack, paintPool))
            continue;
        const float distance = sight.DistanceTo(ZoneSpot(*yard.pickup));
        if (!best || distance < nearest)
        {
            best = yard;
            nearest = distance;
        }
    }
    return best;
}

std::optional<Yard> CollectProductGoal::Current(const Sight& sight) const
{
    if (!m_Yard || !m_Yard->pickup)
        return std::nullopt;
    // The pickup zone's identity links the snapshot to the yard just found, whose ready count is
    // up to date.
    for (Yard& yard : FindYards(sight.world))
        if (yard.pickup.Get() == m_Yard->pickup.Get())
            return yard;
    return std::nullopt;
}

float CollectProductGoal::Worth(const Sight& sight)
{
    return Choose(sight) ? kWorth : 0.0f;
}

void CollectProductGoal::Begin(const Sight& sight)
{
    m_Yard = Choose(sight);
    if (m_Yard)
        Visit(ZoneSpot(*m_Yard->pickup), 0.4f);
}

bool CollectProductGoal::StillThere(const Sight& sight)
{
    const std::optional<Yard> yard = Current(sight);
    return yard && yard->ready > 0 && !sight.Full();
}

Progress CollectProductGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    hands.Release();
    const std::optional<Yard> yard = Current(sight);
    if (!yard || yard->ready == 0 || sight.Full())
        return Progress::Done;
    // A stay that begins this frame restarts the watch from the present load. Resetting on later
    // frames would keep the still time from ever reaching kStillSeconds.
    if (sight.time == since)
        m_Picked.Reset(sight.carried, sight.time);
    return m_Picked.Settled(sight.carried, sight.time, kStillSeconds) ? Progress::Done : Progress::Running;
}

std::string CollectProductGoal::Doing() const
{
    if (!m_Yard)
        return "fetch";
    return fmt::format("fetch what the {} made at {}", YardName(*m_Yard), Where(Spot()));
}

} // namespace tl::autopilot
