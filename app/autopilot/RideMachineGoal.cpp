#include "app/autopilot/RideMachineGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/PickUpLogsGoal.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/ChopMachineZone.h"
#include "game/wood/MachineType.h"
#include "platform/core/World.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

bool RidesOnARope(const tg::ChopMachineController& machine)
{
    return !machine.m_UseNewControls && (machine.GetMachineType() == tg::MachineType::CHAINSAW ||
                                         machine.GetMachineType() == tg::MachineType::AXE);
}

float MachineHeight(const tg::ChopMachineController& machine)
{
    return machine.m_MachineTransform ? machine.m_MachineTransform->GetPosition().y : 0.0f;
}

} // namespace

tg::ChopMachineZone* RideMachineGoal::Boardable(const Sight& sight)
{
    tg::ChopMachineZone* nearest = nullptr;
    float best = 0.0f;
    for (tg::ChopMachineZone* zone : sight.world.FindObjectsOfType<tg::ChopMachineZone>())
    {
        const tg::ChopMachineController* machine = zone->m_ChopMachineController.Get();
        if (machine == nullptr || !RidesOnARope(*machine) || zone->m_IsChopping || zone->m_CameOffMachine)
            continue;
        const float distance = sight.DistanceTo(ZoneSpot(*zone));
        if (nearest == nullptr || distance < best)
        {
            nearest = zone;
            best = distance;
        }
    }
    return nearest;
}

tg::ChopMachineZone* RideMachineGoal::Ridden(const Sight& sight)
{
    // The boarding zone hides while its machine is ridden.
    for (tg::ChopMachineZone* zone : sight.world.FindObjectsOfType<tg::ChopMachineZone>(true))
        if (zone->m_IsChopping && zone->m_ChopMachineController && RidesOnARope(*zone->m_ChopMachineController))
            return zone;
    return nullptr;
}

float RideMachineGoal::Worth(const Sight& sight)
{
    // Boarded on the way somewhere else: nothing but the ride can go on, so ride it out.
    if (sight.riding)
        return Ridden(sight) != nullptr ? kWorthRiding : 0.0f;
    if (sight.player == nullptr || sight.Full() || Boardable(sight) == nullptr)
        return 0.0f;
    // Loose wood that would fill the stack is picked up first.
    const int room = sight.capacity - sight.carried;
    return static_cast<int>(PickUpLogsGoal::Loose(sight.world).size()) < room ? kWorth : 0.0f;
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
            m_Phase = Phase::Rising;
            m_Highest = MachineHeight(*machine);
            m_HighestAt = sight.time;
            return Progress::Running;
        }
        return sight.time - m_PhaseSince > kBoardingSeconds ? Progress::Failed : Progress::Running;
    case Phase::Rising:
        hands.Steer({0.0f, 1.0f});
        if (MachineHeight(*machine) > m_Highest + 0.01f)
        {
            m_Highest = MachineHeight(*machine);
            m_HighestAt = sight.time;
        }
        else if (sight.time - m_HighestAt > kTopSeconds)
            m_Phase = Phase::Descending;
        return Progress::Running;
    case Phase::Descending:
        if (!machine->m_IsMachineActive && !sight.riding)
        {
            hands.Release();
            return Progress::Done;
        }
        hands.Steer(machine->m_IsMachineActive ? Vector2{0.0f, -1.0f} : Vector2{});
        return Progress::Running;
    }
    m_Phase = Phase::Boarding;
    m_PhaseSince = sight.time;
    hands.Release();
    return Progress::Running;
}

std::string RideMachineGoal::Doing() const
{
    if (!m_Zone)
        return "ride";
    static constexpr const char* kPhases[] = {"walk to", "board", "cut up with", "come down with"};
    return fmt::format("{} the machine at {}", kPhases[static_cast<int>(m_Phase)],
                       Where(m_Zone->GetTransform().GetPosition()));
}

} // namespace tl::autopilot
