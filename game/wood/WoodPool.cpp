/*
 * Keeps a fixed-template pool of logs in which a log's active flag alone says whether it is in
 * use. Creation fills the pool, callers take inactive logs from it, and a periodic sweep switches
 * off logs that have dropped too low, which makes them available again.
 */
#include "game/wood/WoodPool.h"

#include "game/wood/WoodFinder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

namespace tg
{

void WoodPool::OnCreate()
{
    // Without a template nothing is created, so GetWoodFromPool has only null to give.
    if (!m_WoodTemplate)
    {
        tl::Log::Error("WoodPool '", GetGameObject().GetName(),
                       "': m_WoodTemplate is unset; the pool stays empty");
        return;
    }
    m_WoodPool.Create(*m_WoodTemplate, m_PoolCount, kGrowBy, m_PoolParent.Get(),
                      GetTransform().GetPosition());
}

void WoodPool::OnUpdate()
{
    m_SinceLostCheck += tl::Time::DeltaTime();
    if (m_SinceLostCheck < kLostCheckInterval)
        return;
    m_SinceLostCheck = 0.0f;
    for (const tl::Ref<Wood>& log : m_WoodPool.Items())
    {
        // A log at exactly -20 stays; one at -20.1 is taken back.
        if (!log || !log->GetGameObject().ActiveSelf() || log->GetTransform().GetPosition().y >= kLostBelow)
            continue;
        // Finders drop the log before it is switched off, so none keeps a log that the pool may
        // hand out again.
        for (WoodFinder* finder : GetGameObject().GetWorld().FindObjectsOfType<WoodFinder>(true))
            finder->RemoveItemFromStash(*log);
        log->GetGameObject().SetActive(false);
    }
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
