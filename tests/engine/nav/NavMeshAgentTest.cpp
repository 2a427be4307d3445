/*
 * Drives navigation agents through small scenes and checks how they walk, stop, turn, avoid each
 * other and cope with losing the surface. A test lays out ground and obstacles, builds the
 * surface, adds agents, then steps the world and reads the agents' state. The order matters: the
 * surface takes in what stands there when it is built, and a new destination is worked on in the
 * steps that follow the request. Steps are 1/60 s, so frame limits are time limits: 1200 frames
 * are 20 s.
 */
#include "tests/engine/nav/NavScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tl::test
{
namespace
{

// One placement of the wall. The final box comes from size, scale and rotation together, with the
// angles in degrees.
struct WallCase
{
    const char* name;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    Vector3 size;
};

// The same wall, x in [-6, 6] and z in [-0.5, 0.5], placed three ways: the builder must apply the
// object's rotation and scale to the box.
class AgentAroundObstacle : public ::testing::TestWithParam<WallCase>
{
};

TEST_P(AgentAroundObstacle, ReachesDestinationWithoutCrossingTheWall)
{
    const WallCase& c = GetParam();
    NavScene s;
    s.Ground("ground", -10, 10, -10, 10);
    // The wall is turned and scaled before the surface is built below. Changed after the build, it
    // would leave the walkable area cut out for the wrong box.
    GameObject& wall = s.Box("wall", c.position, c.size, NavArea::NOT_WALKABLE);
    wall.GetTransform().SetEulerAngles(c.euler);
    wall.GetTransform().SetLocalScale(c.scale);
    NavMeshSurface& surface = s.Surface();
    ASSERT_TRUE(surface.HasData()) << surface.GetLastBuild().error;

    NavMeshAgent& agent = s.Agent("agent", {0, 0, -5});
    const Vector3 goal(0, 0, 5);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.IsPathPending());

    float widest = 0.0f;
    float fastest = 0.0f;
    int frames = 0;
    while (!agent.HasArrived() && frames < 1200)
    {
        s.w.Step();
        ++frames;
        const Vector3 p = agent.GetTransform().GetPosition();
        // The agent's circle keeps clear of the wall (less some centimetres of polygon simplification).
        const float dx = std::max(std::abs(p.x) - 6.0f, 0.0f);
        // Distance from the agent's centre to the wall's rectangle, where a side within the wall's
        // span counts as 0. At (3, 2) dx is 0 and dz is 1.5, so the distance is 1.5; at (7, 2) it
        // is sqrt(1 + 2.25) ≈ 1.8.
        const float dz = std::max(std::abs(p.z) - 0.5f, 0.0f);
        EXPECT_GE(std::sqrt(dx * dx + dz * dz), agent.GetRadius() - 0.1f)
            << "frame " << frames << " at " << p.x << ", " << p.z;
        widest = std::max(widest, std::abs(p.x));
        fastest = std::max(fastest, agent.GetVelocity().Magnitude());
    }
    ASSERT_LT(frames, 1200) << "never arrived";
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE);
    // The wall ends at |x| = 6, so a path that never got beyond that must have gone through it.
    EXPECT_GT(widest, 6.0f) << "went around the end of the wall";
    EXPECT_LT(NavScene::FlatDistance(agent.GetTransform().GetPosition(), goal), 0.05f);
    EXPECT_NEAR(agent.GetTransform().GetPosition().y, 0.0f, 0.01f);
    EXPECT_LE(fastest, agent.GetSpeed() * 1.01f);
    EXPECT_GT(fastest, agent.GetSpeed() * 0.9f);
    // Around the wall is about 2 × sqrt(6.5² + 5²) ≈ 16.4 units: at 3.5 units/s, well under 10 s.
    EXPECT_LT(frames, 600);
}

