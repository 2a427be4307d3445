#pragma once

#include "app/autopilot/Sight.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"

#include <functional>
#include <string>
#include <vector>

namespace tg
{
class ChopMachineController;
class MountainBase;
} // namespace tg

namespace tl::autopilot
{

class Hands;

/// One leg of a ride: hold the stick one way (with or without a touch held) until the leg is done,
/// or for at most `seconds`.
struct RideLeg
{
    std::string what;   ///< "cut up", "scrape"...
    Vector2 stick;      ///< The deflection held.
    bool touch = false; ///< A touch held (the scraper starts a stroke when it lifts).
    std::function<bool(const Sight&)> done;
    double seconds = 20.0;
    std::function<Vector2()> steer{}; ///< When set, the deflection of each frame instead of `stick`.
};

/// How a machine of each type is ridden: through its wood, then off into its stopper. Empty for a
/// machine the autopilot cannot drive (the track control).
std::vector<RideLeg> PlanRide(const tg::ChopMachineController& machine);
/// True when the autopilot has a plan for riding `machine`.
bool CanRide(const tg::ChopMachineController& machine);
/// The mountain `machine` works, or null.
tg::MountainBase* MountainOf(const tg::ChopMachineController& machine);

} // namespace tl::autopilot
