/*
 * Launches flying currency objects from fixed pools, one pool per configured currency. A request
 * starts the Fly routine, which finds the config, takes free objects one by one, activates them
 * and hands each to its own CurrencyItem setup, pausing between groups. Once launched, an object
 * flies and deactivates itself without the mover. Pools and the currency map are built once, by
 * whichever comes first of OnStart and GetConfig.
 */
#include "game/customers/CurrencyMover.h"

#include "game/core/HapticManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"

namespace tg
{

using tl::Transform;

void CurrencyMover::OnStart()
{
    m_HapticManager = HapticManager::Instance;
    BuildPools();
}

// Before the first frame, or at the first request if one comes earlier.
void CurrencyMover::BuildPools()
{
    if (m_PoolsBuilt)
        return;
    m_PoolsBuilt = true;
    const tl::Vector3 at = m_PoolParent ? m_PoolParent->GetPosition() : tl::Vector3();
    for (size_t i = 0; i < m_Configs.size(); ++i)
    {
        Config& config = m_Configs[i];
        // The map keeps its existing entry on a duplicate, so the second config never gets a pool.
        if (!m_CurrencyToConfigDict.emplace(config.Currency, i).second)
        {
            tl::Log::Error("CurrencyMover on ", GetGameObject().GetName(), ": m_Configs has two configs for ",
                           CurrencyName(config.Currency), "; the first is used");
            continue;
        }
        // The map entry is already made here, so GetConfig still finds this config although its
        // pool was not created.
        if (!config.CurrencyTemplate)
        {
            tl::Log::Error("CurrencyMover on ", GetGameObject().GetName(), ": the config of ",
                           CurrencyName(config.Currency), " has no CurrencyTemplate; none of it flies");
            continue;
        }
        config.PoolList.Create(*config.CurrencyTemplate, kPoolSize, 0, m_PoolParent.Get(), at);
    }
}

CurrencyMover::Config* CurrencyMover::GetConfig(Currencies currency)
{
    BuildPools();
    auto found = m_CurrencyToConfigDict.find(currency);
    if (found == m_CurrencyToConfigDict.end())
    {
        tl::Log::Error("CurrencyMover on ", GetGameObject().GetName(), ": no config for ",
                       CurrencyName(currency), " in m_Configs; nothing flies");
        return nullptr;
    }
    // This points into m_Configs, so adding or removing configs later would leave it dangling.
    m_CurrentCurrencyConfig = &m_Configs[found->second];
    return m_CurrentCurrencyConfig;
}

CurrencyItem* CurrencyMover::GetFreeItem(Currencies currency)
{
    Config* config = GetConfig(currency);
    return config != nullptr ? config->PoolList.Get() : nullptr;
}

void CurrencyMover::MoveObjectToCanvas(Currencies currency, Transform& startingTarget, int count)
{
    if (count > 0)
        StartRoutine(Fly(currency, &startingTarget, count, true));
}

void CurrencyMover::MoveObjectFromCanvas(Currencies currency, Transform& endTarget, int count)
{
    if (count > 0)
        StartRoutine(Fly(currency, &endTarget, count, false));
}

// The place is held by Ref because the routine goes on after the caller has returned, and the
// place may be destroyed during a wait.
tl::Routine CurrencyMover::Fly(Currencies currency, tl::Ref<Transform> place, int count, bool toCanvas)
{
    // Kept in a local: another request may change m_CurrentCurrencyConfig while this one waits.
    Config* config = GetConfig(currency);
    if (config == nullptr || !config->UIPanelImage)
        co_return;
    for (int i = 0; i < count; ++i)
    {
        // The place may be gone by a later group (a collected coin), the icon with its scene.
        CurrencyItem* item = config->PoolList.Get();
        if (item == nullptr || !place || !config->UIPanelImage)
            co_return;
        // Only a flight to the icon is placed here; SetupCurrencyFromCanvas sets its own start.
        if (toCanvas)
            item->GetTransform().SetPositionAndRotation(place->GetPosition(),
                                                        tl::Quaternion::Euler(CurrencyItem::kFlightRotation));
        // Activation comes before setup so that OnEnable has looked for a camera and the throw's
        // routine can run.
        item->GetGameObject().SetActive(true);
        if (toCanvas)
            item->SetupCurrencyToCanvas(*place, *config->UIPanelImage);
        else
            item->SetupCurrencyFromCanvas(*config->UIPanelImage, *place);
        // With a count of 7, objects 0, 3 and 6 end groups of 1, 3 and 3; at a delay of 0.1 the
        // last group leaves after 0.2 s.
        if (EndsGroup(i))
            co_await tl::Wait(delay);
    }
}

TL_REGISTER(CurrencyMover)
{
    tl::RecordBuilder<CurrencyMover::Config>()
        .Field("Currency", &CurrencyMover::Config::Currency)
        .Field("CurrencyTemplate", &CurrencyMover::Config::CurrencyTemplate)
        .Field("UIPanelImage", &CurrencyMover::Config::UIPanelImage);
    type.Base<tl::Behaviour>()
        .Field("m_Configs", &CurrencyMover::m_Configs)
        .Field("m_PoolParent", &CurrencyMover::m_PoolParent)
        .Field("delay", &CurrencyMover::delay);
}

} // namespace tg
