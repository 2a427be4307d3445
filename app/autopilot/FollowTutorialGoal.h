#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

namespace tl::autopilot
{

/// Walks to the step the first-run tutorial shows, as a new player follows the arrow. Worth more
/// than anything else while a step shows; a waiting tutorial asks for nothing.
class FollowTutorialGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "tutorial"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 30.0; }

    static constexpr float kWorth = 60.0f;

protected:
    bool StillThere(const Sight& sight) override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    static GameObject* ShownStep();

    Ref<GameObject> m_Step;
};

} // namespace tl::autopilot
