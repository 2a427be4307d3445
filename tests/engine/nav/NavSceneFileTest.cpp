/*
 * Loads a small level from scene text into a Detour-backed world and checks that the designer's
 * values reach the surface, the boxes and the agent. The text is parsed into live objects, one
 * step lets the surface build itself, and the getters are compared with the text. The agent then
 * walks twice, so values such as the stopping distance are also proved by where it stops. The
 * second walk needs the mesh to be rebuilt first, because its target lies on ground that was
 * inactive during the first build.
 */
#include "platform/data/ContentLibrary.h"
#include "tests/engine/nav/NavScene.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// A level as designers write it: ground blocks (one not bought yet), a stall, the surface with its
// agent settings and a customer with its own.
constexpr const char* kLevel = R"({
  "objects": [
    {"id": "map", "name": "Map", "components": [
      {"type": "NavMeshSurface", "fields": {"m_AgentRadius": 0.25, "m_AgentClimb": 0.3, "m_AgentSlope": 30,
                                            "m_CellSize": 0.125, "m_TileSize": 8, "m_Partition": "MONOTONE",
                                            "m_CollectObjects": "CHILDREN", "m_LayerMask": -1025}}],
     "children": [
      {"id": "farm", "name": "Farm", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "NavMeshBox", "fields": {"m_Size": [10, 1, 10]}}]},
      {"id": "shop", "name": "Shop", "active": false, "transform": {"position": [10, -0.5, 0]},
       "components": [{"type": "NavMeshBox", "fields": {"m_Size": [10, 1, 10]}}]},
      {"id": "stall", "name": "Stall", "transform": {"position": [0, 1, 0], "rotation": [0, 45, 0]},
       "components": [{"type": "NavMeshBox", "fields": {"m_Centre": [0, 0, 0], "m_Size": [2, 2, 2],
                                                        "m_Area": "NOT_WALKABLE"}}]}]},
    {"id": "customer", "name": "Customer", "transform": {"position": [-4, 0, -4]}, "components": [
      {"type": "NavMeshAgent", "fields": {"m_Speed": 5, "m_AngularSpeed": 360, "m_Acceleration": 20,
                                          "m_StoppingDistance": 0.5, "m_AutoBraking": false,
                                          "m_Radius": 0.25, "m_Height": 1.5, "m_UpdateRotation": false}}]}
  ]
})";

TEST(NavSceneFile, SurfaceBoxesAndAgentsLoadWithTheirDesignerValues)
{
    // Declared before the scene, so the folder is destroyed after the world whose content library
    // was given its path.
    ScratchFolder folder;
    // The build file can list no scenes because the level is passed in as text below.
    WriteFileBytes(folder / "build.json", R"({"scenes": []})");
    NavScene s;
    DataErrors errors;
    ContentLibrary& content = ContentLibrary::Install(s.w.Get(), folder.Path(), errors);
    SceneLoadResult loaded = content.LoadSceneText(kLevel, "scenes/Level.json");
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors);
    // The test never asks for this first build: by the end of this step the surface must have
    // built itself, unlike NavScene::Surface, which turns building on start off.
    s.w.Step();

    auto& surface = *s.w->Find("Map")->GetComponent<NavMeshSurface>();
    const NavBuildSettings settings = surface.GetBuildSettings();
    EXPECT_EQ(settings.agentRadius, 0.25f);
    EXPECT_EQ(settings.agentClimb, 0.3f);
    EXPECT_EQ(settings.agentSlope, 30.0f);
    EXPECT_EQ(settings.cellSize, 0.125f);
    EXPECT_EQ(settings.tileSize, 8.0f);
    EXPECT_EQ(settings.partition, NavPartition::MONOTONE);
    EXPECT_EQ(surface.GetCollectObjects(), NavCollectObjects::CHILDREN);
    // The file holds the mask as a signed number: -1025 is ~1024, and 1024 is 1 << 10, so it is
    // each layer but 10.
    EXPECT_EQ(surface.GetLayerMask(), ~LayerMask::Of({10}));
    ASSERT_TRUE(surface.HasData()) << "built before the first frame";
    // The farm and the stall are the two sources; the shop's box sits on an inactive object.
    EXPECT_EQ(surface.GetLastBuild().sources, 2) << "the shop is not bought";

    auto& agent = *s.w->Find("Customer")->GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent.GetSpeed(), 5.0f);
    EXPECT_EQ(agent.GetAngularSpeed(), 360.0f);
    EXPECT_EQ(agent.GetAcceleration(), 20.0f);
    EXPECT_FALSE(agent.GetAutoBraking());
    EXPECT_EQ(agent.GetRadius(), 0.25f);
    EXPECT_EQ(agent.GetHeight(), 1.5f);
    EXPECT_FALSE(agent.GetUpdateRotation());
    // The farm's top is at y = -0.5 + 0.5 = 0 and it reaches from -5 to 5, so the customer at (-4,
    // 0, -4) stands 1 unit inside its edges, well beyond the agent radius of 0.25.
    ASSERT_TRUE(agent.IsOnNavMesh());

    // Across the stall's corner (it is turned 45 degrees) to the far side of the farm.
    ASSERT_TRUE(agent.SetDestination({4, 0, 4}));
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    // No getter is read for the stopping distance, so this is its check: the agent halts 0.5 short
    // of the target.
    EXPECT_NEAR(agent.GetRemainingDistance(), 0.5f, 0.01f);

    // The shop is bought: the map shows its ground and builds again.
    s.w->Find("Map")->GetTransform().Find("Shop")->GetGameObject().SetActive(true);
    // The old mesh has no ground under the shop, so it is dropped and built anew before the agent
    // gets its next target. The agent itself is kept and must carry on from where it stands on the
    // new mesh.
    surface.RemoveData();
    surface.BuildNavMesh();
    ASSERT_TRUE(agent.SetDestination({12, 0, 0}));
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    // A walk to an unreachable target can also end, at the nearest reachable point, so arriving
    // alone would not prove that the farm (x up to 5) and the shop (x from 5 to 15) are joined.
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE);
    // 12 less the stopping distance of 0.5. The agent comes in at a slant from near (4, 0, 4), so
    // x ends slightly above 11.5, within the tolerance.
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 11.5f, 0.05f);
}

} // namespace
} // namespace tl::test
