#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

namespace tg
{
class AdUnlockZone;
}

namespace tl::autopilot
{

/// Opens an area that an ad pays for: stands in its zone while the rewarded ad plays, and counts the
/// ad watched once the area opens. Only while the ad service has a rewarded unit, and never for a
/// strategy without ads; an entry whose ad did not come or did not pay rests the goal a while.
class WatchAdZoneGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "ad zone"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 60.0; }

    static constexpr float kWorth = 46.0f;      ///< Free land, after the land and upgrades paid for.
    static constexpr double kNoAdSeconds = 3.0; ///< Stood this long with no ad showing: failed.

protected:
    bool StillThere(const Sight& sight) override;
    bool Inside(const Sight& sight) const override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    static tg::AdUnlockZone* Locked(const Sight& sight);

    Ref<tg::AdUnlockZone> m_Zone;
    double m_LastShowing = 0.0;
};

} // namespace tl::autopilot
