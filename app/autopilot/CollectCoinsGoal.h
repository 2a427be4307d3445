#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

namespace tg
{
class CashCounter;
}

namespace tl::autopilot
{

/// Walks into a cash counter with coins on it and stays until they are all collected.
class CollectCoinsGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "collect"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 30.0; }

    static constexpr float kWorthEmptyHanded = 45.0f; ///< Nothing left to serve: fetch the money.
    static constexpr float kWorthWhileCarrying = 20.0f;
    static constexpr int kManyCoins = 10; ///< This many waiting are worth the detour anyway.

protected:
    bool StillThere(const Sight& sight) override;
    bool Inside(const Sight& sight) const override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    static tg::CashCounter* Fullest(const Sight& sight);

    Ref<tg::CashCounter> m_Counter;
};

} // namespace tl::autopilot
