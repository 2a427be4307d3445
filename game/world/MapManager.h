#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <set>
#include <string>
#include <vector>

namespace tl
{
class NavMeshSurface;
}

namespace tg
{

class DBManager;
class IMapBlock;
class PurchaseTutorialsNew;
class UpgradeManager;

/// The map blocks of a level scene: restores the blocks bought earlier when the scene starts,
/// records each purchase (its key, the count, the analytics event, the plank machine's tutorial)
/// and rebuilds the navigation surface whenever the walkable land changes.
class MapManager : public tl::Behaviour
{
public:
    static constexpr const char* BLOCK_STATE_KEY = "BLOCK_STATE_KEY";
    static constexpr const char* UNLOCKED_FARMS_COUNT_KEY = "UNLOCKED_FARMS_COUNT_KEY";
    /// The block whose purchase the purchase tutorial waits for.
    static constexpr const char* kPlankMachineBlockId = "ConvertorMachine_Plank";

    /// The block state of the design's save record; the state lives in the preferences store.
    struct Payload
    {
        std::set<std::string> UnlockedMapIDs;
    };

    /// The preferences key that marks `blockId` as bought.
    static std::string UnlockedKey(const std::string& blockId) { return blockId + "Map"; }

    /// Clears the navigation surface and builds it again from the walkable land now.
    void OverrideNavigationBuild();
    /// Unlocks every block, in list order; for a debug control.
    void DebugUnlockAllSurface();

    void OnStart() override;

    tl::Ref<tl::NavMeshSurface> m_MainNavigationSurface; ///< Where customers and helpers walk.
    std::vector<tl::Ref<IMapBlock>> m_MapBlocks;         ///< Every block of the scene, in order.
    /// The purchase tutorial, told when the plank machine's block is bought.
    tl::Ref<PurchaseTutorialsNew> m_PurchaseTutorialsNew;
    tl::Ref<DBManager> m_DBManager; ///< Declared by the design; not used.
    Payload m_CurrentZoneState;     ///< Declared by the design; not used.

private:
    TL_REFLECTED(MapManager);
    void OnMapUnlocked(IMapBlock& block);

    tl::Ref<UpgradeManager> m_UpgradeManager; ///< Taken at start; not used further.
};

} // namespace tg
