#pragma once

#include "app/autopilot/VisitGoal.h"
#include "platform/core/Object.h"

#include <vector>

namespace tg
{
class IStackableItem;
}

namespace tl::autopilot
{

/// Walks over the nearest loose item the player may pick up, while the stack has room. An item the
/// walk cannot reach (thrown onto land not bought yet) is left alone for the rest of the level.
class PickUpLogsGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "pick up"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 20.0; }

    static constexpr float kBelowGround = -2.0f; ///< An item lower than this has fallen off the world.
    static constexpr float kWorth = 30.0f;

    /// The loose items on the ground the player could pick up now.
    static std::vector<tg::IStackableItem*> Loose(World& world);

protected:
    bool StillThere(const Sight& sight) override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;
    Progress Blocked() override;

private:
    tg::IStackableItem* Nearest(const Sight& sight);

    Ref<tg::IStackableItem> m_Item;
    std::vector<Ref<tg::IStackableItem>> m_Unreachable;
};

} // namespace tl::autopilot
