/*
 * Tests the life of a navigation surface: building, removing, rebuilding tile by tile, failing
 * with a reason, and what each of these does to the agents standing on it. Scenes are laid out
 * from flat grounds and boxes, a surface turns them into data, and agents or nearest-point queries
 * then show what is walkable. Order matters throughout: geometry and settings have to be in place
 * before the build that should see them, and an agent takes a destination only while it is placed
 * on built data. With the default settings the walkable area ends 0.5 inside a ground's edge, and
 * many expected numbers follow from that.
 */
#include "tests/engine/nav/NavScene.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Two grounds with a 2-unit gap between them; the bridge that closes it starts hidden, as the
// ground of a map block that is not bought yet.
struct GapScene
{
    NavScene s;
    // Both pointers refer to objects that live in the scene's world, so they are valid only as
    // long as the GapScene itself.
    GameObject* bridge = nullptr;
    NavMeshSurface* surface = nullptr;
    GapScene()
    {
        s.Ground("near", -10, 0, -3, 3);
        s.Ground("far", 2, 12, -3, 3);
        // Covers x from -1 to 3, overlapping each ground by 1 unit, so that once active it leaves
        // no seam at x = 0 or x = 2.
        bridge = &s.Ground("bridge", -1, 3, -3, 3);
        // Must come before the surface is made below, or the first build would include the bridge
        // and there would be no gap.
        bridge->SetActive(false);
        surface = &s.Surface();
    }
};

TEST(NavMeshSurfaceRebuild, NewWalkableBlockMakesTheDestinationReachable)
{
    GapScene g;
    NavMeshAgent& agent = g.s.Agent("customer", {-8, 0, 0});
    const Vector3 goal(8, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));

    // Unreachable: a partial path to the near edge, where the agent stops and counts as arrived.
    ASSERT_GT(g.s.RunUntilArrived(agent), 0);
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::PARTIAL);
    EXPECT_FALSE(agent.HasPath());
    // The near ground ends at x = 0, and 0.5 of clearance puts the last reachable point at -0.5.
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, -0.5f, 0.05f);
    EXPECT_NEAR(agent.GetDestination().x, 8.0f, 0.01f) << "the destination itself is on the far ground";

    // The block is bought: the map clears the surface and builds it again.
    g.bridge->SetActive(true);
    // Removing the data takes the agent off the surface at once; the build that follows puts it
    // back without a frame having to run.
    g.surface->RemoveData();
    EXPECT_FALSE(agent.IsOnNavMesh());
    g.surface->BuildNavMesh();
    ASSERT_TRUE(g.surface->HasData());
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, -0.5f, 0.05f) << "placed where it stood";

    // The agent had arrived and dropped its path, so it needs the destination again. An agent
    // still walking does not, as a later test shows.
    ASSERT_TRUE(agent.SetDestination(goal));
    ASSERT_GT(g.s.RunUntilArrived(agent), 0);
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE);
    EXPECT_LT(NavScene::FlatDistance(agent.GetTransform().GetPosition(), goal), 0.05f);
}

TEST(NavMeshSurfaceRebuild, BuildsAgainOnlyTheTilesWhoseGeometryChanged)
{
    NavScene s;
    s.Ground("ground", 0, 64, 0, 16); // four 16-unit tiles, and the edges of their neighbours
    // The ground's edges lie exactly on tile borders, so neighbouring tiles can be part of the
    // build too; that is why the tile count is checked as at least 4.
    NavMeshSurface& surface = s.Surface();
    const NavBuildReport first = surface.GetLastBuild();
    ASSERT_TRUE(first.built);
    EXPECT_GE(first.tiles, 4);
    EXPECT_EQ(first.tilesBuilt, first.tiles);

    // Removing the data does not force the tiles to be worked out again: with the same geometry
    // the next build reuses them all, reports 0 built and ends with the same polygons.
    surface.RemoveData();
    surface.BuildNavMesh();
    EXPECT_EQ(surface.GetLastBuild().tilesBuilt, 0);
    EXPECT_EQ(surface.PolygonCount(), first.polygons);

    // A crate well inside the second tile, clearance and border included.
    GameObject& crate = s.Wall("crate", 20, 22, 6, 8);
    surface.BuildNavMesh();
    EXPECT_EQ(surface.GetLastBuild().tilesBuilt, 1);
    Vector3 hit;
    ASSERT_TRUE(s.w->GetSystem<NavigationBackend>()->SamplePosition({21, 0, 7}, 5.0f, hit));
    // From the crate's centre the nearest free point is 1 unit of half width plus 0.5 of clearance
    // away, so 1.5; the limit of 1.4 leaves a little tolerance.
    EXPECT_GT(NavScene::FlatDistance(hit, {21, 0, 7}), 1.4f) << "the crate is in the data";

    Destroy(crate);
    // A frame runs so that the destruction takes effect before geometry is collected. The one
    // changed tile is then rebuilt, and the polygon count returns to that of the first build.
    s.w.Step();
    surface.BuildNavMesh();
    EXPECT_EQ(surface.GetLastBuild().tilesBuilt, 1);
    EXPECT_EQ(surface.PolygonCount(), first.polygons);

    // The getter's result is copied, changed and handed back through the setter. Geometry stays as
    // it was, but tiles made for another radius cannot be reused.
    NavBuildSettings settings = surface.GetBuildSettings();
    settings.agentRadius = 0.75f;
    surface.SetBuildSettings(settings);
    surface.BuildNavMesh();
    EXPECT_EQ(surface.GetLastBuild().tilesBuilt, surface.GetLastBuild().tiles) << "new settings: every tile";
}

