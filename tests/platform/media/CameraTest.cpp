/*
 * Checks how a camera maps between world space and the screen, and which camera counts as the main
 * one. The mapping is tested in both directions and against points worked out by hand, then
 * against the view and projection matrices, so the two ways of projecting cannot drift apart. The
 * z of a screen or viewport point is a depth in world units along the view axis, and x and y are
 * measured from the bottom-left corner.
 */
#include "platform/media/Camera.h"

#include "platform/media/MediaSystem.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tl
{
namespace
{

// The tolerance applies to each axis by itself, not to the distance between the points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(CameraTest, ScreenAndWorldPointsRoundTrip)
{
    test::TestWorld w;
    GameObject& object = w.Create("Main Camera");
    auto& camera = object.AddComponent<Camera>();
    // Off the origin and turned about two axes, so a mapping that mixed up world and camera axes
    // could not pass.
    object.GetTransform().SetPositionAndRotation({3.0f, 25.0f, -18.0f},
                                                 Quaternion::Euler(50.0f, -20.0f, 0.0f));

    struct Case
    {
        Vector3 screen;
    };
    // The points belong to a screen of 1080 by 1920. Near-plane depth is 0.3, which is why the
    // icon's depth reads 50.3.
    const Case cases[] = {
        {{540.0f, 960.0f, 10.0f}},    // the centre
        {{0.0f, 0.0f, 0.3f}},         // bottom-left on the near plane
        {{1080.0f, 1920.0f, 500.0f}}, // top-right, far away
        {{900.0f, 1700.0f, 50.3f}},   // a coin icon, 50 beyond the near plane
    };
    for (const Case& c : cases)
    {
        const Vector3 world = camera.ScreenToWorldPoint(c.screen);
        // Projects the offset onto the forward direction. The plain distance would be too large
        // for points away from the centre of the screen.
        const float depth =
            Vector3::Dot(world - object.GetTransform().GetPosition(), object.GetTransform().Forward());
        // The tolerance grows with depth: 0.5 at depth 500, but only 0.0003 on the near plane.
        EXPECT_NEAR(depth, c.screen.z, 1e-3f * c.screen.z) << "depth is along the view axis";
        const Vector3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, c.screen.x, 0.05f) << "screen -> world -> screen, in pixels";
        EXPECT_NEAR(back.y, c.screen.y, 0.05f) << "screen -> world -> screen, in pixels";
        EXPECT_NEAR(back.z, c.screen.z, 1e-3f * c.screen.z);
    }

    const Vector3 points[] = {{0, 0, 0}, {10, 2, 5}, {-4, 0.5f, 30}};
    for (const Vector3& p : points)
        ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(p)), p, 1e-3f,
                   "world -> screen -> world");
}

TEST(CameraTest, ProjectionFollowsTheFieldOfViewAndTheScreen)
{
    test::TestWorld w;
    auto& camera = w.Add<Camera>("Camera");
    MediaSystem::Of(w.Get()).SetScreenSize(1000, 500);
    camera.SetFieldOfView(90.0f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    // At depth 10 a 90-degree view is 20 high and 40 wide.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {500, 250, 10}, 1e-3f, "centre");
    // Half the height is 10 * tan(45 degrees) = 10, and the aspect of 2 makes half the width 20.
    // The point (20, 10, 10) therefore lies exactly in the corner.
    ExpectNear(camera.WorldToScreenPoint({20, 10, 10}), {1000, 500, 10}, 1e-2f, "top-right corner");
    ExpectNear(camera.WorldToScreenPoint({-20, -10, 10}), {0, 0, 10}, 1e-2f, "bottom-left corner");
    // x = 10 is a quarter of the 40-wide view to the right of the middle: 0.5 + 10 / 40 = 0.75.
    ExpectNear(camera.WorldToViewportPoint({10, 0, 10}), {0.75f, 0.5f, 10}, 1e-5f, "viewport");
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";

    // The matrices for the window agree with the mapping.
    const Vector3 p(6, -3, 12);
    // The view matrix is applied first, then the projection. The result runs from -1 to 1 where
    // the viewport runs from 0 to 1: x = 6 at depth 12 gives 6 / 24 = 0.25 here and 0.625 in the
    // viewport.
    const Vector3 ndc = (camera.GetProjectionMatrix() * camera.GetViewMatrix()).MultiplyPoint(p);
    const Vector3 viewport = camera.WorldToViewportPoint(p);
    EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(ndc.y, viewport.y * 2 - 1, 1e-4f);
}

TEST(CameraTest, MainIsTheEnabledCameraTaggedMainCamera)
{
    test::TestWorld w;
    EXPECT_EQ(Camera::Main(), nullptr);
    // Enabled but without the tag. It must not be chosen, not even once the tagged camera is
    // switched off and it is the only one left.
    auto& other = w.Add<Camera>("Minimap");
    GameObject& main = w.Create("Main Camera");
    main.SetTag("MainCamera");
    auto& camera = main.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);
    main.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_NE(&other, nullptr);

    // Bad clip planes are refused, not clamped, so the old value stays. Near must be above 0, and
    // a far plane of 0.1 would lie in front of the near plane at 0.3.
    camera.SetNearClipPlane(0.0f);
    EXPECT_TRUE(w.LogContains("near clip plane 0 must be above 0", LogLevel::Error));
    EXPECT_FLOAT_EQ(camera.GetNearClipPlane(), 0.3f);
    camera.SetFarClipPlane(0.1f);
    EXPECT_FLOAT_EQ(camera.GetFarClipPlane(), 1000.0f);
}

} // namespace
} // namespace tl
