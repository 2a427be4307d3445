/*
 * Registers the stackable item base for reflection as a tl::Behaviour, without fields.
 */
#include "game/player/IStackableItem.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(IStackableItem)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