TEST(NavMeshSurfaceRebuild, AgentWalkingDuringTheRebuildGoesOnToTheDestination)
{
    GapScene g;
    NavMeshAgent& agent = g.s.Agent("customer", {-8, 0, 0});
    const Vector3 goal(8, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    g.s.w.RunFor(1.0);
    // Position and speed are taken before the rebuild. No frame runs between here and the checks
    // after it, so any difference would come from the rebuild itself.
    const float before = agent.GetTransform().GetPosition().x;
    const float speed = agent.GetVelocity().Magnitude();
    ASSERT_GT(before, -7.0f);
    ASSERT_TRUE(agent.HasPath());

    g.bridge->SetActive(true);
    g.surface->RemoveData();
    g.surface->BuildNavMesh();
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, before, 0.01f);
    EXPECT_NEAR(agent.GetVelocity().Magnitude(), speed, 0.01f) << "keeps its pace";

    // No second SetDestination: the agent was on a partial path to the near edge, and after the
    // rebuild it has to find the way over the bridge from the destination it kept.
    ASSERT_GT(g.s.RunUntilArrived(agent), 0);
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE);
    EXPECT_LT(NavScene::FlatDistance(agent.GetTransform().GetPosition(), goal), 0.05f);
}

TEST(NavMeshSurfaceRebuild, AgentEnabledBeforeTheFirstBuildIsPlacedByIt)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    // Starts 0.3 above the ground, so the later check on y can tell being placed from merely being
    // left alone.
    NavMeshAgent& agent = s.Agent("early", {1, 0.3f, 1});
    EXPECT_FALSE(agent.IsOnNavMesh());
    // Without data both calls are refused by returning false, and the agent's position stays
    // untouched.
    EXPECT_FALSE(agent.SetDestination({3, 0, 3}));
    EXPECT_FALSE(agent.Move({1, 0, 0}));
    EXPECT_EQ(agent.GetTransform().GetPosition().x, 1.0f);

    // Added directly and with build on start left at its default, so no data exists until the
    // first step.
    NavMeshSurface& surface = s.w.Add<NavMeshSurface>("surface"); // builds before the first frame
    EXPECT_FALSE(surface.HasData());
    s.w.Step();
    ASSERT_TRUE(surface.HasData());
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(agent.GetTransform().GetPosition().y, 0.0f, 0.01f) << "snapped down onto the ground";
    EXPECT_TRUE(agent.SetDestination({3, 0, 3}));
}

TEST(NavMeshSurface, DisabledSurfaceHasNoDataAndBuildsAgainWhenEnabled)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    NavMeshSurface& surface = s.Surface();
    NavMeshAgent& agent = s.Agent("agent", {-4, 0, 0});
    ASSERT_TRUE(agent.SetDestination({4, 0, 0}));
    s.w.RunFor(0.5);

    // Disabling drops the data and unplaces the agent, but the agent's destination survives; the
    // walk resumes below without another SetDestination.
    surface.SetEnabled(false);
    EXPECT_FALSE(surface.HasData());
    EXPECT_FALSE(agent.IsOnNavMesh());
    const Vector3 held = agent.GetTransform().GetPosition();
    s.w.RunFor(0.5);
    EXPECT_EQ(agent.GetTransform().GetPosition().x, held.x) << "nothing moves it off the surface";

    // Enabling builds at once, which is why data is expected before any frame has run.
    surface.SetEnabled(true);
    EXPECT_TRUE(surface.HasData());
    ASSERT_GT(s.RunUntilArrived(agent), 0) << "it kept its destination";
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 4.0f, 0.05f);
}

