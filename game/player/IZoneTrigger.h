#pragma once

#include "game/player/IZone.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

/// Sits on a zone's trigger collider (on the zone-trigger layer) and names the zone it belongs to.
class IZoneTrigger : public tl::Behaviour
{
public:
    /// Calls the zone's BeginZoneInteraction.
    void StartInteractions();
    /// Calls the zone's EndZoneInteraction.
    void StopInteraction();

    tl::Ref<IZone> m_Zone; ///< The zone the player's entering and leaving are reported to.
};

} // namespace tg
