#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

namespace tg
{
class ConvertorCustomerStall;
}

namespace tl::autopilot
{

/// Stands at a workshop stall with the logs for its front customer's item, when an item pays more
/// per log than selling the logs raw, until the item is made and handed over and no other can be.
class WorkshopGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "workshop"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 90.0; }

    /// As feeding a yard: above serving raw logs, below picking up logs while the stack has room.
    static constexpr float kWorthLoaded = 42.0f;
    static constexpr float kWorthPartial = 26.0f;
    static constexpr double kIdleSeconds = 1.0; ///< Nothing to make this long ends the stay.

    /// The nearest workshop worth the logs the stack carries now.
    static tg::ConvertorCustomerStall* Choose(const Sight& sight);

protected:
    bool StillThere(const Sight& sight) override;
    bool Inside(const Sight& sight) const override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    Ref<tg::ConvertorCustomerStall> m_Workshop;
    double m_LastBusy = 0.0;
};

} // namespace tl::autopilot