// Each block has a world of its own, so a message logged in one cannot satisfy a check in another.
TEST(NavMeshSurface, BuildFailuresLeaveNoDataAndSayWhy)
{
    {
        NavScene s;
        NavMeshSurface& surface = s.Surface();
        EXPECT_FALSE(surface.HasData());
        EXPECT_EQ(surface.GetLastBuild().error, "no build geometry");
        EXPECT_TRUE(s.w.LogContains("NavMeshSurface 'surface': no navigation data: no build geometry"));
    }
    {
        // Only an obstacle: geometry, but nothing to walk on.
        NavScene s;
        s.Wall("rock", -1, 1, -1, 1);
        NavMeshSurface& surface = s.Surface();
        EXPECT_FALSE(surface.HasData());
        EXPECT_EQ(surface.GetLastBuild().error, "nothing walkable");
    }
    {
        // Ground too small for the agent once its clearance is taken off.
        NavScene s;
        // Clearance takes 0.5 from each side, 1.0 in all, which is more than the 0.8 the ledge
        // measures, so nothing walkable remains.
        s.Ground("ledge", 0, 0.8f, 0, 0.8f);
        EXPECT_FALSE(s.Surface().HasData());
    }
    {
        // With no backend, surface and agent each log a message naming their object, and the calls
        // fail by result rather than by stopping the program.
        TestWorld w; // no backend installed
        NavMeshSurface& surface = w.Add<NavMeshSurface>("surface");
        surface.BuildNavMesh();
        EXPECT_FALSE(surface.HasData());
        EXPECT_TRUE(
            w.LogContains("NavMeshSurface 'surface': cannot build: no navigation backend is installed"));
        NavMeshAgent& agent = w.Create("agent").AddComponent<NavMeshAgent>();
        EXPECT_TRUE(w.LogContains("NavMeshAgent on 'agent': no navigation backend is installed"));
        EXPECT_FALSE(agent.SetDestination({1, 0, 0}));
        // No check follows; the frames only have to run with a surface and an agent that have no
        // backend behind them.
        w.RunFrames(2);
    }
}

TEST(NavMeshSurface, SettingsOutsideTheirLimitsAreRefused)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    NavMeshSurface& surface = s.w.Add<NavMeshSurface>("surface");
    NavBuildSettings settings;
    settings.cellSize = 0.0f;
    // Refused settings are not applied even in part: the surface logs the reason and keeps what it
    // had, here the defaults.
    surface.SetBuildSettings(settings);
    EXPECT_TRUE(s.w.LogContains("NavMeshSurface 'surface': settings refused: cell size is 0, must be > 0"));
    EXPECT_EQ(surface.GetBuildSettings().cellSize, NavBuildSettings{}.cellSize);
    // Back to the defaults first, so that the slope is the only value out of range and the message
    // is about it.
    settings = {};
    settings.agentSlope = 95.0f;
    EXPECT_EQ(settings.Check(), "agent slope is 95, must be 0..90 degrees");
}

TEST(NavMeshSurface, AgentClearanceFollowsTheRadiusSetting)
{
    struct Case
    {
        float radius;
        // Equals 5 minus the radius, for example 5 - 0.25 = 4.75.
        float edge; // how close to the ground's edge at x = 5 an agent can get
    };
    for (Case c : {Case{0.25f, 4.75f}, Case{0.5f, 4.5f}, Case{1.0f, 4.0f}})
    {
        NavScene s;
        s.Ground("ground", -5, 5, -5, 5);
        NavMeshSurface& surface = s.w.Add<NavMeshSurface>("surface");
        NavBuildSettings settings;
        settings.agentRadius = c.radius;
        surface.SetBuildSettings(settings);
        surface.BuildNavMesh();
        Vector3 hit;
        // The query starts outside the ground at x = 9, so the hit is the edge of the walkable
        // area. At radius 1 that edge is 9 - 4 = 5 units away, the full search distance; a case
        // with a larger radius needs a longer one.
        ASSERT_TRUE(s.w->GetSystem<NavigationBackend>()->SamplePosition({9, 0, 0}, 5.0f, hit));
        EXPECT_NEAR(hit.x, c.edge, 0.01f) << "radius " << c.radius;
    }
}

