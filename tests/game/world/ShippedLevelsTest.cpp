#include "game/core/GameManager.h"
#include "game/monetisation/AdUnlockZone.h"
#include "game/player/IZoneTrigger.h"
#include "game/wood/LinkedUpgradeZone.h"
#include "game/world/BaseMapBlock.h"
#include "game/world/MapManager.h"
#include "game/world/PortalZone.h"
#include "game/world/SellingPorta.h"
#include "game/world/WoodPortal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/services/Preferences.h"
#include "tests/game/GameTest.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

struct LevelCase
{
    int buildIndex;
    const char* next; ///< The scene its portal leads to.
};

// Every level scene, the first included: the last one leads back into the first.
const LevelCase kLevels[] = {{1, "Level2"}, {2, "Level3"}, {3, "Level4"}, {4, "Level5"}, {5, "Level1"}};

float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class ShippedLevelsTest : public GameTest, public ::testing::WithParamInterface<LevelCase>
{
protected:
    void SetUp() override
    {
        Launch({false, ShippedContentFolder()});
        Prefs().SetInt("ActiveScene", GetParam().buildIndex); // as the start-up scene opens it
        LoadLevel(GetParam().buildIndex);
        World().Step();
    }

    // Where a walker from the player's start ends when sent to `target` over the level's surface.
    Vector3 WalkEnd(const Vector3& target)
    {
        auto& walker = World().Add<NavMeshAgent>("Walker");
        walker.GetGameObject().GetTransform().SetPosition(World()->Find("Player")->GetTransform().GetPosition());
        World().Step();
        EXPECT_TRUE(walker.IsOnNavMesh());
        walker.SetDestination(target);
        World().Step();
        const Vector3 end = walker.GetPathStatus() == NavPathStatus::INVALID ? walker.GetGameObject().GetTransform().GetPosition()
                                                                               : walker.GetPathEndPosition();
        World()->Destroy(walker.GetGameObject());
        World().Step();
        return end;
    }

    bool Reachable(const Vector3& target) { return FlatDistance(WalkEnd(target), target) < 1.5f; }

    // Everything the player buys once, as a returning player's save has it.
    void BuyEverythingAndReload()
    {
        for (BaseMapBlock* block : World()->FindObjectsOfType<BaseMapBlock>(true))
            Prefs().SetInt(block->UniqueId() + "Map", 1);
        for (AdUnlockZone* zone : World()->FindObjectsOfType<AdUnlockZone>(true))
            Prefs().SetInt(zone->m_BlockID, 1);
        for (SellingPorta* portal : World()->FindObjectsOfType<SellingPorta>(true))
        {
            Prefs().SetInt("Unlocked_" + portal->m_PortalName, 1);
            Prefs().SetInt("Used_" + portal->m_PortalName, 1);
        }
        LoadLevel(GetParam().buildIndex);
        World().Step();
    }
};

// Every block is listed, so it comes back after a restart; the ones ready on a fresh install can be
// walked to, and the land of a locked one cannot.
TEST_P(ShippedLevelsTest, OnAFreshInstallTheReadyBlocksAreReachableAndLockedLandIsNot)
{
    auto* manager = World()->FindObjectOfType<MapManager>();
    ASSERT_NE(manager, nullptr);
    const std::vector<BaseMapBlock*> blocks = World()->FindObjectsOfType<BaseMapBlock>(true);
    ASSERT_GE(blocks.size(), 3u) << "a level grows through its blocks";
    int ready = 0;
    for (BaseMapBlock* block : blocks)
    {
        SCOPED_TRACE(block->UniqueId());
        EXPECT_NE(std::find_if(manager->m_MapBlocks.begin(), manager->m_MapBlocks.end(),
                               [&](const Ref<IMapBlock>& b) { return b.Get() == block; }),
                  manager->m_MapBlocks.end());
        ASSERT_TRUE(block->m_UnlockTrigger);
        ASSERT_TRUE(block->m_SurfaceCollider);
        const Vector3 land = block->GetGameObject().GetTransform().GetPosition();
        EXPECT_FALSE(Reachable(land)) << "locked land is walkable";
        if (block->m_UnlockTrigger->ActiveInHierarchy())
        {
            ++ready;
            EXPECT_TRUE(Reachable(block->m_UnlockTrigger->GetTransform().GetPosition()));
        }
    }
    EXPECT_GE(ready, 1);
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
}

// Once everything is bought every zone of the level (stalls, counters, machines, upgrade zones,
// lanes, portals) is on the surface the player walks from the start.
TEST_P(ShippedLevelsTest, WithEverythingBoughtEveryZoneIsReachableFromTheStart)
{
    BuyEverythingAndReload();
    int zones = 0;
    for (IZoneTrigger* trigger : World()->FindObjectsOfType<IZoneTrigger>())
    {
        const Vector3 at = trigger->GetGameObject().GetTransform().GetPosition();
        if (at.y > 2.5f) // a machine's stopper, reached riding the machine
            continue;
        ++zones;
        EXPECT_TRUE(Reachable(at)) << trigger->GetGameObject().GetName() << " at " << at.x << ", " << at.z;
    }
    EXPECT_GE(zones, 8);
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
}

// The level has a way out, reachable once everything is bought, and it leads to the next scene.
TEST_P(ShippedLevelsTest, ItsPortalIsReachableAndLeadsToTheNextScene)
{
    BuyEverythingAndReload();
    std::vector<Vector3> exits;
    for (PortalZone* gate : World()->FindObjectsOfType<PortalZone>())
    {
        ASSERT_TRUE(gate->m_LinkedUpgadeZone) << "a gate nobody can pay for";
        exits.push_back(gate->m_LinkedUpgadeZone->GetGameObject().GetTransform().GetPosition());
    }
    for (WoodPortal* portal : World()->FindObjectsOfType<WoodPortal>())
        exits.push_back(portal->GetGameObject().GetTransform().GetPosition() + Vector3{0, 0, -1.8f});
    ASSERT_EQ(exits.size(), 1u) << "one way out per level";
    EXPECT_TRUE(Reachable(exits.front()));

    ASSERT_TRUE(GameManager::Instance);
    GameManager::Instance->LevelComplete();
    for (int second = 0; second < 10 && ActiveSceneName() != GetParam().next; ++second)
        World().RunFor(1.0);
    EXPECT_EQ(ActiveSceneName(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelsTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& level)
                         { return "Level" + std::to_string(level.param.buildIndex); });

} // namespace
} // namespace tg::test
