/*
 * Checks how the brain picks one virtual camera and carries the main camera to it. The tests
 * activate, deactivate or reprioritise cameras, step the world, then read the brain's choice, its
 * blend and the main camera's transform. Cameras mostly differ in x, so the main camera's x tells
 * how far a blend has gone. The step after a switch opens the blend at weight 0, so n further
 * frames of 1/60 s bring a one second linear blend to n/60.
 */
#include "platform/vcam/CameraBrain.h"

#include "platform/media/Camera.h"
#include "platform/vcam/CameraNoise.h"
#include "platform/vcam/VirtualCamera.h"
#include "platform/vcam/VirtualCameraSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

// A main camera with a brain blending linearly over one second, and virtual cameras along x.
struct Rig
{
    // Members initialise in declaration order, so the main object exists before the camera and the
    // brain are added to it.
    test::TestWorld& w;
    GameObject& main;
    Camera& camera;
    CameraBrain& brain;

    explicit Rig(test::TestWorld& world)
        : w(world), main(world.Create("Main Camera")), camera(main.AddComponent<Camera>()),
          brain(main.AddComponent<CameraBrain>())
    {
        brain.SetDefaultBlend({CameraBlendStyle::Linear, 1.0f});
    }

    // Height and depth are the same for each camera, so a blend between two of them moves along x
    // alone. The object is switched off only after its component is set up, and callers step the
    // world afterwards, so an inactive camera is no candidate until a test activates it.
    VirtualCamera& Add(const char* name, float x, bool active, int priority = 10)
    {
        GameObject& object = w.Create(name);
        object.GetTransform().SetPosition({x, 10, -10});
        auto& vcam = object.AddComponent<VirtualCamera>();
        vcam.SetPriority(priority);
        object.SetActive(active);
        return vcam;
    }

    float X() const { return main.GetTransform().GetPosition().x; }
};

TEST(CameraBrainTest, SwitchesAndBlendsAsCamerasAreActivatedAndDeactivated)
{
    test::TestWorld w;
    Rig rig(w);
    VirtualCamera& defaultCam = rig.Add("DefaultCamera", 0, true);
    VirtualCamera& portal = rig.Add("PortalCamera", 20, false);
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &defaultCam);
    EXPECT_FALSE(rig.brain.IsBlending()) << "the first camera is cut to";
    EXPECT_FLOAT_EQ(rig.X(), 0.0f);

    // As the camera manager switches: activate the new one, deactivate the old.
    portal.GetGameObject().SetActive(true);
    defaultCam.GetGameObject().SetActive(false);
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &portal);
    EXPECT_TRUE(portal.IsLive());
    EXPECT_FALSE(defaultCam.IsLive());
    ASSERT_TRUE(rig.brain.IsBlending());
    EXPECT_FLOAT_EQ(rig.brain.GetActiveBlend()->Weight(), 0.0f);
    EXPECT_EQ(rig.brain.GetActiveBlend()->from, &defaultCam);
    EXPECT_FLOAT_EQ(rig.X(), 0.0f) << "the blend starts where the camera was";

    w.RunFrames(30);
    ASSERT_TRUE(rig.brain.IsBlending());
    EXPECT_NEAR(rig.brain.GetActiveBlend()->Weight(), 0.5f, 1e-4f);
    EXPECT_NEAR(rig.X(), 10.0f, 1e-3f);

    // That makes 61 frames after the opening one, one more than the 60 the blend lasts, so
    // rounding in the summed frame times cannot leave it unfinished.
    w.RunFrames(31);
    EXPECT_FALSE(rig.brain.IsBlending());
    EXPECT_FLOAT_EQ(rig.X(), 20.0f);

    // And back: default live again, blending the other way.
    defaultCam.GetGameObject().SetActive(true);
    portal.GetGameObject().SetActive(false);
    w.RunFrames(15);
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &defaultCam);
    // The first of the 15 frames opens the blend at weight 0, so 14 count: 20 - 20 * 14 / 60 is
    // about 15.33.
    EXPECT_NEAR(rig.X(), 20.0f - 20.0f * 14.0f / 60.0f, 1e-3f);
}