TEST(NavMeshSurface, TurnedObstacleBlocksItsOwnFootprintOnly)
{
    // A 2 × 2 crate turned 45 degrees: a diamond reaching 1.41 along the axes.
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    // Turned before the surface is built, since the build takes the obstacle as it stands at that
    // moment.
    s.Wall("crate", -1, 1, -1, 1).GetTransform().SetEulerAngles({0, 45, 0});
    s.Surface();
    NavigationBackend& backend = *s.w->GetSystem<NavigationBackend>();
    struct Case
    {
        Vector3 point;
        bool walkable;
    };
    // (1.3, 1.3) lies in the unturned crate's square but 0.84 from the diamond; (0, 1.7) lies
    // outside that square but within the agent radius of the diamond's tip.
    for (Case c : {Case{{1.3f, 0, 1.3f}, true}, Case{{-1.3f, 0, -1.3f}, true}, Case{{0, 0, 1.7f}, false},
                   Case{{-1.7f, 0, 0}, false}, Case{{0.5f, 0, 0.5f}, false}})
    {
        Vector3 hit;
        // Blocked points must give a hit as well, only elsewhere; the distance on the next line
        // tells the two apart.
        ASSERT_TRUE(backend.SamplePosition(c.point, 3.0f, hit));
        EXPECT_EQ(NavScene::FlatDistance(hit, c.point) < 0.01f, c.walkable) << c.point.x << ", " << c.point.z;
    }
}

TEST(NavMeshSurface, ClimbAndSlopeSettingsDecideWhatIsWalkable)
{
    struct Case
    {
        const char* what;
        // Above 0 it selects the step, and the ramp angle is then ignored; at 0 the ramp is built.
        float stepHeight;  // a step up from the ground, or
        float rampDegrees; // a ramp up to a plateau
        float climb;
        float slope;
        bool reachable;
    };
    for (Case c : {Case{"step under the climb", 0.3f, 0.0f, 0.4f, 45.0f, true},
                   Case{"step over the climb", 0.3f, 0.0f, 0.2f, 45.0f, false},
                   Case{"ramp under the slope", 0.0f, 30.0f, 0.4f, 45.0f, true},
                   Case{"ramp over the slope", 0.0f, 30.0f, 0.4f, 25.0f, false}})
    {
        NavScene s;
        s.Ground("ground", -6, 0, -2, 2);
        if (c.stepHeight > 0.0f)
        {
            // Centred at half its height, the step has its bottom at y = 0 and its top at
            // stepHeight. It starts at x = 0, where the ground ends.
            s.Box("step", {3, c.stepHeight * 0.5f, 0}, {6, c.stepHeight, 4});
        }
        else
        {
            const float radians = c.rampDegrees * 3.14159265f / 180.0f;
            const float length = 3.0f;
            // For 30 degrees the rise is 3 * tan(30) = 1.73, and the box is 3 / cos(30) = 3.46
            // long so that it still spans 3 units in x once tilted.
            const float rise = length * std::tan(radians);
            // Lowered by half its 0.1 thickness, so that the top face, not the middle of the box,
            // runs from about y = 0 at x = 0 to the plateau's height at x = 3.
            GameObject& ramp =
                s.Box("ramp", {length * 0.5f, rise * 0.5f - 0.05f, 0}, {length / std::cos(radians), 0.1f, 4});
            ramp.GetTransform().SetEulerAngles({0, 0, c.rampDegrees});
            // Spans x from 3 to 7 with its top exactly at the rise, level with the upper end of
            // the ramp.
            s.Box("plateau", {length + 2.0f, rise - 0.5f, 0}, {4, 1, 4});
        }
        NavMeshSurface& surface = s.w.Add<NavMeshSurface>("surface");
        NavBuildSettings settings;
        settings.agentClimb = c.climb;
        settings.agentSlope = c.slope;
        surface.SetBuildSettings(settings);
        surface.BuildNavMesh();
        NavMeshAgent& agent = s.Agent("agent", {-4, 0, 0});
        // The goal hangs well above the scene, so its nearest surface is the step or plateau
        // beneath it. It is accepted even where the agent cannot get up there, and the path is
        // then not COMPLETE.
        ASSERT_TRUE(agent.SetDestination({5, 10, 0})) << c.what;
        ASSERT_GT(s.RunUntilArrived(agent), 0) << c.what;
        EXPECT_EQ(agent.GetPathStatus() == NavPathStatus::COMPLETE, c.reachable) << c.what;
        // The lower ground ends at x = 0, so passing x = 1 means the agent really climbed.
        EXPECT_EQ(agent.GetTransform().GetPosition().x > 1.0f, c.reachable) << c.what;
    }
}

