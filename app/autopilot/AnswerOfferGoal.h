#pragma once

#include "app/autopilot/Goal.h"
#include "platform/core/Object.h"

namespace tg
{
class RewardOffer;
}

namespace tl::autopilot
{

/// Answers a reward offer whose panel is open (walking into an offer opens it, and it covers the
/// other panels' buttons): touches its watch button, and once the ad has paid counts it watched; a
/// strategy without ads, or an ad that does not come, touches the decline button instead.
class AnswerOfferGoal : public Goal
{
public:
    std::string_view Name() const override { return "offer"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    Progress Act(const Sight& sight, Hands& hands) override;
    std::string Doing() const override;
    double Patience() const override { return 40.0; }

    static constexpr float kWorth = 55.0f;
    /// A panel open while riding covers the stick: answer it before the ride can go on.
    static constexpr float kWorthWhileRiding = 110.0f;
    static constexpr double kTapSeconds = 0.5; ///< Between two taps.

    /// The reward-offer panel open now, or null.
    static tg::RewardOffer* OpenOffer(const Sight& sight);

private:
    Ref<tg::RewardOffer> m_Offer;
    bool m_Watching = false; ///< The watch button was touched.
    double m_LastTap = -1.0;
};

} // namespace tl::autopilot