// All three give 12 along x and 1 along z: directly, by a quarter turn that swaps a size of 1 by
// 12, and by scaling a unit box by 12. A builder that ignored rotation or scale would leave a
// different wall and fail the distance check.
INSTANTIATE_TEST_SUITE_P(
    Placements, AgentAroundObstacle,
    ::testing::Values(WallCase{"AxisAligned", {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {12, 2, 1}},
                      WallCase{"TurnedQuarter", {0, 1, 0}, {0, 90, 0}, {1, 1, 1}, {1, 2, 12}},
                      WallCase{"ScaledUnitBox", {0, 1, 0}, {0, 0, 0}, {12, 2, 1}, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<WallCase>& param) { return std::string(param.param.name); });

/// Walks the way its object faces, as the player's movement does: an offset every frame.
class Walker : public Behaviour
{
public:
    // Not owned, and must be set before the first step, because OnUpdate uses it without a check.
    NavMeshAgent* agent = nullptr;
    Vector3 direction;
    float speed = 6.0f;
    void OnUpdate() override
    {
        // The direction must have length 1 for the speed to hold. At 6 units/s and 60 steps a
        // second each offset is 0.1 long.
        agent->Move(direction * speed * GetGameObject().GetWorld().GetClock().DeltaTime());
    }
};

TEST(AgentMove, SlidesAlongTheEdgeInsteadOfLeavingTheSurface)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    s.Surface();
    NavMeshAgent& agent = s.Agent("player", {3, 0, -3});
    // With the agent's own turning off, a change of facing could come only from Move, which the
    // last check rules out.
    agent.SetUpdateRotation(false);
    const Quaternion facing = agent.GetTransform().GetRotation();
    Walker& walker = agent.GetGameObject().AddComponent<Walker>();
    walker.agent = &agent;
    walker.direction = Vector3(1, 0, 1).Normalized();

    // 0.5 s at 6 units/s along the diagonal: x would reach 5.1, far over the edge at 5 - 0.5.
    s.w.RunFor(0.5);
    Vector3 p = agent.GetTransform().GetPosition();
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(p.x, 4.5f, 0.01f);
    // Along the edge it keeps the part of each step that does not leave: z = -3 + 3 / sqrt(2).
    EXPECT_NEAR(p.z, -3.0f + 3.0f / std::sqrt(2.0f), 0.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.01f);

    // Into the corner: it stops there and stays on the surface.
    s.w.RunFor(2.0);
    // Two seconds are enough to reach the corner: about 5.4 units are left along z, and the z part
    // of the speed is 6 / sqrt(2) ≈ 4.24 units/s, which takes about 1.3 s.
    p = agent.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 4.5f, 0.01f);
    EXPECT_NEAR(p.z, 4.5f, 0.01f);
    EXPECT_TRUE(Quaternion::Angle(agent.GetTransform().GetRotation(), facing) < 0.01f) << "Move never turns";
}

TEST(AgentMove, IgnoresTheHeightOfTheOffsetAndFollowsTheGround)
{
    NavScene s;
    s.Ground("low", -5, 0, -2, 2);
    s.Box("step", {2.5f, 0.1f, 0}, {5, 0.2f, 4}); // 0.2 high: within the climb of 0.4
    s.Surface();
    NavMeshAgent& agent = s.Agent("player", {-3, 0, 0});
    // No world step runs between the moves, so each must take effect at once. Thirty offsets of
    // 0.2 lead from x = -3 to 3, while their heights would add up to 30 if they counted. The agent
    // must end at 0.2, the top of the step.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(agent.Move({0.2f, 1.0f, 0}));
    const Vector3 p = agent.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 3.0f, 0.05f);
    EXPECT_NEAR(p.y, 0.2f, 0.05f);
}

// Steps that stay over one polygon take the height from it without searching the surface again: on
// flat ground and up a ramp alike, the agent stands on the surface at every frame.
TEST(AgentWalk, FollowsTheGroundUpARampAtEveryFrame)
{
    NavScene s;
    s.Ground("ground", -10, 0, -3, 3);
    // Tilted by 8 degrees, the top of the ramp begins near x = 0 at a height of about 0.19, low
    // enough to step onto, and rises to about 1.17 at x = 7, which is why the destination below is
    // given a height of 1.2.
    GameObject& ramp = s.Box("ramp", {4, 0.55f, 0}, {8, 0.4f, 6});
    ramp.GetTransform().SetEulerAngles({0, 0, 8});
    s.Surface();
    const NavigationBackend& backend = *s.w->GetSystem<NavigationBackend>();
    NavMeshAgent& agent = s.Agent("walker", {-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({7, 1.2f, 0}));
    float highest = 0.0f;
    int frames = 0;
    for (; frames < 600 && !agent.HasArrived(); ++frames)
    {
        s.w.Step();
        const Vector3 p = agent.GetTransform().GetPosition();
        Vector3 ground;
        // The height is compared with the navigation surface at the agent's own place, in every
        // frame, so a height that lags behind on the way up is caught even if the agent ends up
        // right.
        ASSERT_TRUE(backend.SamplePosition(p, 0.5f, ground)) << "frame " << frames;
        ASSERT_NEAR(p.y, ground.y, 0.05f) << "frame " << frames << " at x " << p.x;
        highest = std::max(highest, p.y);
    }
    ASSERT_LT(frames, 600) << "never arrived";
    EXPECT_GT(highest, 1.0f) << "walked up the ramp";
}

TEST(AgentEnabled, DisabledLeavesTheSurfaceAndEnabledSnapsToTheNearestPoint)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    s.Surface();
    NavMeshAgent& agent = s.Agent("player", {0, 0, 0});
    ASSERT_TRUE(agent.SetDestination({4, 0, 4}));
    s.w.RunFor(0.5);
    // The agent must really be walking here, or the zero velocity and missing path after disabling
    // would prove nothing.
    ASSERT_GT(agent.GetVelocity().Magnitude(), 1.0f);

    // Riding a machine: the game owns the Transform, nothing pulls it back onto the surface.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.GetVelocity().SqrMagnitude(), 0.0f);
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent.Move({1, 0, 0}));
    agent.GetTransform().SetPosition({6.5f, 1.0f, -1.0f});
    s.w.RunFor(0.5);
    // Exact equality is meant: a disabled agent must not write to the Transform at all, not even a
    // tiny correction.
    EXPECT_EQ(agent.GetTransform().GetPosition(), Vector3(6.5f, 1.0f, -1.0f));

    // Getting off: back on the nearest surface point, with no destination left over.
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    const Vector3 p = agent.GetTransform().GetPosition();
    // The nearest point to (6.5, 1, -1) lies on the walkable edge, 5 - 0.5 = 4.5, with z
    // unchanged. No step has run since enabling, so the snap happens inside SetEnabled.
    EXPECT_NEAR(p.x, 4.5f, 0.01f);
    EXPECT_NEAR(p.y, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, -1.0f, 0.01f);
    EXPECT_FALSE(agent.HasPath());
    s.w.RunFor(0.5);
    EXPECT_EQ(agent.GetTransform().GetPosition(), p) << "stands still";
    ASSERT_TRUE(agent.SetDestination({-4, 0, -1}));
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, -4.0f, 0.05f);
}

