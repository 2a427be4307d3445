#pragma once

#include "app/autopilot/VisitGoal.h"
#include "app/autopilot/Yards.h"

#include <optional>

namespace tl::autopilot
{

/// Picks up what a convertor or a paint pool has made while the stalls want more of it than the
/// stack carries: stands in the pickup zone until the grid is empty or the stack full.
class CollectProductGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "fetch"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 60.0; }

    /// Above feeding: made goods are served before more are made.
    static constexpr float kWorth = 43.0f;
    static constexpr double kStillSeconds = 1.5; ///< Nothing picked up this long ends the stay.

protected:
    bool StillThere(const Sight& sight) override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    static std::optional<Yard> Choose(const Sight& sight);
    /// `m_Yard` as it is now; none once its zones are gone.
    std::optional<Yard> Current(const Sight& sight) const;

    std::optional<Yard> m_Yard;
    CountWatch m_Picked;
};

} // namespace tl::autopilot
