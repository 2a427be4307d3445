#pragma once

#include "game/player/IZone.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace tg
{

class ChopMachineController;

/// The boarding zone of a chop machine: the player walks in and rides; after getting off, a
/// cool-down passes before the zone boards again (at once if the player still stands in it).
class ChopMachineZone : public IZone
{
public:
    static constexpr float kCoolDownSeconds = 1.5f;

    void BeginZoneInteraction() override;
    void EndZoneInteraction() override;
    /// Makes the player get off, if riding.
    void _StopChopping();
    /// Ends the ride's bookkeeping without moving the machine: cool-down, nobody in the zone.
    void OverrideStopManually();

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<ChopMachineController> m_ChopMachineController;
    tl::Ref<tl::Transform> m_ZoneUI;
    float m_InteractionDelay = 0.5f;
    bool m_IsChopping = false;
    bool m_CanStopChoppingMachine = false;
    tl::Vector3 m_InitialScale;
    bool m_CameOffMachine = false;
    bool m_IsPlayerAvailable = false;
    float m_MachineTimer = 0.0f;

private:
    void StartChopping();
};

} // namespace tg
