#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

namespace tg
{
class IZone;
}

namespace tl::autopilot
{

/// Walks into an open portal and stands in it until it has done its work: a selling portal that
/// has counted its sales opens its arena; a wood portal whose mountains are all cleared ends the
/// level (taken only once no land is left to buy, as the way out always is).
class EnterPortalGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "portal"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 40.0; }

    static constexpr float kArenaWorth = 49.0f; ///< A free arena comes before the upgrades.

protected:
    bool StillThere(const Sight& sight) override;
    bool Inside(const Sight& sight) const override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    /// The open portal worth entering now, and what entering it is worth; null when none.
    static tg::IZone* Open(const Sight& sight, float& worth);
    static bool Working(const tg::IZone& portal);

    Ref<tg::IZone> m_Portal;
};

} // namespace tl::autopilot
