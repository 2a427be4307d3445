#pragma once

#include "app/autopilot/PurchaseSpots.h"
#include "app/autopilot/VisitGoal.h"

namespace tl::autopilot
{

/// Buys the cheapest spot on sale that the wallet covers by standing on it until it is paid. A
/// player already standing on it steps off first, since a spot sells once per visit. One goal buys
/// the land (lanes, blocks, zones); another the way out (a portal gate's zone), once no land is left.
class StandToBuyGoal : public VisitGoal
{
public:
    enum class Buys
    {
        Land,
        WayOut,
    };

    explicit StandToBuyGoal(RandomSource& random, Buys buys = Buys::Land) : VisitGoal(random), m_Buys(buys) {}

    std::string_view Name() const override { return m_Buys == Buys::Land ? "buy land" : "pay the way out"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 60.0; }

    static constexpr float kWorth = 50.0f;
    /// Below the upgrades: what the level still sells is bought before it ends.
    static constexpr float kWayOutWorth = 47.0f;
    static constexpr double kStalledSeconds = 2.0; ///< Standing with no coin paid this long ends it.
    static constexpr float kStepOff = 3.0f;        ///< How far to step off a spot before coming back.

protected:
    bool StillThere(const Sight& sight) override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    std::optional<PurchaseSpot> Affordable(const Sight& sight) const;

    Buys m_Buys;
    PurchaseSpot m_Spot;
    bool m_SteppingOff = false;
    int m_LastPrice = 0;
    double m_LastPaidAt = 0.0;
};

} // namespace tl::autopilot
