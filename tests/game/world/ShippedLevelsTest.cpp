#include "game/conversion/ConvertorCustomerStall.h"
#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/PaintPoolMachine.h"
#include "game/conversion/ShapesPool.h"
#include "game/core/CameraManager.h"
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/monetisation/AdUnlockZone.h"
#include "game/player/IZoneTrigger.h"
#include "game/upgrades/UpgradeZone.h"
#include "game/wood/LinkedUpgradeZone.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodPoint.h"
#include "game/world/BaseMapBlock.h"
#include "game/world/MapManager.h"
#include "game/world/PortalZone.h"
#include "game/world/ProximityActivator.h"
#include "game/world/SellingPorta.h"
#include "game/world/WoodPortal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/services/Preferences.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/game/GameTest.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

// A block holding conversion machines, and the block whose purchase puts it up for sale.
struct ConversionBlock
{
    const char* block;
    const char* openedBy;
};

struct LevelCase
{
    int buildIndex;
    const char* next; ///< The scene its portal leads to.
    std::vector<ConversionBlock> conversion; ///< Every block holding a convertor, paint pool or workshop.
};

void PrintTo(const LevelCase& level, std::ostream* out)
{
    *out << "Level" << level.buildIndex;
}

// Every level scene, the first included: the last one leads back into the first.
const LevelCase kLevels[] = {
    {1, "Level2", {{"ConvertorMachine_Plank", "Farm"}, {"PaintPool_Red", "ConvertorMachine_Plank"}}},
    {2, "Level3", {}},
    {3, "Level4", {{"L3_WorkshopYard", "L3_SecondStall"}}},
    {4, "Level5", {{"L4_TreeYard", "L4_StallRow"}}},
    {5, "Level1", {{"L5_SwordYard", "L5_AxeYard"}}},
};

