/*
 * Checks which physics colliders a navigation surface takes as build geometry, and that a collider
 * switched on later is picked up by a new build. Each test fills a world that has Bullet installed
 * with colliders, builds the surface, then judges the result by the build report or by where an
 * agent can stand and walk. Colliders are set up in full before the build that is to see them.
 */
#include "engine/bullet/BulletPhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/engine/nav/NavScene.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Shared by the log, the wood pile and the mask that leaves them out; an object meant to be
// collected must stay off this layer.
constexpr int kWoodLayer = 10;

class SurfaceColliders : public ::testing::Test
{
public:
    SurfaceColliders() { InstallBulletPhysics(s.w.Get()); }

    // Places the object and sets its layer before the collider is added. The collider is returned,
    // and tests reach its object through GetGameObject() to add a body or an agent.
    template <class C>
    C& Add(const char* name, Vector3 position, int layer = 0)
    {
        GameObject& object = s.w.Create(name);
        object.GetTransform().SetPosition(position);
        object.SetLayer(layer);
        return object.AddComponent<C>();
    }
    /// True when an agent could stand at `point`: the nearest surface point is the point itself.
    bool Walkable(Vector3 point)
    {
        // A blocked point can still yield a hit up to 3 units away, so success alone proves
        // nothing; the distance to the hit decides.
        Vector3 hit;
        return s.w->GetSystem<NavigationBackend>()->SamplePosition(point, 3.0f, hit) &&
               NavScene::FlatDistance(hit, point) < 0.01f;
    }

    NavScene s;
};

TEST_F(SurfaceColliders, SolidCollidersOfTheChosenLayersAreCollected)
{
    Add<BoxCollider>("ground", {0, -0.5f, 0}).SetSize({20, 1, 20});
    // With radius 0.5 and 0.5 of agent clearance, points up to 1.0 from the trunk's axis are
    // blocked, which leaves the case at z = 1.1 just free.
    CapsuleCollider& tree = Add<CapsuleCollider>("tree", {4, 2, 0});
    tree.SetRadius(0.5f);
    tree.SetHeight(4.0f);
    Add<SphereCollider>("rock", {-4, 0.5f, 0}).SetRadius(1.0f);
    // Layer 30 passes the mask below, so it is the trigger flag that keeps the zone out.
    BoxCollider& zone = Add<BoxCollider>("zone", {0, 0.5f, 4}, 30);
    zone.SetSize({3, 1, 3});
    zone.SetTrigger(true);
    BoxCollider& log = Add<BoxCollider>("log", {0, 0.25f, -4}, kWoodLayer);
    log.SetSize({3, 0.5f, 3});
    log.GetGameObject().AddComponent<Rigidbody>();
    BoxCollider& lift = Add<BoxCollider>("lift", {6, 1, 6});
    lift.SetSize({2, 2, 2});
    lift.GetGameObject().AddComponent<Rigidbody>().SetKinematic(true);
    // Same size as the lift and on the same layer; only the body differs, being dynamic here and
    // kinematic there.
    BoxCollider& thrown = Add<BoxCollider>("thrown crate", {-6, 1, 6});
    thrown.SetSize({2, 2, 2});
    thrown.GetGameObject().AddComponent<Rigidbody>();
    Add<BoxCollider>("wood pile", {-6, 1, -6}, kWoodLayer).SetSize({2, 2, 2});
    // Kinematic like the lift, so the agent component is what keeps it out; otherwise the point
    // under the character would be blocked.
    BoxCollider& player = Add<BoxCollider>("player", {0, 1, 6});
    player.SetSize({1.5f, 2, 1.5f});
    player.GetGameObject().AddComponent<Rigidbody>().SetKinematic(true);
    player.GetGameObject().AddComponent<NavMeshAgent>();
    BoxCollider& hidden = Add<BoxCollider>("switched off", {6, 1, -6});
    hidden.SetSize({2, 2, 2});
    hidden.SetEnabled(false);

    NavMeshSurface& surface = s.w.Add<NavMeshSurface>("surface");
    surface.SetBuildOnStart(false);
    surface.SetLayerMask(~LayerMask::Of({kWoodLayer}));
    surface.BuildNavMesh();
    ASSERT_TRUE(surface.HasData()) << surface.GetLastBuild().error;
    EXPECT_EQ(surface.GetLastBuild().sources, 4) << "the ground, the tree, the rock and the lift";

    struct Case
    {
        const char* what;
        Vector3 point;
        bool walkable;
    };
    for (Case c : {Case{"open ground", {0, 0, 0}, true}, Case{"capsule tree", {4, 0, 0}, false},
                   Case{"next to the tree", {4, 0, 1.1f}, true}, Case{"sphere rock", {-4, 0, 0.9f}, false},
                   Case{"trigger zone", {0, 0, 4}, true}, Case{"dynamic log", {0, 0, -4}, true},
                   Case{"kinematic lift", {6, 0, 6}, false}, Case{"dynamic crate", {-6, 0, 6}, true},
                   Case{"layer left out", {-6, 0, -6}, true}, Case{"disabled collider", {6, 0, -6}, true},
                   Case{"a character with an agent", {0, 0, 6}, true}})
        EXPECT_EQ(Walkable(c.point), c.walkable) << c.what;
}

TEST_F(SurfaceColliders, GroundColliderSwitchedOnJoinsAtTheNextBuild)
{
    // The farm covers x from -10 to 0 and the shop from 0 to 10, both with their top at y = 0, so
    // they join without a step.
    Add<BoxCollider>("farm", {-5, -0.5f, 0}).SetSize({10, 1, 6});
    BoxCollider& shop = Add<BoxCollider>("shop ground", {5, -0.5f, 0});
    shop.SetSize({10, 1, 6});
    shop.SetEnabled(false); // the block's surface collider, switched on when it is bought
    NavMeshSurface& surface = s.Surface();
    NavMeshAgent& agent = s.Agent("customer", {-8, 0, 0});
    // With the shop off, the goal moves to the farm's edge at 0 less 0.5 clearance, x = -0.5. The
    // path to that moved goal is whole, hence COMPLETE and not PARTIAL.
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::COMPLETE) << "to the nearest point, the farm's edge";
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, -0.5f, 0.05f);

    shop.SetEnabled(true);
    surface.RemoveData();
    surface.BuildNavMesh();
    // Set again because the earlier destination was moved to the farm's edge and has been reached.
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    ASSERT_GT(s.RunUntilArrived(agent), 0);
    EXPECT_NEAR(agent.GetTransform().GetPosition().x, 8.0f, 0.05f);
}

} // namespace
} // namespace tl::test