TEST(CameraBrainTest, HighestPriorityWinsAndTheLatestAmongEquals)
{
    test::TestWorld w;
    Rig rig(w);
    // Cuts replace the rig's one second blend, so a single step shows the final choice.
    rig.brain.SetDefaultBlend({CameraBlendStyle::Cut, 0.0f});
    VirtualCamera& a = rig.Add("A", 0, true, 10);
    VirtualCamera& low = rig.Add("Low", 5, false, 5);
    VirtualCamera& high = rig.Add("High", 10, false, 20);
    VirtualCamera& b = rig.Add("B", 15, false, 10);
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &a);

    low.GetGameObject().SetActive(true);
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &a) << "a lower priority does not take over";

    b.GetGameObject().SetActive(true);
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &b) << "the most recently activated among equals";
    // B shares priority 10 and was activated later; Prioritize puts A ahead again without
    // switching it off and on.
    a.Prioritize();
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &a);

    high.GetGameObject().SetActive(true);
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &high);
    EXPECT_FLOAT_EQ(rig.X(), 10.0f) << "cut: no blend";

    high.GetGameObject().SetActive(false);
    a.GetGameObject().SetActive(false);
    w.Step();
    // B wins without being activated again: it stayed active all along, and its 10 beats Low's 5.
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), &b);
    b.GetGameObject().SetActive(false);
    low.GetGameObject().SetActive(false);
    w.Step();
    EXPECT_EQ(rig.brain.GetActiveVirtualCamera(), nullptr);
    EXPECT_FLOAT_EQ(rig.X(), 15.0f) << "with none active the camera stays where it was";
}

TEST(CameraBrainTest, ASwitchDuringABlendStartsFromWhereTheCameraIs)
{
    test::TestWorld w;
    Rig rig(w);
    VirtualCamera& a = rig.Add("A", 0, true);
    VirtualCamera& b = rig.Add("B", 20, false);
    w.Step();
    b.GetGameObject().SetActive(true);
    a.GetGameObject().SetActive(false);
    // One frame opens the blend and 30 advance it, so it stands at half of its second.
    w.RunFrames(31);
    const float halfway = rig.X();
    EXPECT_NEAR(halfway, 10.0f, 1e-3f);

    a.GetGameObject().SetActive(true);
    b.GetGameObject().SetActive(false);
    w.Step();
    EXPECT_NEAR(rig.X(), halfway, 1e-4f) << "no jump";
    // An interrupted blend has no single camera to start from. It starts from the place held at
    // the switch, so its source camera is null.
    EXPECT_EQ(rig.brain.GetActiveBlend()->from, nullptr);
    w.RunFrames(30);
    // Half of the new blend covers half of the way from 10 back to 0, which gives 5.
    EXPECT_NEAR(rig.X(), halfway * 0.5f, 1e-3f);
    w.RunFrames(31);
    EXPECT_FALSE(rig.brain.IsBlending());
    EXPECT_FLOAT_EQ(rig.X(), 0.0f);
}

TEST(CameraBrainTest, BlendRulesPickTheBlendForAPair)
{
    test::TestWorld w;
    Rig rig(w);
    // A star stands for any camera name. A pair that no rule matches, like PortalCamera to
    // DefaultCamera below, falls back to the rig's one second linear blend.
    rig.brain.SetCustomBlends({{"DefaultCamera", "PortalCamera", {CameraBlendStyle::Cut, 0.0f}},
                               {"*", "HelperUpgradeCamera", {CameraBlendStyle::EaseInOut, 0.5f}},
                               {"HelperUpgradeCamera", "*", {CameraBlendStyle::Linear, 3.0f}}});
    struct Case
    {
        const char* from;
        const char* to;
        CameraBlendStyle style;
        float time;
    };
    const Case cases[] = {
        {"DefaultCamera", "PortalCamera", CameraBlendStyle::Cut, 0.0f},
        {"PortalCamera", "HelperUpgradeCamera", CameraBlendStyle::EaseInOut, 0.5f},
        {"HelperUpgradeCamera", "DefaultCamera", CameraBlendStyle::Linear, 3.0f},
        {"PortalCamera", "DefaultCamera", CameraBlendStyle::Linear, 1.0f},
    };
    for (const Case& c : cases)
    {
        const CameraBlendDefinition blend = rig.brain.BlendFor(c.from, c.to);
        EXPECT_EQ(blend.style, c.style) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(blend.time, c.time) << c.from << " -> " << c.to;
    }

    CameraBlend ease;
    ease.style = CameraBlendStyle::EaseInOut;
    ease.duration = 2.0f;
    ease.elapsed = 0.5f;
    // A quarter of the way through, the eased weight is 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125
    // = 0.15625, where a linear blend would give 0.25.
    EXPECT_NEAR(ease.Weight(), 0.15625f, 1e-6f);
    ease.elapsed = 1.0f;
    EXPECT_NEAR(ease.Weight(), 0.5f, 1e-6f);
}

TEST(CameraBrainTest, BlendsFollowGameTimeUnlessToldOtherwise)
{
    for (bool ignore : {false, true})
    {
        test::TestWorld w;
        Rig rig(w);
        rig.brain.SetIgnoreTimeScale(ignore);
        VirtualCamera& a = rig.Add("A", 0, true);
        VirtualCamera& b = rig.Add("B", 20, false);
        w.Step();
        Time::SetTimeScale(0.5f);
        b.GetGameObject().SetActive(true);
        a.GetGameObject().SetActive(false);
        w.RunFrames(31);
        // After the opening frame, 30 frames advance the blend. They are 0.5 s of real time, which
        // gives x = 10, but at half speed only 0.25 s of game time, which gives x = 5.
        EXPECT_NEAR(rig.X(), ignore ? 10.0f : 5.0f, 1e-3f) << (ignore ? "real time" : "game time");
    }
}