float FlatDistance(const Vector3& a, const Vector3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Where a camera's line of sight meets the ground.
Vector3 ViewCentre(const VirtualCamera& camera)
{
    const Transform& t = camera.GetGameObject().GetTransform();
    const Vector3 forward = t.Forward();
    const float along = -t.GetPosition().y / forward.y;
    return t.GetPosition() + forward * along;
}

class ShippedLevelsTest : public GameTest, public ::testing::WithParamInterface<LevelCase>
{
protected:
    void SetUp() override
    {
        Launch({false, ShippedContentFolder()});
        Prefs().SetInt("ActiveScene", GetParam().buildIndex); // as the start-up scene opens it
        LoadLevel(GetParam().buildIndex);
        World().Step();
        m_Start = World()->Find("Player")->GetTransform().GetPosition();
    }

    // Where a walker from the player's start ends when sent to `target` over the level's surface.
    Vector3 WalkEnd(const Vector3& target)
    {
        auto& walker = World().Add<NavMeshAgent>("Walker");
        walker.GetGameObject().GetTransform().SetPosition(m_Start);
        World().Step();
        EXPECT_TRUE(walker.IsOnNavMesh());
        walker.SetDestination(target);
        World().Step();
        const Vector3 end = walker.GetPathStatus() == NavPathStatus::INVALID
                                ? walker.GetGameObject().GetTransform().GetPosition()
                                : walker.GetPathEndPosition();
        World()->Destroy(walker.GetGameObject());
        World().Step();
        return end;
    }

    BaseMapBlock* Block(const char* uniqueId)
    {
        for (BaseMapBlock* block : World()->FindObjectsOfType<BaseMapBlock>(true))
            if (block->UniqueId() == uniqueId)
                return block;
        ADD_FAILURE() << "no block " << uniqueId;
        return nullptr;
    }

    // Walks to the block's trigger, as Reachable proves, and pays for it by standing there.
    bool BuyByStanding(BaseMapBlock& block)
    {
        GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, 1000000);
        const Vector3 trigger = block.m_UnlockTrigger->GetTransform().GetPosition();
        const bool bought = Reachable(trigger) && StandUntil(trigger, [&] { return block.HasBeenUnlocked(); });
        PlayerAgent().Warp(m_Start);
        World().Step();
        return bought;
    }

    bool Reachable(const Vector3& target) { return FlatDistance(WalkEnd(target), target) < 1.5f; }

    Vector3 m_Start; ///< Where the player stands when the level opens.

    NavMeshAgent& PlayerAgent() { return *World()->Find("Player")->GetComponent<NavMeshAgent>(); }

    // Puts the player on `at` (the walk there is proved by Reachable) and waits until `done`.
    template <class Done>
    bool StandUntil(const Vector3& at, Done done, double seconds = 30.0)
    {
        PlayerAgent().Warp(at);
        for (double t = 0; t < seconds && !done(); t += 0.25)
            World().RunFor(0.25);
        return done();
    }

    // Buys every block as a player would: only blocks whose trigger shows, each walked to from the
    // start and paid for by standing in it; then the ad zones and selling portals, as a returning
    // player's save has them (their own flows are tested on their own), and the scene again.
    void BuyBlockAfterBlock()
    {
        GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, 1000000);
        for (;;)
        {
            std::vector<BaseMapBlock*> ready;
            int locked = 0;
            for (BaseMapBlock* block : World()->FindObjectsOfType<BaseMapBlock>(true))
            {
                if (block->HasBeenUnlocked())
                    continue;
                ++locked;
                if (block->m_UnlockTrigger->ActiveInHierarchy())
                    ready.push_back(block);
            }
            if (locked == 0)
                break;
            ASSERT_FALSE(ready.empty()) << locked << " blocks can never be bought";
            for (BaseMapBlock* block : ready)
            {
                SCOPED_TRACE(block->UniqueId());
                const Vector3 trigger = block->m_UnlockTrigger->GetTransform().GetPosition();
                ASSERT_TRUE(Reachable(trigger));
                ASSERT_TRUE(StandUntil(trigger, [&] { return block->HasBeenUnlocked(); }));
                EXPECT_TRUE(Reachable(block->GetGameObject().GetTransform().GetPosition()))
                    << "its land is walkable";
                PlayerAgent().Warp(m_Start);
                World().Step();
            }
        }
        for (AdUnlockZone* zone : World()->FindObjectsOfType<AdUnlockZone>(true))
            Prefs().SetInt(zone->m_BlockID, 1);
        std::vector<std::string> portals;
        for (SellingPorta* portal : World()->FindObjectsOfType<SellingPorta>(true))
        {
            ASSERT_GT(portal->m_CountToSell, 0);
            Prefs().SetInt("Sold" + portal->m_PortalName, portal->m_CountToSell);
            portals.push_back(portal->m_PortalName);
        }
        LoadLevel(GetParam().buildIndex);
        World().Step();
        // A selling portal that has sold enough opens its arena for the player standing in it.
        for (SellingPorta* portal : World()->FindObjectsOfType<SellingPorta>())
        {
            SCOPED_TRACE(portal->m_PortalName);
            ASSERT_TRUE(portal->IsUnlocked());
            const Vector3 at = portal->GetGameObject().GetTransform().GetPosition() + Vector3{0, 0, -1.8f};
            ASSERT_TRUE(Reachable(at));
            ASSERT_TRUE(
                StandUntil(at, [&] { return Prefs().GetInt("Used_" + portal->m_PortalName, 0) == 1; }));
            World().RunFor(5.0); // the arena pops in
        }
        for (const std::string& name : portals)
            EXPECT_EQ(Prefs().GetInt("Used_" + name, 0), 1) << name << " was never reached";
        PlayerAgent().Warp(m_Start);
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

// Once everything is bought, customers and helpers walk on the land, and every zone of the level
// (stalls, counters, machines, upgrade zones, lanes, portals) is on the surface the player walks
// from the start.
TEST_P(ShippedLevelsTest, WithEverythingBoughtEveryZoneIsReachableFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(BuyBlockAfterBlock());
    World().RunFor(20.0); // customers come and go, helpers fetch
    EXPECT_FALSE(World().LogContains("not close enough to a navigation surface", LogLevel::Warning))
        << "a stall's entry or exit, or a helper's spawn, off the land";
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

// The level has one way out, reachable once everything is bought: the player pays for the gate, or
// clears every mountain standing and walks into the wood portal, and the next scene opens.
TEST_P(ShippedLevelsTest, ItsPortalLeadsToTheNextScene)
{
    ASSERT_NO_FATAL_FAILURE(BuyBlockAfterBlock());
    const std::vector<PortalZone*> gates = World()->FindObjectsOfType<PortalZone>();
    const std::vector<WoodPortal*> woodPortals = World()->FindObjectsOfType<WoodPortal>();
    ASSERT_EQ(gates.size() + woodPortals.size(), 1u) << "one way out per level";
    Vector3 exit;
    if (!gates.empty())
    {
        ASSERT_TRUE(gates.front()->m_LinkedUpgadeZone) << "a gate nobody can pay for";
        exit = gates.front()->m_LinkedUpgadeZone->GetGameObject().GetTransform().GetPosition();
    }
    else
    {
        WoodPortal& portal = *woodPortals.front();
        EXPECT_FALSE(portal.IsPortalUnlocked()) << "a wood portal open before any chop";
        for (MountainBase* mountain : World()->FindObjectsOfType<MountainBase>())
            for (const Ref<WoodPoint>& point : mountain->m_AllWoodPoints)
                point->OnWoodChopped(); // as its machine finishes the cut
        World().Step();
        EXPECT_TRUE(portal.IsPortalUnlocked()) << portal.MountainsLeft() << " mountains left";
        exit = portal.GetGameObject().GetTransform().GetPosition() + Vector3{0, 0, -1.8f};
    }
    ASSERT_TRUE(Reachable(exit));
    ASSERT_TRUE(StandUntil(exit, [] { return GameManager::Instance->IsLevelComplete(); }));
    for (int second = 0; second < 10 && ActiveSceneName() != GetParam().next; ++second)
        World().RunFor(1.0);
    EXPECT_EQ(ActiveSceneName(), GetParam().next);
}

// The cameras a level switches to exist and look at what switches to them: the portal camera at
// each selling portal whose first visit shows it, the helper camera at the helper's upgrade zone.
TEST_P(ShippedLevelsTest, ItsNamedCamerasLookAtWhatTheySwitchTo)
{
    ASSERT_NO_FATAL_FAILURE(BuyBlockAfterBlock());
    ASSERT_TRUE(CameraManager::Instance);
    CameraManager& cameras = *CameraManager::Instance;
    for (Cameras camera : {Cameras::PortalCamera, Cameras::HelperUpgradeCamera, Cameras::DefaultCamera})
    {
        cameras.SwitchCameraPermanent(camera);
        World().Step();
        ASSERT_EQ(cameras.CurrentCameraConfig().Camera, camera);
        ASSERT_TRUE(cameras.CurrentCameraConfig().VCam);
        EXPECT_TRUE(cameras.CurrentCameraConfig().VCam->GetGameObject().ActiveInHierarchy());
    }
    const auto sight = [&](Cameras camera)
    { return ViewCentre(*cameras.m_CameraToConfigDict.Find(camera)->VCam); };
    for (ProximityActivator* near : World()->FindObjectsOfType<ProximityActivator>(true))
        EXPECT_LT(FlatDistance(sight(near->m_CameraType), near->GetGameObject().GetTransform().GetPosition()),
                  6.0f)
            << near->GetGameObject().GetName();
    float helperZone = 1e9f;
    for (UpgradeZone* zone : World()->FindObjectsOfType<UpgradeZone>(true))
        if (zone->m_PanelType == UpgradeManager::PanelType::HelperShop)
            helperZone =
                std::min(helperZone, FlatDistance(sight(Cameras::HelperUpgradeCamera),
                                                  zone->GetGameObject().GetTransform().GetPosition()));
    EXPECT_LT(helperZone, 6.0f);
    EXPECT_FALSE(World().LogContains("CameraManager", LogLevel::Error));
}

// The conversion machines come a block at a time, each block put up for sale by the one before it,
// and each holds its machines; the shapes they make come from the level's shapes pool.
TEST_P(ShippedLevelsTest, ItsConversionMachinesComeBlockByBlock)
{
    for (const ConversionBlock& listed : GetParam().conversion)
    {
        BaseMapBlock* block = Block(listed.block);
        ASSERT_TRUE(block);
        EXPECT_FALSE(block->m_UnlockTrigger->ActiveInHierarchy()) << listed.block << " for sale on a fresh install";
    }
    std::vector<const tl::GameObject*> holders;
    for (const ConversionBlock& listed : GetParam().conversion)
    {
        SCOPED_TRACE(listed.block);
        BaseMapBlock* block = Block(listed.block);
        BaseMapBlock* before = Block(listed.openedBy);
        ASSERT_TRUE(block && before);
        ASSERT_TRUE(before->HasBeenUnlocked() || BuyByStanding(*before));
        ASSERT_TRUE(block->m_UnlockTrigger->ActiveInHierarchy()) << "not for sale after " << listed.openedBy;
        ASSERT_TRUE(BuyByStanding(*block));
        const tl::GameObject& land = block->GetGameObject();
        EXPECT_TRUE(land.GetComponentInChildren<ConvertorMachine>() || land.GetComponentInChildren<PaintPoolMachine>() ||
                    land.GetComponentInChildren<ConvertorCustomerStall>())
            << "a conversion block without a machine";
        holders.push_back(&land);
    }
    const auto inListedBlock = [&](const tl::Component& machine)
    {
        return std::any_of(holders.begin(), holders.end(),
                           [&](const tl::GameObject* land)
                           { return machine.GetTransform().IsChildOf(land->GetTransform()); });
    };
    int machines = 0;
    const auto check = [&](const auto& found)
    {
        for (const tl::Component* machine : found)
        {
            ++machines;
            EXPECT_TRUE(inListedBlock(*machine)) << machine->GetGameObject().GetName() << " outside the listed blocks";
        }
    };
    check(World()->FindObjectsOfType<ConvertorMachine>(true));
    check(World()->FindObjectsOfType<PaintPoolMachine>(true));
    check(World()->FindObjectsOfType<ConvertorCustomerStall>(true));
    EXPECT_EQ(machines > 0, !GetParam().conversion.empty());
    if (machines > 0)
    {
        EXPECT_NE(World()->FindObjectOfType<ShapesPool>(), nullptr) << "nothing to make shapes from";
    }
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelsTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& level)
                         { return "Level" + std::to_string(level.param.buildIndex); });

} // namespace
} // namespace tg::test
