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

    tl::Ref<ChopMachineController> m_ChopMachineController; ///< The machine boarded from here.
    tl::Ref<tl::Transform> m_ZoneUI;                        ///< The zone's marker.
    float m_InteractionDelay = 0.5f;                        ///< Seconds; declared, not used.
    bool m_IsChopping = false;                              ///< From boarding until getting off.
    bool m_CanStopChoppingMachine = false;                  ///< The player left while riding; not read.
    tl::Vector3 m_InitialScale;                             ///< The marker's scale, recorded at start.
    bool m_CameOffMachine = false;                          ///< The cool-down after getting off runs.
    bool m_IsPlayerAvailable = false;                       ///< The player stands in the zone.
    float m_MachineTimer = 0.0f;                            ///< Seconds of cool-down so far.

private:
    void StartChopping();
};

} // namespace tg
