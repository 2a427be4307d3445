#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

#include <vector>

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
    static constexpr int kTapsPerRow = 3;       ///< Taps on a row that sell nothing before it is left.
    /// A zone whose visit sold nothing rests this long.
    static constexpr double kFruitlessRestSeconds = 30.0;

    /// An upgrade at `price` is worth buying, as the strategy spends: the good player's when it costs
    /// at most half the cheapest land on sale or leaves that land affordable (once only the way out
    /// is left: when it leaves the way out affordable); the greedy one's whenever affordable; the
    /// saver's only when it leaves what it saves for affordable.
    static bool WorthBuying(const Sight& sight, int price);
    /// The panel a zone opens.
    static tg::UpgradePanelManager* PanelOf(const Sight& sight, const tg::UpgradeZone& zone);

protected:
    bool StillThere(const Sight& sight) override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    static tg::UpgradeItemUI* Wanted(const Sight& sight, const tg::UpgradePanelManager& panel,
                                     const std::vector<Ref<tg::UpgradeItemUI>>& skipped);
    bool TapRow(const Sight& sight, Hands& hands, const tg::UpgradeItemUI& row);
    /// The nearest zone with a row worth buying, and its panel; null when none.
    tg::UpgradeZone* Nearest(const Sight& sight, tg::UpgradePanelManager*& panel);
    bool Resting(const Sight& sight, const tg::UpgradeZone& zone);

    struct Fruitless
    {
        Ref<tg::UpgradeZone> zone;
        double at = 0.0;
    };
    std::vector<Fruitless> m_Fruitless; ///< Zones whose last visit sold nothing, and when.

    Ref<tg::UpgradeZone> m_Zone;
    Ref<tg::UpgradePanelManager> m_Panel;
    double m_LastTap = 0.0;
    std::string m_Row;
    std::vector<Ref<tg::UpgradeItemUI>> m_Skipped; ///< Rows left alone for this visit.
    Ref<tg::UpgradeItemUI> m_Tapped;               ///< The row last tapped, and its level then.
    int m_TappedLevel = 0;
    int m_TapsWithoutSale = 0;
    int m_Bought = 0;
};

} // namespace tl::autopilot
