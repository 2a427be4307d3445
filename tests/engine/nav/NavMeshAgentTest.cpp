#include "tests/engine/nav/NavScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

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
    while (NavScene::IsMoving(agent) && frames < 1200)
    {
        s.w.Step();
        ++frames;
        const Vector3 p = agent.GetTransform().GetPosition();
        // The agent's circle never overlaps the wall.
        EXPECT_FALSE(std::abs(p.x) < 6.0f + 0.45f && std::abs(p.z) < 0.5f + 0.45f)
            << "frame " << frames << " at " << p.x << ", " << p.z;
        widest = std::max(widest, std::abs(p.x));
        fastest = std::max(fastest, agent.GetVelocity().Magnitude());
    }
    ASSERT_LT(frames, 1200) << "never arrived";
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE);
    EXPECT_GT(widest, 6.0f) << "went around the end of the wall";
    EXPECT_LT(NavScene::FlatDistance(agent.GetTransform().GetPosition(), goal), 0.05f);
    EXPECT_NEAR(agent.GetTransform().GetPosition().y, 0.0f, 0.01f);
    EXPECT_LE(fastest, agent.GetSpeed() * 1.01f);
    EXPECT_GT(fastest, agent.GetSpeed() * 0.9f);
    // Around the wall is about 2 × sqrt(6.5² + 5²) ≈ 16.4 units: at 3.5 units/s, well under 10 s.
    EXPECT_LT(frames, 600);
}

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
    NavMeshAgent* agent = nullptr;
    Vector3 direction;
    float speed = 6.0f;
    void OnUpdate() override
    {
        agent->Move(direction * speed * GetGameObject().GetWorld().GetClock().DeltaTime());
    }
};

TEST(AgentMove, SlidesAlongTheEdgeInsteadOfLeavingTheSurface)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    s.Surface();
    NavMeshAgent& agent = s.Agent("player", {3, 0, -3});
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
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(agent.Move({0.2f, 1.0f, 0}));
    const Vector3 p = agent.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 3.0f, 0.05f);
    EXPECT_NEAR(p.y, 0.2f, 0.05f);
}

TEST(AgentEnabled, DisabledLeavesTheSurfaceAndEnabledSnapsToTheNearestPoint)
{
    NavScene s;
    s.Ground("ground", -5, 5, -5, 5);
    s.Surface();
    NavMeshAgent& agent = s.Agent("player", {0, 0, 0});
    ASSERT_TRUE(agent.SetDestination({4, 0, 4}));
    s.w.RunFor(0.5);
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
    EXPECT_EQ(agent.GetTransform().GetPosition(), Vector3(6.5f, 1.0f, -1.0f));

    // Getting off: back on the nearest surface point, with no destination left over.
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    const Vector3 p = agent.GetTransform().GetPosition();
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
    NavMeshAgent& agent = s.Agent("lost", {30, 0, 0});
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_TRUE(s.w.LogContains("NavMeshAgent on 'lost' is not close enough to a navigation surface",
                                LogLevel::Warning));
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent.Warp({30, 0, 1}));
    EXPECT_EQ(agent.GetRemainingDistance(), 0.0f);
    s.w.RunFor(0.5);
    EXPECT_EQ(agent.GetTransform().GetPosition(), Vector3(30, 0, 0));

    // Put back near the ground by the game: placed at the next step.
    agent.GetTransform().SetPosition({5.5f, 0, 0});
    s.w.Step();
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 4.5f, 0.01f);
}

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
    const float touching = a.GetRadius() + b.GetRadius();
    float closest = 1e9f;
    int frames = 0;
    for (; frames < 1200 && (NavScene::IsMoving(a) || NavScene::IsMoving(b)); ++frames)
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

INSTANTIATE_TEST_SUITE_P(
    Paths, AgentsCrossing,
    ::testing::Values(Crossing{"HeadOn", {-6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {-6, 0, 0}},
                      Crossing{"HeadOnSlightlyOffset", {-6, 0, 0.1f}, {6, 0, 0.1f}, {6, 0, 0}, {-6, 0, 0}},
                      Crossing{"AtRightAngles", {-6, 0, 0}, {6, 0, 0}, {0, 0, -6}, {0, 0, 6}},
                      Crossing{"PastOneStanding", {-6, 0, 0}, {6, 0, 0}, {0, 0, 0}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<Crossing>& param) { return std::string(param.param.name); });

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
    EXPECT_TRUE(NavScene::IsMoving(agent));
    EXPECT_NEAR(agent.GetRemainingDistance(), 14.0f, 0.01f) << "while pending: the straight distance";

    float speedBeforeArrival = 0.0f;
    int frames = 0;
    while (NavScene::IsMoving(agent))
    {
        ASSERT_LT(frames, 1200) << "never arrived";
        speedBeforeArrival = agent.GetVelocity().Magnitude();
        ASSERT_TRUE(agent.IsPathPending() || agent.GetRemainingDistance() > c.stoppingDistance ||
                    agent.HasPath());
        s.w.Step();
        ++frames;
    }
    const float left = NavScene::FlatDistance(agent.GetTransform().GetPosition(), goal);
    EXPECT_LE(agent.GetRemainingDistance(), c.stoppingDistance);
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
    EXPECT_FALSE(NavScene::IsMoving(agent));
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
    EXPECT_EQ(s.RunUntilArrived(agent), 1);
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 0.0f, 0.01f);
}

} // namespace
} // namespace tl::test
