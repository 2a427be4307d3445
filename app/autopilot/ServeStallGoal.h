#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

namespace tg
{
class CustomerStall;
}

namespace tl::autopilot
{

/// Stands at a stall whose front customer wants what the stack carries, until the stack has none
/// of it left or no customer has come for a while. Worth most with a full stack or nothing left
/// to pick up; less than picking up otherwise, so the stack fills first.
class ServeStallGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "serve"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 120.0; }

    static constexpr float kWorthLoaded = 40.0f;
    /// A made item (a shape, a painted one, furniture) for its customer: before making more.
    static constexpr float kWorthProduct = 44.0f;
    static constexpr float kWorthPartial = 25.0f;
    static constexpr double kNoCustomerSeconds = 4.0; ///< Standing with nobody to serve this long ends it.

protected:
    bool StillThere(const Sight& sight) override;
    bool Inside(const Sight& sight) const override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    tg::CustomerStall* Best(const Sight& sight) const;

    Ref<tg::CustomerStall> m_Stall;
    double m_LastServing = 0.0;
};

} // namespace tl::autopilot
