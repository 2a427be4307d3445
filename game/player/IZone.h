#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// The base of every zone of the world: stalls, machine boarding zones, drop and pickup zones,
/// upgrade zones, pay-while-standing zones, portals, ad unlock zones, reward offers. The player's
/// trigger routing calls the two operations as it walks in and out of the zone's trigger.
class IZone : public tl::Behaviour
{
public:
    /// The player has entered the zone.
    virtual void BeginZoneInteraction() = 0;
    /// The player has left the zone.
    virtual void EndZoneInteraction() = 0;
};

} // namespace tg
