/*
 * Loads a yard from scene text and checks that physics components take the fields written there,
 * first through their getters and then by simulating. The log's resting height shows that its
 * capsule's radius and direction are in force, and a player moved through the zone shows that the
 * trigger flag is. The steps share one world, so the log has already settled when the player
 * starts to move.
 */
#include "platform/data/ContentLibrary.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// The designer fields, as a scene file names them.
constexpr const char* kYard = R"({
  "objects": [
    {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"m_Size": [40, 1, 40], "m_Friction": 0.8}}]},
    {"id": "log", "name": "Log", "layer": 10, "transform": {"position": [0, 3, 0]},
     "components": [
       {"type": "Rigidbody", "fields": {"m_Mass": 2.5, "m_Drag": 0.1, "m_AngularDrag": 0.2, "m_UseGravity": true,
                                        "m_IsKinematic": false, "m_Interpolate": true, "m_Constraints": 112,
                                        "m_MaxAngularVelocity": 10}},
       {"type": "CapsuleCollider", "fields": {"m_Radius": 0.15, "m_Height": 1.2, "m_Direction": 0,
                                              "m_Centre": [0, 0, 0], "m_Bounciness": 0}}]},
    {"id": "zone", "name": "Zone", "layer": 30, "transform": {"position": [5, 1, 0]},
     "components": [{"type": "BoxCollider", "fields": {"m_Size": [2, 2, 2], "m_IsTrigger": true}},
                    {"type": "TriggerLog"}]},
    {"id": "player", "name": "Player", "tag": "Player", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "Rigidbody", "fields": {"m_IsKinematic": true}},
                    {"type": "SphereCollider", "fields": {"m_Radius": 0.5, "m_IsTrigger": true}}]}
  ]
})";

TEST(PhysicsData, SceneFilesSetTheDesignerFields)
{
    PhysicsScene s;
    // The library is pointed at the source tree's content folder, but the yard itself comes from
    // the text above; "Yard.json" is just the name passed along with it.
    auto& content =
        s.w->AddSystem<ContentLibrary>(s.w.Get(), std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content");
    SceneLoadResult loaded = content.LoadSceneText(kYard, "Yard.json");
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors);
    // The roots are indexed in the order of the file's "objects" list, with the ground at 0, so
    // inserting an object there shifts these numbers.
    GameObject& log = *loaded.roots[1];
    GameObject& zone = *loaded.roots[2];
    GameObject& player = *loaded.roots[3];
    const auto& body = *log.GetComponent<Rigidbody>();
    EXPECT_EQ(body.GetMass(), 2.5f);
    EXPECT_EQ(body.GetDrag(), 0.1f);
    EXPECT_EQ(body.GetAngularDrag(), 0.2f);
    EXPECT_TRUE(body.IsInterpolated());
    // The file gives the constraints as a number: 112 is 16 + 32 + 64, three bits set together.
    EXPECT_EQ(body.GetConstraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(body.GetMaxAngularVelocity(), 10.0f);
    EXPECT_EQ(log.GetComponent<CapsuleCollider>()->GetShape().height, 1.2f);
    // The zone's fields leave friction out, so this expects the default, not the 0.8 written for
    // the ground.
    EXPECT_EQ(zone.GetComponent<Collider>()->GetFriction(), 0.6f);

    // The log lies along x with its rotation frozen: it comes to rest on its round side.
    s.w.RunFor(3.0);
    // The ground's top is at -0.5 + 0.5 = 0, so a capsule of radius 0.15 on its side rests with
    // its centre at 0.15. Standing on an end it would be at half its height, 0.6.
    EXPECT_NEAR(log.GetTransform().GetPosition().y, 0.15f, 0.01f);

    // The zone spans x from 4 to 6 and the player's radius is 0.5, so they touch from about x =
    // 3.5 to 6.5. Steps of 0.1 cannot jump over that, and the walk ends at x = 10, well clear, so
    // that the exit is heard too.
    for (int frame = 0; frame <= 100; ++frame)
    {
        player.GetTransform().SetPosition({frame * 0.1f, 1.0f, 0.0f});
        s.w.Step();
    }
    // The whole list is compared, so a repeated enter, or a message about the log or about the
    // ground that meets the zone's underside at y = 0, would fail.
    EXPECT_EQ(zone.GetComponent<TriggerLog>()->Changes(),
              (std::vector<std::string>{"enter:Player", "exit:Player"}));
}

} // namespace
} // namespace tl::test
