/*
 * Registers a component that adds no fields or operations to its base.
 */
#include "game/wood/MountainUpgradeController.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(MountainUpgradeController)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
