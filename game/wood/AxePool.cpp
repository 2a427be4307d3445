/*
 * Fills a pool with copies of the axe template at creation and hands out free ones on request.
 */
#include "game/wood/AxePool.h"

#include "game/core/SceneInstance.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

namespace tg
{

void AxePool::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
    if (!m_AxeTemplate)
    {
        tl::Log::Error("AxePool '", GetGameObject().GetName(),
                       "': m_AxeTemplate is unset; the pool stays empty");
        return;
    }
    // The copies are made at this object's position; a thrower has to move an axe before
    // activating it.
    m_WoodPool.Create(*m_AxeTemplate, m_PoolCount, kGrowBy, m_PoolParent.Get(), GetTransform().GetPosition());
}

Axe* AxePool::GetAxe()
{
    return m_WoodPool.Get();
}

TL_REGISTER(AxePool)
{
    type.Base<tl::Behaviour>()
        .Field("m_AxeTemplate", &AxePool::m_AxeTemplate)
        .Field("m_PoolCount", &AxePool::m_PoolCount)
        .Field("m_PoolParent", &AxePool::m_PoolParent);
}

} // namespace tg
