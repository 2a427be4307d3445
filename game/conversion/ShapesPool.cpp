#include "game/conversion/ShapesPool.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(ShapesPool)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