TEST(AgentEnabled, FarFromEverySurfaceStaysOffItWithAWarning)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    s.Surface();
    // The walkable edge is at x = 4.5, so this agent starts 25.5 units away, far beyond the 2
    // units that the test above bridges.
    NavMeshAgent& agent = s.Agent("lost", {30, 0, 0});
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_TRUE(s.w.LogContains("NavMeshAgent on 'lost' is not close enough to a navigation surface",
                                LogLevel::Warning));
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent.Warp({30, 0, 1}));
    // Off the surface the remaining distance reads 0, just as it does at a goal, so it must not be
    // taken alone as a sign of arrival.
    EXPECT_EQ(agent.GetRemainingDistance(), 0.0f);
    s.w.RunFor(0.5);
    EXPECT_EQ(agent.GetTransform().GetPosition(), Vector3(30, 0, 0));

    // Put back near the ground by the game: placed at the next step.
    agent.GetTransform().SetPosition({5.5f, 0, 0});
    s.w.Step();
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 4.5f, 0.01f);
}

// Start and goal of two agents that walk at the same time. Equal start and goal make an agent that
// should hold its place.
struct Crossing
{
    const char* name;
    Vector3 fromA, toA, fromB, toB;
};

class AgentsCrossing : public ::testing::TestWithParam<Crossing>
{
};

TEST_P(AgentsCrossing, PassWithoutOverlapping)
{
    const Crossing& c = GetParam();
    NavScene s;
    s.Ground("ground", -10, 10, -10, 10);
    s.Surface();
    NavMeshAgent& a = s.Agent("a", c.fromA);
    NavMeshAgent& b = s.Agent("b", c.fromB);
    ASSERT_TRUE(a.SetDestination(c.toA));
    ASSERT_TRUE(b.SetDestination(c.toB));
    // Circles touch when the centres are as far apart as both radii together: 0.5 + 0.5 = 1. The
    // check below allows 5 percent less, so 0.95.
    const float touching = a.GetRadius() + b.GetRadius();
    float closest = 1e9f;
    int frames = 0;
    for (; frames < 1200 && (!a.HasArrived() || !b.HasArrived()); ++frames)
    {
        s.w.Step();
        closest = std::min(
            closest, NavScene::FlatDistance(a.GetTransform().GetPosition(), b.GetTransform().GetPosition()));
    }
    ASSERT_LT(frames, 1200) << "never both arrived";
    EXPECT_GE(closest, touching * 0.95f);
    EXPECT_LT(NavScene::FlatDistance(a.GetTransform().GetPosition(), c.toA), 0.05f);
    EXPECT_LT(NavScene::FlatDistance(b.GetTransform().GetPosition(), c.toB), 0.05f);
}

