/*
 * Registers the joint marker as a Behaviour with no fields.
 */
#include "game/wood/IKJoint.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(IKJoint)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
