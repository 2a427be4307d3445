/*
 * Restores bought blocks from the preferences at scene start and records new purchases as blocks
 * announce them. A block's saved state is the mere presence of its key, built from its unique id.
 * Navigation is built once after all restoring, and again after each purchase that changes where
 * one can walk.
 */
#include "game/world/MapManager.h"

#include "game/core/AnalyticsEvents.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/onboarding/PurchaseTutorialsNew.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/world/IMapBlock.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"

namespace tg
{

void MapManager::OnStart()
{
    // Old surface data goes first and the build waits until after the loop, so the ground of every
    // restored block is active when the surface is made, at the cost of one build rather than one
    // per block.
    if (m_MainNavigationSurface)
        m_MainNavigationSurface->RemoveData();
    for (const tl::Ref<IMapBlock>& block : m_MapBlocks)
    {
        if (!block)
            continue;
        Listen(block->OnMapUnlocked, &MapManager::OnMapUnlocked);
        // Restoring raises OnMapAvailable, not OnMapUnlocked, so the listener added above does not
        // save or count the block a second time.
        if (tl::Prefs().HasKey(UnlockedKey(block->UniqueId())))
            block->MarkAvailable();
    }
    if (m_MainNavigationSurface)
        m_MainNavigationSurface->BuildNavMesh();
    if (GameSDK::Instance)
        m_UpgradeManager = GameSDK::Instance->UpgradeManager();
}

void MapManager::OverrideNavigationBuild()
{
    if (!m_MainNavigationSurface)
        return;
    m_MainNavigationSurface->RemoveData();
    m_MainNavigationSurface->BuildNavMesh();
}

void MapManager::DebugUnlockAllSurface()
{
    // This goes through Unlock rather than MarkAvailable, so each block is also saved, counted and
    // reported, and may trigger its own navigation rebuild.
    for (const tl::Ref<IMapBlock>& block : m_MapBlocks)
        if (block)
            block->Unlock();
}

void MapManager::OnMapUnlocked(IMapBlock& block)
{
    const std::string id = block.UniqueId();
    tl::Preferences& prefs = tl::Prefs();
    prefs.SetInt(UnlockedKey(id), 1);
    // A missing count reads as 0, so the first purchase stores 1.
    prefs.SetInt(UNLOCKED_FARMS_COUNT_KEY, prefs.GetInt(UNLOCKED_FARMS_COUNT_KEY, 0) + 1);
    if (AnalyticsEvents::Instance)
        AnalyticsEvents::Instance->FireAnalyticsEvent_MapBlockUnlock(id);
    if (id == kPlankMachineBlockId && m_PurchaseTutorialsNew)
        m_PurchaseTutorialsNew->OnPlankMacineUnlocked();
    // Customers and helpers walk the new land at once, not from the next scene start.
    if (block.DoesUnlockingAffectNavigation())
        OverrideNavigationBuild();
}

TL_REGISTER(MapManager)
{
    type.Base<tl::Behaviour>()
        .Field("m_MainNavigationSurface", &MapManager::m_MainNavigationSurface)
        .Field("m_MapBlocks", &MapManager::m_MapBlocks)
        .Field("m_PurchaseTutorialsNew", &MapManager::m_PurchaseTutorialsNew)
        .Field("m_DBManager", &MapManager::m_DBManager)
        .Operation("OverrideNavigationBuild", &MapManager::OverrideNavigationBuild)
        .Operation("DebugUnlockAllSurface", &MapManager::DebugUnlockAllSurface);
}

} // namespace tg
