#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

namespace tg
{
class UpgradeItemUI;
class UpgradePanelManager;
class UpgradeZone;
} // namespace tg

namespace tl::autopilot
{

/// Stands in an upgrade zone until its panel opens, then buys rows by touching their coin buttons
/// where the panel lays them out on the screen (switching tabs the same way), cheapest first, while
/// the wallet covers them and they leave enough for the next piece of land.
class BuyUpgradeGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "upgrade"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 45.0; }

    static constexpr float kWorth = 48.0f;
    static constexpr double kTapSeconds = 0.3;  ///< Between two taps: the panel redraws in 0.1 s.
    static constexpr double kOpenSeconds = 3.0; ///< In the zone this long with no panel: failed.

    /// An upgrade at `price` is worth buying with `coins` when it leaves the next piece of land
    /// affordable, or costs at most half of it.
    static bool WorthBuying(const Sight& sight, int price);
    /// The panel a zone opens.
    static tg::UpgradePanelManager* PanelOf(const Sight& sight, const tg::UpgradeZone& zone);

protected:
    bool StillThere(const Sight& sight) override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    static tg::UpgradeItemUI* Wanted(const Sight& sight, const tg::UpgradePanelManager& panel);
    bool TapRow(const Sight& sight, Hands& hands, const tg::UpgradeItemUI& row);

    Ref<tg::UpgradeZone> m_Zone;
    Ref<tg::UpgradePanelManager> m_Panel;
    double m_LastTap = 0.0;
    std::string m_Row;
};

} // namespace tl::autopilot
