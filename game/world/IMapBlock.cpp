#include "game/world/IMapBlock.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(IMapBlock)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
