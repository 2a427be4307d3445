#pragma once

#include "app/autopilot/Goal.h"
#include "app/autopilot/RideDrive.h"
#include "app/autopilot/Walker.h"
#include "platform/core/Object.h"

namespace tg
{
class RewardOffer;
class ChopMachineController;
class ChopMachineZone;
} // namespace tg

namespace tl::autopilot
{

/// Boards a chop machine through its zone and rides it through its wood and off again, leg by leg
/// (RideDrive). Chosen when the stack has room and little lies loose; the logs it throws are for
/// the pick-up goal.
class RideMachineGoal : public Goal
{
public:
    explicit RideMachineGoal(RandomSource& random) : m_Walker(random) {}

    std::string_view Name() const override { return "ride"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    Progress Act(const Sight& sight, Hands& hands) override;
    std::string Doing() const override;
    double Patience() const override { return 90.0; }

    static constexpr float kWorth = 20.0f;
    static constexpr float kWorthRiding = 100.0f;
    static constexpr double kBoardingSeconds = 3.0; ///< In the zone this long without boarding: failed.
    static constexpr double kGiveWaySeconds = 120.0; ///< Between two walks given up for one offer panel.

private:
    enum class Phase
    {
        Walking,
        Boarding,
        Riding,
    };

    Progress Ride(const Sight& sight, Hands& hands);
    static tg::ChopMachineZone* Boardable(const Sight& sight);
    static tg::ChopMachineZone* Ridden(const Sight& sight);

    Walker m_Walker;
    Ref<tg::ChopMachineZone> m_Zone;
    Ref<tg::RewardOffer> m_GaveWayTo; ///< The offer panel a walk last gave way to, and when.
    double m_GaveWayAt = 0.0;
    Phase m_Phase = Phase::Walking;
    double m_PhaseSince = 0.0;
    std::vector<RideLeg> m_Legs;
    size_t m_Leg = 0;
    int m_LegActed = 0; ///< Frames the current leg has held its stick.
    double m_LegSince = 0.0;
};

} // namespace tl::autopilot
