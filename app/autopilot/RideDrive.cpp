#include "app/autopilot/RideDrive.h"

#include "game/wood/ChopMachineController.h"
#include "game/wood/Machine.h"
#include "game/wood/MachineStopper.h"
#include "game/wood/MachineType.h"
#include "game/wood/MountainBase.h"
#include "platform/core/World.h"

#include <cmath>
#include <memory>

namespace tl::autopilot
{
namespace
{

constexpr double kStallSeconds = 0.5; ///< A value that has not moved this long has reached its limit.
constexpr int kStrokes = 6;           ///< Scrape strokes a ride makes.
constexpr int kHomingAttempts = 3;    ///< Times a bucket saw comes in towards its stopper.
constexpr float kTargetLead = 3.0f;   ///< How far ahead of its saw a bucket saw's target may run.

/// Done once `value` has not grown (or, with `falling`, not shrunk) by 0.01 for kStallSeconds.
std::function<bool(const Sight&)> Stalls(std::function<float()> value, bool falling = false)
{
    struct Watch
    {
        bool started = false;
        float best = 0.0f;
        double at = 0.0;
    };
    auto watch = std::make_shared<Watch>();
    return [watch, value = std::move(value), falling](const Sight& sight)
    {
        const float now = falling ? -value() : value();
        if (!watch->started || now > watch->best + 0.01f)
        {
            *watch = {true, now, sight.time};
            return false;
        }
        return sight.time - watch->at > kStallSeconds;
    };
}

std::function<bool(const Sight&)> Off()
{
    return [](const Sight& sight) { return !sight.riding; };
}

std::vector<RideLeg> RopeRide(const Ref<tg::ChopMachineController>& machine)
{
    auto height = [machine]
    { return machine && machine->m_MachineTransform ? machine->m_MachineTransform->GetPosition().y : 0.0f; };
    return {{"cut up with", {0.0f, 1.0f}, false, Stalls(height)},
            {"come down with", {0.0f, -1.0f}, false, Off()}};
}

std::vector<RideLeg> ScraperRide(const Ref<tg::ChopMachineController>& machine)
{
    auto across = [machine]
    { return machine && machine->m_MachineTransform ? machine->m_MachineTransform->GetPosition().x : 0.0f; };
    auto strokeOver = [machine](const Sight&) { return machine && machine->m_CanMoveScraper; };
    // Over the mountain's face, or as far as the scraper goes.
    const tg::MountainBase* mountain = MountainOf(*machine);
    const float face = mountain != nullptr ? mountain->GetTransform().GetPosition().x : across() + 6.0f;
    auto stalled = Stalls(across);
    // The first touch of a ride arms the controls; each lift of it starts a stroke down the face.
    std::vector<RideLeg> legs{
        {"slide along with", {1.0f, 0.0f}, true, [across, face, stalled](const Sight& sight) {
             return across() >= face || stalled(sight);
         }}};
    for (int stroke = 0; stroke < kStrokes; ++stroke)
    {
        // The lift starts the stroke; it is over once the scraper may move again.
        auto lifted = std::make_shared<bool>(false);
        legs.push_back({"scrape with",
                        {0.0f, 0.0f},
                        false,
                        [strokeOver, lifted](const Sight& sight)
                        {
                            if (!*lifted)
                            {
                                *lifted = true;
                                return false;
                            }
                            return strokeOver(sight);
                        },
                        5.0});
        legs.push_back({"hold on to", {0.0f, 0.0f}, true, [](const Sight&) { return true; }, 1.0});
    }
    legs.push_back({"slide off with", {-1.0f, 0.0f}, true, Off()});
    return legs;
}

std::vector<RideLeg> BucketSawRide(const Ref<tg::ChopMachineController>& machine)
{
    auto target = [machine]
    { return machine && machine->m_IKMachineTarget ? machine->m_IKMachineTarget->GetPosition() : Vector3{}; };
    const tg::MountainBase* mountain = MountainOf(*machine);
    const float face = mountain != nullptr ? mountain->GetTransform().GetPosition().x : target().x + 7.0f;
    auto saw = [machine, target]
    { return machine && machine->m_Machine ? machine->m_Machine->GetTransform().GetPosition() : target(); };
    // Into the stopper: the ride ends when the saw itself reaches it. The arm follows its target
    // only as far as its joints fold, so near the saw the target is steered by where the saw is:
    // it runs ahead until the saw gets there. A target left far out of the arm's reach (pushed up
    // past what the arm unfolds to) is first brought in towards the stopper itself, or the saw,
    // pulled at from out of reach, would never move.
    auto home = [machine, target, saw]
    {
        const tg::MachineStopper* stopper = machine ? machine->m_MachineStopper.Get() : nullptr;
        const GameObject* zone = stopper != nullptr ? stopper->m_MachineStopperZone.Get() : nullptr;
        if (zone == nullptr)
            return Vector2{0.0f, -1.0f};
        const Vector3 lead = target() - saw();
        const Vector3 from = std::hypot(lead.x, lead.y) > kTargetLead ? target() : saw();
        const Vector3 gap = zone->GetTransform().GetPosition() - from;
        const float length = std::hypot(gap.x, gap.y);
        return length > 1e-3f ? Vector2{gap.x / length, gap.y / length} : Vector2{0.0f, -1.0f};
    };
    std::vector<RideLeg> legs{{"reach out with",
                               {1.0f, 0.0f},
                               false,
                               [target, face](const Sight&) { return target().x >= face; },
                               10.0},
                              {"saw up with", {0.0f, 1.0f}, false, Stalls([saw] { return saw().y; })}};
    // An arm folded against its limits can stall short of the stopper: it backs out up and away
    // and comes in again.
    for (int attempt = 0; attempt < kHomingAttempts; ++attempt)
    {
        if (attempt > 0)
            legs.push_back({"back out with", {0.7f, 0.7f}, false, Off(), 1.5});
        legs.push_back({"bring back", {}, false, Off(), 20.0, home});
    }
    return legs;
}

} // namespace

tg::MountainBase* MountainOf(const tg::ChopMachineController& machine)
{
    for (tg::MountainBase* mountain :
         machine.GetGameObject().GetWorld().FindObjectsOfType<tg::MountainBase>())
        if (mountain->m_ChopMachineController.Get() == &machine)
            return mountain;
    return nullptr;
}

bool CanRide(const tg::ChopMachineController& machine)
{
    if (machine.m_UseNewControls)
        return false;
    switch (machine.GetMachineType())
    {
    case tg::MachineType::CHAINSAW:
    case tg::MachineType::AXE:
    case tg::MachineType::SCRAPER:
    case tg::MachineType::BUCKET_SAW:
        return true;
    default:
        return false;
    }
}

std::vector<RideLeg> PlanRide(const tg::ChopMachineController& machine)
{
    const Ref<tg::ChopMachineController> ridden(const_cast<tg::ChopMachineController*>(&machine));
    switch (machine.GetMachineType())
    {
    case tg::MachineType::CHAINSAW:
    case tg::MachineType::AXE:
        return RopeRide(ridden);
    case tg::MachineType::SCRAPER:
        return ScraperRide(ridden);
    case tg::MachineType::BUCKET_SAW:
        return BucketSawRide(ridden);
    default:
        return {};
    }
}

} // namespace tl::autopilot
