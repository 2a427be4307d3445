/*
 * Picks the nearest reachable ad zone still locked, walks there and waits for it to open. Locked
 * makes the choice for both Worth and Begin, and AdService yields a service only when a rewarded
 * unit is set. Stay watches the zone and reports to the tally when it finds it unlocked;
 * m_LastShowing tells a running countdown or ad from standing there for nothing.
 */
#include "app/autopilot/WatchAdZoneGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/Tally.h"
#include "game/monetisation/AdUnlockZone.h"
#include "game/monetisation/AdsManager.h"
#include "platform/core/World.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

const tg::AdsManager* AdService()
{
    const tg::AdsManager* ads = tg::AdsManager::Instance.Get();
    return ads != nullptr && !ads->rewardedAdUnitId.empty() ? ads : nullptr;
}

} // namespace

tg::AdUnlockZone* WatchAdZoneGoal::Locked(const Sight& sight)
{
    tg::AdUnlockZone* nearest = nullptr;
    float best = 0.0f;
    for (tg::AdUnlockZone* zone : sight.world.FindObjectsOfType<tg::AdUnlockZone>())
    {
        // Distance is compared only among zones the player can walk to, so a nearer one on closed
        // land does not hide a farther one that can be used.
        if (zone->IsUnlocked() || !Walker::Reachable(sight, ZoneSpot(*zone)))
            continue;
        const float distance = sight.DistanceTo(ZoneSpot(*zone));
        if (nearest == nullptr || distance < best)
        {
            nearest = zone;
            best = distance;
        }
    }
    return nearest;
}

float WatchAdZoneGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding || !WatchesAds(sight.strategy) || AdService() == nullptr)
        return 0.0f;
    return Locked(sight) != nullptr ? kWorth : 0.0f;
}

void WatchAdZoneGoal::Begin(const Sight& sight)
{
    // If no zone is left by now, m_Zone is empty and the first Act ends the goal through
    // StillThere.
    m_Zone = Locked(sight);
    if (m_Zone)
        Visit(ZoneSpot(*m_Zone), 0.4f);
}

bool WatchAdZoneGoal::StillThere(const Sight&)
{
    return m_Zone && Shown(&m_Zone->GetGameObject());
}

bool WatchAdZoneGoal::Inside(const Sight&) const
{
    return m_Zone && m_Zone->m_IsInZone;
}

Progress WatchAdZoneGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    hands.Release();
    if (m_Zone->IsUnlocked())
    {
        if (m_Tally != nullptr)
            m_Tally->AdWatched();
        return Progress::Done;
    }
    const tg::AdsManager* ads = AdService();
    // The first frame of the stay sets the clock as well, since m_LastShowing may still hold a
    // time from an earlier visit. Arriving at 10.0 with nothing showing fails on the first frame
    // after 13.0.
    if (sight.time == since || m_Zone->IsCounting() || (ads != nullptr && ads->m_ActiveData))
        m_LastShowing = sight.time;
    return sight.time - m_LastShowing > kNoAdSeconds ? Progress::Failed : Progress::Running;
}

std::string WatchAdZoneGoal::Doing() const
{
    return m_Zone ? fmt::format("watch the ad of the zone {} at {}", m_Zone->GetGameObject().GetName(), Where(Spot()))
                  : std::string("ad zone");
}

} // namespace tl::autopilot
