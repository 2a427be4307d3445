#include "app/autopilot/RideMachineGoal.h"

#include "app/autopilot/AnswerOfferGoal.h"
#include "app/autopilot/Hands.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/ChopMachineZone.h"
#include "game/wood/MachineType.h"
#include "game/wood/MountainBase.h"
#include "game/world/WoodPortal.h"
#include "game/monetisation/RewardOffer.h"
#include "platform/core/World.h"

#include <algorithm>
#include <fmt/format.h>

namespace tl::autopilot
{

namespace
{

/// True when a closed wood portal still waits for a mountain `machine` works.
bool PortalWaitsOn(const tg::ChopMachineController& machine)
{
    const tg::WoodPortal* portal = tg::WoodPortal::Instance.Get();
    if (portal == nullptr || portal->IsPortalUnlocked() || !portal->GetGameObject().ActiveInHierarchy())
        return false;
    return std::any_of(portal->m_AllMountainBases.begin(), portal->m_AllMountainBases.end(),
                       [&machine](const Ref<tg::MountainBase>& mountain)
                       {
                           return mountain && !mountain->HasBeenCleared() &&
                                  mountain->m_ChopMachineController.Get() == &machine;
                       });
}

} // namespace

tg::ChopMachineZone* RideMachineGoal::Boardable(const Sight& sight)
{
    tg::ChopMachineZone* nearest = nullptr;
    float best = 0.0f;
    bool bestWaitedOn = false;
    for (tg::ChopMachineZone* zone : sight.world.FindObjectsOfType<tg::ChopMachineZone>())
    {
        const tg::ChopMachineController* machine = zone->m_ChopMachineController.Get();
        if (machine == nullptr || !CanRide(*machine) || zone->m_IsChopping || zone->m_CameOffMachine)
            continue;
        // A machine whose mountain a wood portal still waits on comes first: the way out needs it.
        const bool waitedOn = PortalWaitsOn(*machine);
        const float distance = sight.DistanceTo(ZoneSpot(*zone));
        if (nearest == nullptr || (waitedOn && !bestWaitedOn) || (waitedOn == bestWaitedOn && distance < best))
        {
            nearest = zone;
            best = distance;
            bestWaitedOn = waitedOn;
        }
    }
    return nearest;
}

tg::ChopMachineZone* RideMachineGoal::Ridden(const Sight& sight)
{
    // The boarding zone hides while its machine is ridden.
    for (tg::ChopMachineZone* zone : sight.world.FindObjectsOfType<tg::ChopMachineZone>(true))
        if (zone->m_IsChopping && zone->m_ChopMachineController && CanRide(*zone->m_ChopMachineController))
            return zone;
    return nullptr;
}

float RideMachineGoal::Worth(const Sight& sight)
{
    // Boarded on the way somewhere else: nothing but the ride can go on, so ride it out.
    if (sight.riding)
        return Ridden(sight) != nullptr ? kWorthRiding : 0.0f;
    // Loose wood within reach is picked up first, as that goal is worth more; wood out of reach
    // (thrown onto land not bought yet, over the edge) must not keep the machines idle.
    if (sight.player == nullptr || sight.Full() || Boardable(sight) == nullptr)
        return 0.0f;
    return kWorth;
}

void RideMachineGoal::Begin(const Sight& sight)
{
    m_Zone = sight.riding ? Ridden(sight) : Boardable(sight);
    m_Phase = sight.riding ? Phase::Boarding : Phase::Walking;
    m_PhaseSince = sight.time;
    if (m_Zone)
        m_Walker.Restart(ZoneSpot(*m_Zone), 0.4f);
}

Progress RideMachineGoal::Act(const Sight& sight, Hands& hands)
{
    tg::ChopMachineController* machine = m_Zone ? m_Zone->m_ChopMachineController.Get() : nullptr;
    if (machine == nullptr)
        return Progress::Failed;
    switch (m_Phase)
    {
    case Phase::Walking:
        if (sight.riding || m_Zone->m_IsChopping)
            break;
        // A chest passed on the way opened its panel: answered first, as the panel covers the
        // stick a ride needs. Once a while for a panel: one that could not be answered must not
        // keep the machines idle.
        if (tg::RewardOffer* offer = AnswerOfferGoal::OpenOffer(sight);
            offer != nullptr && (m_GaveWayTo.Get() != offer || sight.time - m_GaveWayAt > kGiveWaySeconds))
        {
            m_GaveWayTo = offer;
            m_GaveWayAt = sight.time;
            hands.Release();
            return Progress::Done;
        }
        switch (m_Walker.Step(sight, hands))
        {
        case Walker::Status::Walking:
            return Progress::Running;
        case Walker::Status::Blocked:
            return Progress::Failed;
        case Walker::Status::Arrived:
            break;
        }
        break;
    case Phase::Boarding:
        hands.Release();
        if (machine->m_IsMachineActive)
        {
            m_Phase = Phase::Riding;
            m_Legs = PlanRide(*machine);
            m_Leg = 0;
            m_LegActed = 0;
            m_LegSince = sight.time;
            return Progress::Running;
        }
        return sight.time - m_PhaseSince > kBoardingSeconds ? Progress::Failed : Progress::Running;
    case Phase::Riding:
        return Ride(sight, hands);
    }
    m_Phase = Phase::Boarding;
    m_PhaseSince = sight.time;
    hands.Release();
    return Progress::Running;
}

Progress RideMachineGoal::Ride(const Sight& sight, Hands& hands)
{
    while (m_Leg < m_Legs.size())
    {
        // Every leg holds its stick for one frame at least before it is asked whether it is done.
        const RideLeg& leg = m_Legs[m_Leg];
        if (m_LegActed == 0 || (!leg.done(sight) && sight.time - m_LegSince <= leg.seconds))
            break;
        m_LegActed = 0;
        ++m_Leg;
        m_LegSince = sight.time;
    }
    if (m_Leg >= m_Legs.size() || !sight.riding)
    {
        hands.Release();
        // A ride the legs did not end (a stopper out of reach) has failed; its patience ends it.
        return sight.riding ? Progress::Running : Progress::Done;
    }
    const RideLeg& leg = m_Legs[m_Leg];
    ++m_LegActed;
    const Vector2 stick = leg.steer ? leg.steer() : leg.stick;
    if (leg.touch)
        hands.Hold(stick);
    else
        hands.Steer(stick);
    return Progress::Running;
}

std::string RideMachineGoal::Doing() const
{
    if (!m_Zone)
        return "ride";
    const char* what = m_Phase == Phase::Walking    ? "walk to"
                       : m_Phase == Phase::Boarding ? "board"
                       : m_Leg < m_Legs.size()      ? m_Legs[m_Leg].what.c_str()
                                                    : "get off";
    return fmt::format("{} the machine at {}", what, Where(m_Zone->GetTransform().GetPosition()));
}

} // namespace tl::autopilot
