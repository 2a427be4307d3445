/*
 * Buys the cheapest affordable spot of one kind, land or way out as m_Buys says, by walking onto
 * it and waiting while its price falls. Begin fixes the spot and its starting price; Stay then
 * looks the seller up again each time and compares with m_LastPrice, which StillThere also uses to
 * notice a completed sale.
 */
#include "app/autopilot/StandToBuyGoal.h"

#include "app/autopilot/Hands.h"
#include "platform/core/Behaviour.h"

#include <algorithm>
#include <fmt/format.h>

namespace tl::autopilot
{

std::optional<PurchaseSpot> StandToBuyGoal::Affordable(const Sight& sight) const
{
    std::vector<PurchaseSpot> spots = FindPurchaseSpots(sight.world);
    const bool wayOut = m_Buys == Buys::WayOut;
    // The way out is taken last: buying it ends the level and whatever it still had to give.
    if (wayOut && std::any_of(spots.begin(), spots.end(), [](const PurchaseSpot& spot) { return !spot.exit; }))
        return std::nullopt;
    std::optional<PurchaseSpot> cheapest;
    // Moving the spot out is fine, as the list is local and each entry is visited once. Equal
    // prices keep the earlier one.
    for (PurchaseSpot& spot : spots)
        if (spot.exit == wayOut && spot.price <= sight.coins && (!cheapest || spot.price < cheapest->price))
            cheapest = std::move(spot);
    return cheapest;
}

float StandToBuyGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding || !Affordable(sight))
        return 0.0f;
    return m_Buys == Buys::Land ? kWorth : kWayOutWorth;
}

void StandToBuyGoal::Begin(const Sight& sight)
{
    std::optional<PurchaseSpot> spot = Affordable(sight);
    if (!spot)
        return;
    m_Spot = std::move(*spot);
    m_LastPrice = m_Spot.price;
    // A player already this close is first sent one unit further than kStepOff along negative z,
    // so the spot is then entered from outside.
    m_SteppingOff = sight.DistanceTo(m_Spot.at) < kStepOff;
    if (m_SteppingOff)
        Visit(m_Spot.at + Vector3{0.0f, 0.0f, -kStepOff - 1.0f}, 0.5f);
    else
        Visit(m_Spot.at, 0.3f);
}

bool StandToBuyGoal::StillThere(const Sight& sight)
{
    if (!m_Spot.seller)
        return false;
    // With a last price of 40, a price of 25 means paying goes on, while 60 means a new level is
    // on sale and this purchase is over.
    const std::optional<PurchaseSpot> spot = FindPurchaseSpot(sight.world, *m_Spot.seller);
    // Paid in full: the spot is off sale or sells its next level at a higher price.
    return spot && spot->price <= m_LastPrice;
}

Progress StandToBuyGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    // This arrival was at the side point, not the spot, so the visit is now aimed at the spot
    // itself.
    if (m_SteppingOff)
    {
        m_SteppingOff = false;
        Visit(m_Spot.at, 0.3f);
        return Progress::Running;
    }
    hands.Release();
    const std::optional<PurchaseSpot> spot = FindPurchaseSpot(sight.world, *m_Spot.seller);
    if (!spot)
        return Progress::Done;
    // Each drop in price restarts the stall clock. The comparison has to come before m_LastPrice
    // is overwritten, or no drop would ever be seen.
    if (sight.time == since || spot->price < m_LastPrice)
        m_LastPaidAt = sight.time;
    m_LastPrice = spot->price;
    return sight.time - m_LastPaidAt > kStalledSeconds ? Progress::Failed : Progress::Running;
}

std::string StandToBuyGoal::Doing() const
{
    // The price shown is the one found in Begin, not what is still owed.
    return m_Spot.seller ? fmt::format("buy the {} for {} at {}", m_Spot.what, m_Spot.price, Where(m_Spot.at))
                         : std::string("buy land");
}

} // namespace tl::autopilot
