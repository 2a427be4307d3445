#pragma once

#include "app/autopilot/VisitGoal.h"
#include "app/autopilot/Yards.h"

#include <optional>

namespace tl::autopilot
{

/// Carries logs to a convertor (or cut shapes to a paint pool) when the stalls want more of what
/// it makes than is already on its way, and that pays more per log than selling the logs raw.
/// Stands in the drop zone until the stack holds nothing more it takes.
class FeedYardGoal : public VisitGoal
{
public:
    using VisitGoal::VisitGoal;

    std::string_view Name() const override { return "feed"; }
    float Worth(const Sight& sight) override;
    void Begin(const Sight& sight) override;
    std::string Doing() const override;
    double Patience() const override { return 60.0; }

    /// Above serving raw logs with a full stack: the yard pays more. With room on the stack and
    /// loose logs about, below picking them up, so that a walk there carries a load.
    static constexpr float kWorthLoaded = 42.0f;
    static constexpr float kWorthPartial = 26.0f;
    /// Shapes that sell for more painted go to the paint pool before they are served as they are.
    static constexpr float kWorthPaint = 45.0f;
    /// Per coin a log brings there: of two yards (or a yard and a workshop) the better-paying wins.
    static constexpr float kWorthPerCoin = 0.01f;
    static constexpr double kStillSeconds = 1.5; ///< Nothing taken this long: the grid is full.

    /// A yard worth feeding, and the coins one of the items it takes brings there.
    struct Choice
    {
        Yard yard;
        float perItem = 0.0f;
    };
    /// The nearest yard worth feeding from what the stack carries now.
    static std::optional<Choice> Choose(const Sight& sight);
    /// Items on the stack `yard` would take.
    static int Offered(const Sight& sight, const Yard& yard);

protected:
    bool StillThere(const Sight& sight) override;
    Progress Stay(const Sight& sight, Hands& hands, double since) override;

private:
    std::optional<Yard> m_Yard;
    CountWatch m_Taken;
};

} // namespace tl::autopilot
