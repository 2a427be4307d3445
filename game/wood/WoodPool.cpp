#include "game/wood/WoodPool.h"

#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

namespace tg
{

void WoodPool::OnCreate()
{
    if (!m_WoodTemplate)
    {
        tl::Log::Error("WoodPool '", GetGameObject().GetName(),
                       "': m_WoodTemplate is unset; the pool stays empty");
        return;
    }
    m_WoodPool.Create(*m_WoodTemplate, m_PoolCount, kGrowBy, m_PoolParent.Get(),
                      GetTransform().GetPosition());
}

Wood* WoodPool::GetWoodFromPool()
{
    return m_WoodPool.Get();
}

TL_REGISTER(WoodPool)
{
    type.Base<tl::Behaviour>()
        .Field("m_WoodTemplate", &WoodPool::m_WoodTemplate)
        .Field("m_PoolCount", &WoodPool::m_PoolCount)
        .Field("m_PoolParent", &WoodPool::m_PoolParent);
}

} // namespace tg
