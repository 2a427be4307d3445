/*
 * Checks that a Billboard copies the facing of the GameManager's main camera after each frame,
 * keeps its own position, and logs an error without turning when there is no camera.
 */
#include "game/core/Billboard.h"

#include "game/core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/media/Camera.h"
#include "tests/game/TestGameWorld.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

void ExpectNear(const Vector3& a, const Vector3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(BillboardTest, FacesTheWayTheMainCameraFacesAfterEveryFrame)
{
    TestGameWorld w;
    Camera& camera = w.Add<Camera>("Main Camera");
    Transform& cam = camera.GetTransform();
    cam.SetPosition({0, 20, -15});
    cam.SetRotation(Quaternion::Euler(50, 10, 0));
    // Inside the batch, MainBrainCamera is set before the label's creation steps look for it.
    w->BeginBatch();
    GameManager& game = w.Add<GameManager>("GameManager");
    game.MainBrainCamera = &camera;
    Billboard& label = w.Add<Billboard>("Price Label");
    label.GetTransform().SetPosition({7, 1, 3});
    w->EndBatch();
    w.Step();

    EXPECT_EQ(label.m_CamTarget.Get(), &cam);
    // The directions must be equal, which differs from looking at the camera's position: the label
    // stands off the camera's axis, so turning towards it would give another vector.
    ExpectNear(label.GetTransform().Forward(), cam.Forward(), "after the first frame");
    EXPECT_EQ(label.GetTransform().GetPosition(), Vector3(7, 1, 3)) << "it turns, it does not move";

    cam.SetRotation(Quaternion::Euler(30, -60, 0));
    w.Step();
    ExpectNear(label.GetTransform().Forward(), cam.Forward(), "after the camera turned");
}

TEST(BillboardTest, WithoutAMainCameraItLogsAndStaysPut)
{
    TestGameWorld w;
    w->BeginBatch();
    w.Add<GameManager>("GameManager");
    Billboard& label = w.Add<Billboard>("Label");
    w->EndBatch();
    w.Step();
    EXPECT_TRUE(w.LogContains("Billboard on Label: no GameManager with a MainBrainCamera", LogLevel::Error));
    // The missing camera is reported and the frame still completes, leaving the rotation the label
    // was created with.
    EXPECT_EQ(label.GetTransform().GetRotation(), Quaternion::Identity());
}

} // namespace
} // namespace tg::test