// Head on, both walk the very same line and nothing in the layout favours a side; the offset of
// 0.1 breaks that tie. At right angles both start 6 units from the origin at equal speed and would
// meet there without avoidance. In the last case b is sent to where it stands and must be there at
// the end, although a has to get past it.
INSTANTIATE_TEST_SUITE_P(
    Paths, AgentsCrossing,
    ::testing::Values(Crossing{"HeadOn", {-6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {-6, 0, 0}},
                      Crossing{"HeadOnSlightlyOffset", {-6, 0, 0.1f}, {6, 0, 0.1f}, {6, 0, 0}, {-6, 0, 0}},
                      Crossing{"AtRightAngles", {-6, 0, 0}, {6, 0, 0}, {0, 0, -6}, {0, 0, 6}},
                      Crossing{"PastOneStanding", {-6, 0, 0}, {6, 0, 0}, {0, 0, 0}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<Crossing>& param) { return std::string(param.param.name); });

// With autoBraking the agent slows down before it stops; without it, it keeps its speed right up
// to the stopping distance.
struct Arrival
{
    const char* name;
    float stoppingDistance;
    bool autoBraking;
};

class AgentArrival : public ::testing::TestWithParam<Arrival>
{
};

// The game decides arrival from the pending flag, the remaining distance against the stopping
// distance, the path and the velocity; the agent must stand still within its stopping distance by then.
TEST_P(AgentArrival, ReadThroughRemainingAndStoppingDistance)
{
    const Arrival& c = GetParam();
    NavScene s;
    s.Ground("ground", -10, 10, -3, 3);
    s.Surface();
    NavMeshAgent& agent = s.Agent("customer", {-8, 0, 0});
    agent.SetStoppingDistance(c.stoppingDistance);
    agent.SetAutoBraking(c.autoBraking);
    const Vector3 goal(6, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_FALSE(agent.HasArrived());
    EXPECT_NEAR(agent.GetRemainingDistance(), 14.0f, 0.01f) << "while pending: the straight distance";

    float speedBeforeArrival = 0.0f;
    int frames = 0;
    while (!agent.HasArrived())
    {
        ASSERT_LT(frames, 1200) << "never arrived";
        // Read before the step, so after the loop it holds the speed of the last frame before
        // arrival. Read after the step it would be 0 in every case, since an arrived agent stands
        // still.
        speedBeforeArrival = agent.GetVelocity().Magnitude();
        ASSERT_TRUE(agent.IsPathPending() || agent.GetRemainingDistance() > c.stoppingDistance ||
                    agent.HasPath());
        s.w.Step();
        ++frames;
    }
    const float left = NavScene::FlatDistance(agent.GetTransform().GetPosition(), goal);
    EXPECT_LE(agent.GetRemainingDistance(), c.stoppingDistance);
    // The agent must stop at the stopping distance, not merely inside it: with 3.0 it stands at x
    // = 3. At 3.5 units/s a step covers about 0.058, more than the 0.02 allowed here, so an
    // unbraked agent that overran by a whole step would fail.
    EXPECT_NEAR(left, c.stoppingDistance, 0.02f);
    EXPECT_NEAR(agent.GetRemainingDistance(), left, 0.01f);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.GetVelocity().SqrMagnitude(), 0.0f);
    if (c.autoBraking)
        EXPECT_LT(speedBeforeArrival, 0.5f) << "braked to a stand";
    else
        EXPECT_GT(speedBeforeArrival, agent.GetSpeed() * 0.95f) << "walked on at full speed";

    // It stays arrived, and where it stopped.
    const Vector3 stopped = agent.GetTransform().GetPosition();
    s.w.RunFor(1.0);
    EXPECT_TRUE(agent.HasArrived());
    EXPECT_EQ(agent.GetTransform().GetPosition(), stopped);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, AgentArrival,
                         ::testing::Values(Arrival{"AtThePointBraking", 0.0f, true},
                                           Arrival{"AtThePointNoBraking", 0.0f, false},
                                           Arrival{"HalfAUnitShortBraking", 0.5f, true},
                                           Arrival{"HalfAUnitShortNoBraking", 0.5f, false},
                                           Arrival{"ThreeUnitsShortBraking", 3.0f, true}),
                         [](const ::testing::TestParamInfo<Arrival>& param)
                         { return std::string(param.param.name); });

TEST(AgentArrival, DestinationAlreadyWithinTheStoppingDistanceArrivesAtOnce)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    s.Surface();
    NavMeshAgent& agent = s.Agent("customer", {0, 0, 0});
    agent.SetStoppingDistance(1.0f);
    ASSERT_TRUE(agent.SetDestination({0.5f, 0, 0}));
    // Arrival takes one step even here, because the request is pending until the world moves on.
    // The agent is 0.5 from the goal with a stopping distance of 1, so it must not move.
    EXPECT_EQ(s.RunUntilArrived(agent), 1);
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 0.0f, 0.01f);
}

TEST(AgentArrival, NoPathOrADroppedOneIsNotAnArrival)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    NavMeshSurface& surface = s.Surface();
    NavMeshAgent& agent = s.Agent("customer", {0, 0, 0});
    agent.SetStoppingDistance(0.5f);
    s.w.Step();
    EXPECT_FALSE(agent.HasArrived()) << "no destination asked for yet";

    ASSERT_TRUE(agent.SetDestination({3, 0, 0}));
    ASSERT_GT(s.RunUntilArrived(agent), 0);

    // The surface goes away for a rebuild: the agent is off it, its path lost for now.
    surface.RemoveData();
    // Removing the data takes effect at once, while getting back onto the rebuilt surface takes a
    // step.
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasArrived());
    surface.BuildNavMesh();
    s.w.Step();
    EXPECT_TRUE(agent.IsOnNavMesh());
    // Unlike disabling, losing the surface keeps the destination, so the agent can find again that
    // it stands within its stopping distance.
    EXPECT_TRUE(agent.HasArrived()) << "back on the rebuilt surface, where it had arrived";

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.HasArrived());
}

