/*
 * Publishes the scene's holder through the static Instance at creation, leaving an earlier live
 * holder in place.
 */
#include "game/wood/WorldPool.h"

#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

void WorldPool::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

TL_REGISTER(WorldPool)
{
    type.Base<tl::Behaviour>().Field("m_ShapesPool", &WorldPool::m_ShapesPool);
}

} // namespace tg
