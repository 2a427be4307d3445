/*
 * Registers the zone base for reflection as a tl::Behaviour, without fields.
 */
#include "game/player/IZone.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(IZone)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