TEST(AgentDestination, OffTheSurfaceGoesToTheNearestPoint)
{
    struct Case
    {
        const char* where;
        Vector3 asked;
        Vector3 reached;
        float tolerance; // the edges of a hole are simplified to within about a cell
    };
    // Each case gets a scene of its own. For the crate, walkable ground begins 0.5 outside its
    // sides, at 1.5. From (0, 0.2) the side at z = 1.5 is 1.3 away, those at x = ±1.5 are 1.5 away
    // and the one at z = -1.5 is 1.7 away; the shift of 0.2 makes the nearest point unique.
    for (Case c : {Case{"beyond the edge", {9, 0, 2}, {4.5f, 0, 2}, 0.05f},
                   Case{"in the air", {2, 3, -1}, {2, 0, -1}, 0.05f},
                   Case{"under the ground", {-2, -2.5f, 3}, {-2, 0, 3}, 0.05f},
                   Case{"inside an obstacle", {0, 0, 0.2f}, {0, 0, 1.5f}, 0.3f}})
    {
        NavScene s;
        s.Ground("ground", -5, 5, -5, 5);
        s.Wall("crate", -1, 1, -1, 1);
        s.Surface();
        NavMeshAgent& agent = s.Agent("customer", {-3, 0, 4});
        ASSERT_TRUE(agent.SetDestination(c.asked)) << c.where;
        // GetDestination gives the point on the surface, not the one asked for, so the arrival
        // below is measured against it.
        const Vector3 destination = agent.GetDestination();
        EXPECT_LT((destination - c.reached).Magnitude(), c.tolerance) << c.where;
        ASSERT_GT(s.RunUntilArrived(agent), 0) << c.where;
        EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE) << c.where;
        EXPECT_LT((agent.GetTransform().GetPosition() - destination).Magnitude(), 0.05f) << c.where;
    }
}

TEST(AgentDestination, FarFromEverySurfaceIsRefusedAndTheOldOneKept)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    s.Surface();
    NavMeshAgent& agent = s.Agent("customer", {-4, 0, 0});
    ASSERT_TRUE(agent.SetDestination({4, 0, 0}));
    s.w.RunFor(0.5);
    ASSERT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE);
    // A refused request returns false and must leave destination, path and status as they were.
    // The path was complete just before, so a failed search that overwrote the status would show.
    EXPECT_FALSE(agent.SetDestination({200, 0, 0}));
    EXPECT_NEAR(agent.GetDestination().x, 4.0f, 0.01f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE);
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 4.0f, 0.05f);
}

