/*
 * Loads the real first level with preferences that mark its portal as used, then follows
 * references from portal to opener to mountain to machine, and finally puts an agent on the
 * arena's ground to prove that the navigation surface covers it.
 */
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "game/world/ArenaOpener.h"
#include "game/world/SellingPorta.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "tests/game/GameTest.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

// The first level's arena as a returning player finds it: its portal used in an earlier session.
class ShippedArenaTest : public GameTest
{
};

TEST_F(ShippedArenaTest, AnArenaOpenedEarlierIsBackInTheFirstLevelWithItsMachineMountainAndWalkableGround)
{
    Launch({false, ShippedContentFolder()});
    Prefs().SetInt("FarmMap", 1);
    // Written before the restart, so the level loads with the portal already used and no opening
    // is played.
    Prefs().SetInt("Used_Arena1", 1);
    Restart({false, ShippedContentFolder()});
    LoadLevel(1);
    World().RunFor(0.5);

    // Inactive objects are included because a used portal is hidden along with its opener.
    auto* portal = tl::FindObjectOfType<SellingPorta>(true);
    ASSERT_NE(portal, nullptr);
    EXPECT_TRUE(portal->IsPortalUsed());
    ASSERT_TRUE(portal->m_ArenaOpener);
    ArenaOpener& opener = *portal->m_ArenaOpener;
    EXPECT_FALSE(opener.GetGameObject().ActiveSelf());
    // Checked through the hierarchy, since an inactive parent would keep the mountain out of the
    // scene even with the creator's own flag set.
    ASSERT_TRUE(opener.m_MountainCreator && opener.m_MountainCreator->ActiveInHierarchy());
    auto* mountain = opener.m_MountainCreator->GetComponentInChildren<MountainBase>();
    ASSERT_NE(mountain, nullptr);
    EXPECT_GT(mountain->WoodRemaining(), 0);
    ASSERT_TRUE(mountain->m_ChopMachineController);
    EXPECT_TRUE(mountain->m_ChopMachineController->GetGameObject().ActiveInHierarchy()) << "its own machine";

    // The surface reaches the arena's ground, west of the farm.
    tl::GameObject& walker = World().Create("Walker");
    // Placed before the agent is added, so that the agent looks for the surface here and not at
    // the origin.
    walker.GetTransform().SetPosition(opener.m_AttachedMountainArena->GetTransform().GetPosition() +
                                      tl::Vector3(3.0f, 0.5f, -5.0f));
    tl::NavMeshAgent& agent = walker.AddComponent<tl::NavMeshAgent>();
    World().Step();
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

} // namespace
} // namespace tg::test