TEST(NavMeshSurface, EachSurfaceCollectsItsOwnChildrenAndKeepsItsOwnAgents)
{
    NavScene s;
    GameObject& farm = s.w.Create("farm");
    GameObject& arena = s.w.Create("arena");
    s.Ground("farm ground", -10, -2, -4, 4).GetTransform().SetParent(&farm.GetTransform());
    s.Ground("arena ground", 2, 10, -4, 4).GetTransform().SetParent(&arena.GetTransform());
    NavMeshSurface* surfaces[2];
    for (int i = 0; i < 2; ++i)
    {
        GameObject& owner = i == 0 ? farm : arena;
        surfaces[i] = &owner.AddComponent<NavMeshSurface>();
        // Limits the surface to objects below its own in the hierarchy; each build therefore
        // reports 1 source although the world holds two grounds.
        surfaces[i]->SetCollectObjects(NavCollectObjects::CHILDREN);
        surfaces[i]->SetBuildOnStart(false);
        surfaces[i]->BuildNavMesh();
        ASSERT_EQ(surfaces[i]->GetLastBuild().sources, 1);
        ASSERT_TRUE(surfaces[i]->HasData());
    }
    NavMeshAgent& farmer = s.Agent("farmer", {-6, 0, 0});
    NavMeshAgent& fighter = s.Agent("fighter", {6, 0, 0});
    ASSERT_TRUE(farmer.SetDestination({-6, 0, 3}));
    ASSERT_TRUE(fighter.SetDestination({6, 0, 3}));

    surfaces[1]->RemoveData();
    EXPECT_FALSE(fighter.IsOnNavMesh());
    EXPECT_TRUE(farmer.IsOnNavMesh());
    ASSERT_GT(s.RunUntilArrived(farmer), 0);
    EXPECT_NEAR(farmer.GetTransform().GetPosition().z, 3.0f, 0.05f);
    // The data went before any frame ran, so the fighter never took a step and its position can be
    // compared exactly.
    EXPECT_EQ(fighter.GetTransform().GetPosition().z, 0.0f);

    // A destination on the other surface is out of reach: the nearest point of the agent's own.
    ASSERT_TRUE(farmer.SetDestination({6, 0, 0}));
    // The farm ground ends at x = -2; less 0.5 of clearance that gives -2.5.
    EXPECT_NEAR(farmer.GetDestination().x, -2.5f, 0.01f);
}

TEST(NavMeshSurface, DestroyingSurfacesAndAgentsMidWalkIsSafe)
{
    NavScene s;
    s.Ground("ground", -10, 10, -10, 10);
    NavMeshSurface& surface = s.Surface();
    NavMeshAgent& leaving = s.Agent("leaving", {-8, 0, 0});
    NavMeshAgent& staying = s.Agent("staying", {8, 0, 0});
    ASSERT_TRUE(leaving.SetDestination({8, 0, 0}));
    ASSERT_TRUE(staying.SetDestination({-8, 0, 0}));
    s.w.RunFor(0.5);
    // Both agents are in mid walk along the same line; the one left must keep its pace after the
    // other is gone.
    Destroy(leaving.GetGameObject());
    s.w.RunFor(0.5);
    EXPECT_GT(staying.GetVelocity().Magnitude(), 1.0f);

    // A customer made from the same slot walks on its own.
    NavMeshAgent& next = s.Agent("next", {0, 0, -8});
    ASSERT_TRUE(next.SetDestination({0, 0, 8}));
    s.w.RunFor(0.5);
    // Starting from z = -8, it must cover more than half a unit in half a second, so a leftover
    // state that kept it standing would show.
    EXPECT_GT(next.GetTransform().GetPosition().z, -7.5f);

    Destroy(surface.GetGameObject());
    s.w.Step();
    EXPECT_FALSE(staying.IsOnNavMesh());
    EXPECT_FALSE(next.IsOnNavMesh());
    // Both agents still had somewhere to go when the surface went; these frames run them without
    // any data under them.
    s.w.RunFor(0.5);
}

} // namespace
} // namespace tl::test