TEST(AgentDestination, StoppedAgentBrakesKeepsItsPathAndWalksOnWhenUnstopped)
{
    NavScene s;
    s.Ground("ground", -10, 10, -3, 3);
    s.Surface();
    NavMeshAgent& agent = s.Agent("helper", {-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    s.w.RunFor(1.0);
    agent.SetStopped(true);
    s.w.RunFor(1.0); // 3.5 units/s braked at 8 units/s² stands within half a second
    // Stopping only holds the walk: the path stays, and so does the destination. That is why the
    // agent goes on below without a new SetDestination.
    const Vector3 held = agent.GetTransform().GetPosition();
    EXPECT_EQ(agent.GetVelocity().SqrMagnitude(), 0.0f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_FALSE(agent.HasArrived()) << "not arrived: still farther than its stopping distance";
    s.w.RunFor(0.5);
    EXPECT_EQ(agent.GetTransform().GetPosition(), held);

    agent.SetStopped(false);
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 8.0f, 0.05f);
}

TEST(AgentDestination, ResetPathStopsTheWalk)
{
    NavScene s;
    s.Ground("ground", -10, 10, -3, 3);
    s.Surface();
    NavMeshAgent& agent = s.Agent("helper", {-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    s.w.RunFor(1.0);
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    // The distance reads 0 once the path is dropped, so HasArrived has to tell a dropped path from
    // a reached goal in some other way.
    EXPECT_EQ(agent.GetRemainingDistance(), 0.0f);
    EXPECT_FALSE(agent.HasArrived()) << "a reset path is dropped, not reached";
    s.w.RunFor(1.0);
    EXPECT_EQ(agent.GetVelocity().SqrMagnitude(), 0.0f);
    EXPECT_LT(agent.GetTransform().GetPosition().x, 0.0f);
}

TEST(AgentPlacement, WarpAndMovesByTheGameKeepTheDestination)
{
    NavScene s;
    s.Ground("ground", -10, 10, -10, 10);
    s.Surface();
    NavMeshAgent& agent = s.Agent("customer", {-8, 0, -8});
    const Vector3 goal(8, 0, 8);
    ASSERT_TRUE(agent.SetDestination(goal));
    s.w.RunFor(0.5);

    // The height of 0.5 is dropped, as the agent is put onto the surface. The destination stays,
    // but the way to it must be found anew, so either a path or a pending one is accepted.
    ASSERT_TRUE(agent.Warp({6, 0.5f, -6}));
    EXPECT_LT((agent.GetTransform().GetPosition() - Vector3(6, 0, -6)).Magnitude(), 0.01f);
    EXPECT_TRUE(agent.HasPath() || agent.IsPathPending());
    s.w.RunFor(0.5);
    EXPECT_GT(agent.GetTransform().GetPosition().z, -6.0f) << "walks on from where it was put";
    // From (6, -6) to (8, 8) the walk is almost all along z. In 0.5 s at 3.5 units/s it covers at
    // most 1.75 units, about 0.25 of them along x. An agent that kept its old diagonal heading
    // would drift farther.
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 6.0f, 0.3f);

    agent.GetTransform().SetPosition({-6, 0, 6}); // a tween or a script moves the object
    s.w.Step();
    // The agent must take up the place set from outside instead of pulling the object back. The
    // tolerance leaves room for the step it may already walk in that frame.
    EXPECT_LT(NavScene::FlatDistance(agent.GetTransform().GetPosition(), {-6, 0, 6}), 0.1f);
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    EXPECT_LT(NavScene::FlatDistance(agent.GetTransform().GetPosition(), goal), 0.05f);
}

TEST(AgentRotation, FacesTheWalkingDirectionAtTheAngularSpeedUnlessTurnedOff)
{
    struct Case
    {
        bool update;
        float angularSpeed;
        float afterQuarterSecond; // degrees turned from facing +z towards +x
    };
    // Degrees turned are angular speed times 0.25 s, up to the 90 between +z and +x: 120 gives 30,
    // while 720 would give 180 and must stop at 90. With turning off the speed has no effect.
    for (Case c : {Case{true, 120.0f, 30.0f}, Case{true, 720.0f, 90.0f}, Case{false, 720.0f, 0.0f}})
    {
        NavScene s;
        s.Ground("ground", -10, 10, -3, 3);
        s.Surface();
        NavMeshAgent& agent = s.Agent("customer", {-8, 0, 0});
        agent.SetUpdateRotation(c.update);
        agent.SetAngularSpeed(c.angularSpeed);
        agent.SetAcceleration(100.0f); // at speed from the first step, so that it turns from the first step
        ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
        s.w.RunFor(0.25);
        const float turned = Quaternion::Angle(Quaternion::Identity(), agent.GetTransform().GetRotation());
        EXPECT_NEAR(turned, c.afterQuarterSecond, 2.5f)
            << "update " << c.update << ", " << c.angularSpeed << " deg/s";
        const Vector3 forward = agent.GetTransform().Forward();
        // Quaternion::Angle has no sign, so a turn to the wrong side would pass the check above;
        // forward.x tells the two sides apart.
        if (c.afterQuarterSecond > 0.0f)
        {
            EXPECT_GT(forward.x, 0.0f) << "turns towards the walk, not away";
        }
    }
}

// An agent at 3 units a second and 6 per second squared, sent from one end of a long straight strip
// to the other.
NavMeshAgent& StraightWalker(NavScene& s, const char* name, float halfLength)
{
    // Lays the ground and builds the surface itself, so the scene passed in should be empty. The
    // agent belongs to that scene, and the reference is good only as long as the scene lives.
    s.Ground("ground", -halfLength, halfLength, -3, 3);
    s.Surface();
    // Start and goal keep 2 units from the ends: a half length of 20 gives a walk from x = -18 to
    // 18.
    NavMeshAgent& agent = s.Agent(name, {2.0f - halfLength, 0, 0});
    agent.SetSpeed(3.0f);
    agent.SetAcceleration(6.0f);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // do not compile in a function that returns one.
    EXPECT_TRUE(agent.SetDestination({halfLength - 2.0f, 0, 0}));
    return agent;
}

TEST(AgentSettings, SpeedAndAccelerationShapeTheWalk)
{
    NavScene s;
    NavMeshAgent& agent = StraightWalker(s, "helper", 20.0f);
    s.w.RunFor(0.25); // half of the 0.5 s it takes to reach 3 units/s
    EXPECT_NEAR(agent.GetVelocity().Magnitude(), 1.5f, 0.15f);
    s.w.RunFor(1.0);
    EXPECT_NEAR(agent.GetVelocity().Magnitude(), 3.0f, 0.01f);

    agent.SetSpeed(4.5f); // a speed upgrade while walking
    s.w.RunFor(1.0);
    EXPECT_NEAR(agent.GetVelocity().Magnitude(), 4.5f, 0.01f);

    agent.SetSpeed(-1.0f);
    EXPECT_TRUE(s.w.LogContains("NavMeshAgent on 'helper': speed -1 refused, must be >= 0"));
    // A refused speed leaves the last accepted one in force.
    EXPECT_EQ(agent.GetSpeed(), 4.5f);
}

// An agent on a long straight walk searches its path's corners only every few steps: it must still
// cover exactly the ground its speed gives, step after step, on its line.
TEST(AgentSettings, ALoneAgentWalksItsLineAtItsSpeedStepAfterStep)
{
    NavScene s;
    NavMeshAgent& agent = StraightWalker(s, "walker", 30.0f);
    s.w.RunFor(1.0); // at full speed after 0.5 s
    float x = agent.GetTransform().GetPosition().x;
    // The first second covers about 2.25 units and these 300 steps another 15, which is well short
    // of the 56 to the goal, so braking cannot disturb the measurement.
    for (int frame = 0; frame < 300; ++frame)
    {
        s.w.Step();
        const Vector3 p = agent.GetTransform().GetPosition();
        // Each step must cover 3 / 60 = 0.05. Checking the steps one by one catches an uneven walk
        // that an average over all of them would hide.
        ASSERT_NEAR(p.x - x, 3.0f / 60.0f, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(p.z, 0.0f, 1e-3f) << "frame " << frame;
        x = p.x;
    }
    EXPECT_NEAR(agent.GetVelocity().Magnitude(), 3.0f, 1e-3f);
}

TEST(AgentCrowd, ManyAgentsAndAWiderOneAllWalk)
{
    NavScene s;
    s.Ground("ground", -30, 30, -30, 30);
    s.Surface();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 80; ++i) // more than one crowd holds at first
    {
        // Ten to a row, 2 units apart: agent 37 stands at x = -25 + 7 × 2 = -11 and z = -25 + 3 ×
        // 2 = -19.
        NavMeshAgent& agent = s.Agent("customer", {-25.0f + static_cast<float>(i % 10) * 2.0f, 0,
                                                   -25.0f + static_cast<float>(i / 10) * 2.0f});
        agents.push_back(&agent);
    }
    NavMeshAgent& wide = s.Agent("cart", {20, 0, -20});
    wide.SetRadius(3.0f);
    for (NavMeshAgent* agent : agents)
    {
        EXPECT_TRUE(agent->IsOnNavMesh());
        const Vector3 p = agent->GetTransform().GetPosition();
        // All walk 30 units straight along z, so their lines run side by side, and after one
        // second they should be near full speed.
        ASSERT_TRUE(agent->SetDestination({p.x, 0, p.z + 30.0f}));
    }
    ASSERT_TRUE(wide.SetDestination({20, 0, 20}));
    s.w.RunFor(1.0);
    for (NavMeshAgent* agent : agents)
        EXPECT_GT(agent->GetVelocity().Magnitude(), 3.0f);
    EXPECT_GT(wide.GetVelocity().Magnitude(), 3.0f);
}

// Queues move up a place at a time: everyone walks at once, one behind the other, to where the one
// ahead stood. Walking in file is no reason to avoid each other, and nobody may jam or overlap.
TEST(AgentCrowd, AQueueMovingUpArrivesInOrderWithoutOverlapping)
{
    NavScene s;
    s.Ground("ground", -20, 20, -10, 10);
    s.Surface();
    std::vector<NavMeshAgent*> queue;
    for (int i = 0; i < 8; ++i)
    {
        queue.push_back(&s.Agent("customer", {2.0f * static_cast<float>(i), 0, 0}));
        queue.back()->SetStoppingDistance(0.5f);
    }
    s.w.Step();
    ASSERT_TRUE(queue[0]->SetDestination({-12, 0, 6}));
    // All are sent in the same frame, so each goal is still occupied when it is asked for:
    // customer 3 goes to x = 4, where customer 2 stands. An agent that waited for a free place
    // would jam the queue.
    for (size_t i = 1; i < queue.size(); ++i)
        ASSERT_TRUE(queue[i]->SetDestination({2.0f * static_cast<float>(i - 1), 0, 0}));
    float closest = 1e9f;
    auto allArrived = [&]
    { return std::all_of(queue.begin(), queue.end(), [](NavMeshAgent* a) { return a->HasArrived(); }); };
    int frames = 0;
    for (; frames < 600 && !allArrived(); ++frames)
    {
        s.w.Step();
        // Every pair is measured after every step, because an overlap on the way can be gone again
        // by the end.
        for (size_t i = 0; i < queue.size(); ++i)
            for (size_t j = i + 1; j < queue.size(); ++j)
                closest = std::min(closest, NavScene::FlatDistance(queue[i]->GetTransform().GetPosition(),
                                                                   queue[j]->GetTransform().GetPosition()));
    }
    ASSERT_LT(frames, 600) << "the queue jammed";
    EXPECT_GE(closest, 0.95f) << "two customers overlapped";
    for (size_t i = 1; i < queue.size(); ++i)
    {
        const Vector3 at = queue[i]->GetTransform().GetPosition();
        // The stopping distance of 0.5 plus 0.05 of slack.
        EXPECT_LT(NavScene::FlatDistance(at, {2.0f * static_cast<float>(i - 1), 0, 0}), 0.55f) << "customer " << i;
        // The head has left the row for another place, so order is compared from customer 2 on.
        if (i > 1)
        {
            EXPECT_GT(at.x, queue[i - 1]->GetTransform().GetPosition().x) << "kept its place in the queue";
        }
    }
}

// A walker passing close by a queue goes round it; the queue is not pushed aside.
TEST(AgentCrowd, StandingAgentsStayPutWhileAnotherWalksClosePast)
{
    NavScene s;
    s.Ground("ground", -12, 12, -6, 6);
    s.Surface();
    std::vector<NavMeshAgent*> queue;
    for (int i = 0; i < 6; ++i)
        queue.push_back(&s.Agent("customer", {-5.0f + 2.0f * static_cast<float>(i), 0, 0}));
    // The walker's line runs 1.2 from the centres of the queue, and circles of radius 0.5 touch at
    // 1.0, which leaves a gap of just 0.2.
    NavMeshAgent& walker = s.Agent("walker", {-9, 0, 1.2f});
    s.w.Step();
    // The places are noted after a first step, so a small correction when the agents are set down
    // is not mistaken for a push.
    std::vector<Vector3> standing;
    for (NavMeshAgent* agent : queue)
        standing.push_back(agent->GetTransform().GetPosition());
    ASSERT_TRUE(walker.SetDestination({9, 0, 1.2f}));
    float closest = 1e9f;
    int frames = 0;
    for (; frames < 900 && !walker.HasArrived(); ++frames)
    {
        s.w.Step();
        for (NavMeshAgent* agent : queue)
            closest = std::min(closest, NavScene::FlatDistance(agent->GetTransform().GetPosition(),
                                                               walker.GetTransform().GetPosition()));
    }
    ASSERT_LT(frames, 900) << "the walker never got past";
    EXPECT_GE(closest, 0.95f);
    for (size_t i = 0; i < queue.size(); ++i)
        EXPECT_LT(NavScene::FlatDistance(queue[i]->GetTransform().GetPosition(), standing[i]), 0.05f)
            << "customer " << i << " was pushed";
}

// A walker boxed in by four standing agents, each gap between them only its own width, cannot find
// a velocity that touches nobody: it presses on through a gap, nudging the standing ones aside, instead
// of standing in the box for ever.
TEST(AgentCrowd, AWalkerBoxedInByStandingAgentsSqueezesOut)
{
    NavScene s;
    s.Ground("ground", -10, 10, -10, 10);
    s.Surface();
    for (const Vector3 corner : {Vector3(-1, 0, -1), Vector3(1, 0, -1), Vector3(-1, 0, 1), Vector3(1, 0, 1)})
        s.Agent("standing", corner);
    // Slightly off the middle, but touching nobody: the nearest corner, (1, 1), is sqrt(0.49 +
    // 0.64) ≈ 1.06 away. The standing agents are 2 apart, so each gap is 2 - 1 = 1 wide.
    NavMeshAgent& walker = s.Agent("walker", {0.3f, 0, 0.2f});
    s.w.Step();
    ASSERT_TRUE(walker.SetDestination({-5, 0, 0.5f}));
    const int frames = s.RunUntilArrived(walker, 600);
    EXPECT_GT(frames, 0) << "stayed in the box, at " << walker.GetTransform().GetPosition().x << ", "
                         << walker.GetTransform().GetPosition().z;
}

// Runs a small rush hour and returns where everyone ended up.
std::vector<Vector3> RushHour()
{
    NavScene s;
    s.Ground("ground", -10, 10, -10, 10);
    s.Wall("stall", -2, 2, -1, 1);
    s.Surface();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i)
    {
        // Starts are 2.4 apart from z = -6 to 6, on alternating sides. Each agent is sent to the
        // opposite point, (-8, -6) to (8, 6) for the first, so every straight line crosses the
        // origin, inside the stall, and all have to go round it and each other.
        const float z = -6.0f + static_cast<float>(i) * 2.4f;
        agents.push_back(&s.Agent("customer", {i % 2 == 0 ? -8.0f : 8.0f, 0, z}));
        agents.back()->SetDestination({i % 2 == 0 ? 8.0f : -8.0f, 0, -z});
    }
    // Three seconds at 3.5 units/s cover at most 10.5 of the 16 or more units, so everyone is
    // still on the way and the positions show the avoidance itself, not just the goals.
    s.w.RunFor(3.0);
    std::vector<Vector3> positions;
    for (NavMeshAgent* agent : agents)
        positions.push_back(agent->GetTransform().GetPosition());
    return positions;
}

TEST(AgentCrowd, SameSceneSameStepsSamePositions)
{
    // Each run builds its own scene, so the positions must match bit for bit; a tolerance would
    // hide a dependence on memory layout or on state left over from the first run.
    const std::vector<Vector3> first = RushHour();
    const std::vector<Vector3> second = RushHour();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

TEST(AgentTemplate, CloneKeepsTheDesignerValuesAndWalks)
{
    NavScene s;
    s.Ground("ground", -10, 10, -3, 3);
    s.Surface();
    GameObject& prefab = s.w->CreateTemplate("Customer");
    // The values are set on the template's agent and differ from one another, so a value that was
    // swapped or not carried over to the clone shows up below.
    NavMeshAgent& designed = prefab.AddComponent<NavMeshAgent>();
    designed.SetSpeed(5.0f);
    designed.SetStoppingDistance(0.75f);
    designed.SetAutoBraking(false);
    designed.SetRadius(0.3f);

    GameObject& clone = s.w->Instantiate(prefab, {-8, 0, 0}, Quaternion::Identity());
    NavMeshAgent& agent = *clone.GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent.GetSpeed(), 5.0f);
    EXPECT_EQ(agent.GetStoppingDistance(), 0.75f);
    EXPECT_FALSE(agent.GetAutoBraking());
    EXPECT_EQ(agent.GetRadius(), 0.3f);
    EXPECT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    s.w.RunFor(1.5);
    EXPECT_NEAR(agent.GetVelocity().Magnitude(), 5.0f, 0.01f);
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    // 8 - 0.75 = 7.25: the copied stopping distance also decides where the clone stops, even
    // though it walks up without braking.
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 7.25f, 0.02f);
}

} // namespace
} // namespace tl::test