TEST(CameraBrainTest, NoiseShakesTheLiveCameraByItsGains)
{
    test::TestWorld w;
    Rig rig(w);
    rig.brain.SetDefaultBlend({CameraBlendStyle::Cut, 0.0f});
    VirtualCamera& gameplay = rig.Add("GameplayCamera", 0, true);
    auto& noise = gameplay.GetGameObject().AddComponent<CameraNoise>();
    EXPECT_EQ(gameplay.GetNoise(), &noise);

    noise.SetAmplitudeGain(0.0f);
    noise.SetFrequencyGain(0.0f);
    w.RunFrames(10);
    EXPECT_EQ(rig.main.GetTransform().GetPosition(), Vector3(0, 10, -10)) << "gains of zero hold still";

    // The chop shake: amplitude 2, frequency 0.1.
    noise.SetAmplitudeGain(2.0f);
    noise.SetFrequencyGain(0.1f);
    // One frame's offset may be close to zero, so the largest of the nine is what proves movement.
    // The upper bound checked in the loop works out to 0.6.
    float largest = 0.0f;
    for (int frame = 0; frame < 9; ++frame)
    {
        w.Step();
        const Vector3 offset = rig.main.GetTransform().GetPosition() - Vector3(0, 10, -10);
        largest = std::max(largest, offset.Magnitude());
        EXPECT_LE(offset.Magnitude(), 2.0f * 0.2f * 1.5f) << "within the amplitude times the gain";
    }
    EXPECT_GT(largest, 0.01f) << "the live camera shakes";
    EXPECT_GT(Quaternion::Angle(rig.main.GetTransform().GetRotation(), Quaternion::Identity()), 0.01f);
    EXPECT_EQ(gameplay.GetGameObject().GetTransform().GetPosition(), Vector3(0, 10, -10))
        << "the shake is the camera's, not the virtual camera's object";

    // One step later the camera is exactly back in place, so offsets do not add up from frame to
    // frame.
    noise.SetAmplitudeGain(0.0f);
    w.Step();
    EXPECT_EQ(rig.main.GetTransform().GetPosition(), Vector3(0, 10, -10));

    // The same gains give the same shake: it depends on time and seed only.
    CameraNoise& a = w.Create("N1").AddComponent<CameraNoise>();
    CameraNoise& b = w.Create("N2").AddComponent<CameraNoise>();
    w.RunFrames(5);
    EXPECT_EQ(a.GetPositionOffset(), b.GetPositionOffset());
}

TEST(CameraBrainTest, FollowAndLookAtTargets)
{
    test::TestWorld w;
    Rig rig(w);
    GameObject& player = w.Create("Player");
    GameObject& portal = w.Create("Portal");
    portal.GetTransform().SetPosition({0, 0, 40});
    VirtualCamera& follow = rig.Add("Follow", 0, true);
    follow.SetFollow(&player.GetTransform());
    follow.SetFollowOffset({0, 12, -9});
    follow.SetLookAt(&player.GetTransform());
    follow.SetFieldOfView(40.0f);
    w.Step();
    // With the follow offset added, the camera belongs at (5, 0 + 12, 3 - 9) = (5, 12, -6).
    player.GetTransform().SetPosition({5, 0, 3});
    w.Step();
    // Held by reference, so it also shows the pose after the later step, when the look-at target
    // has changed.
    const Transform& cam = rig.main.GetTransform();
    EXPECT_NEAR(cam.GetPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(cam.GetPosition().y, 12.0f, 1e-4f);
    EXPECT_NEAR(cam.GetPosition().z, -6.0f, 1e-4f);
    const Vector3 towards = (player.GetTransform().GetPosition() - cam.GetPosition()).Normalized();
    EXPECT_NEAR(Vector3::Dot(cam.Forward(), towards), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.camera.GetFieldOfView(), 40.0f) << "the lens goes to the camera";
    EXPECT_NEAR(follow.GetTransform().GetPosition().z, -6.0f, 1e-4f)
        << "the virtual camera's object moves along";

    follow.SetLookAt(&portal.GetTransform());
    w.Step();
    // From (5, 12, -6) to the portal the direction is (-5, -12, 46), whose normalised z is about
    // 0.96. Looking at the player it was 9 / 15 = 0.6, so the 0.9 limit tells the two apart.
    EXPECT_GT(cam.Forward().z, 0.9f);
}

} // namespace
} // namespace tl
