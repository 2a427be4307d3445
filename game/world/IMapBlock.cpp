#include "game/world/IMapBlock.h"

#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(IMapBlock)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
