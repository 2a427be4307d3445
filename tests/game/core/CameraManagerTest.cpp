/*
 * Exercises the switching between virtual cameras: which camera object is active, which config the
 * manager reports as current, and which camera the brain on the main camera has live. The fixture
 * builds a manager with four configured cameras inside one batch, then steps once so that the
 * tests start from a settled scene. The tests call the permanent or temporary switch, run the
 * world past the moments of interest and compare the names of the active objects. The last test
 * builds its own world, because it needs a broken config list that the fixture would not produce.
 */
#include "game/core/CameraManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/media/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/game/TestGameWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

// A brain on the main camera and one virtual camera per name; only the default starts active, as
// the level scenes set them up.
class CameraManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameObject& main = w.Create("Main Camera");
        main.AddComponent<Camera>();
        brain = &main.AddComponent<CameraBrain>();

        // The configs are pushed after the manager has been added, so adding and filling sit in
        // one batch and the manager is checked only after EndBatch and a step.
        w->BeginBatch();
        manager = &w.Add<CameraManager>("Cameras");
        for (Cameras camera : {Cameras::DefaultCamera, Cameras::PortalCamera, Cameras::ShaperCamera,
                               Cameras::HelperUpgradeCamera})
        {
            GameObject& object = w.Create(std::string(tl::EnumName(camera)));
            vcams[camera] = &object.AddComponent<VirtualCamera>();
            // Just one object may start active; otherwise Active() would list several names before
            // any switch.
            object.SetActive(camera == Cameras::DefaultCamera);
            manager->m_Configs.push_back({vcams[camera], camera});
        }
        w->EndBatch();
        w.Step();
    }

    /// The cameras whose objects are active, by name.
    std::vector<std::string> Active() const
    {
        // The map is ordered by enum value, so the names come out in that order and not in the
        // order of activation. The expected lists hold a single name, which also proves that the
        // other cameras are off.
        std::vector<std::string> active;
        for (const auto& [camera, vcam] : vcams)
            if (vcam->GetGameObject().ActiveSelf())
                active.emplace_back(tl::EnumName(camera));
        return active;
    }
    using Names = std::vector<std::string>;

    // The pointers below refer to objects that live in this world, so they are good only as long
    // as it is.
    TestGameWorld w;
    CameraBrain* brain = nullptr;
    CameraManager* manager = nullptr;
    std::map<Cameras, VirtualCamera*> vcams;
};

TEST_F(CameraManagerTest, BeforeTheFirstFrameTheDefaultIsCurrent)
{
    EXPECT_EQ(CameraManager::Instance.Get(), manager);
    EXPECT_EQ(manager->m_DefaultCameraConfig.VCam.Get(), vcams[Cameras::DefaultCamera]);
    EXPECT_EQ(manager->CurrentCameraConfig().Camera, Cameras::DefaultCamera);
    EXPECT_EQ(brain->GetActiveVirtualCamera(), vcams[Cameras::DefaultCamera]);
}

TEST_F(CameraManagerTest, APermanentSwitchMakesTheCameraLiveForGood)
{
    manager->SwitchCameraPermanent(Cameras::ShaperCamera);
    EXPECT_EQ(Active(), (Names{"ShaperCamera"}));
    // Ten seconds is far longer than the temporary switches used here, so a timed return started
    // by mistake would show up.
    w.RunFor(10.0);
    EXPECT_EQ(Active(), (Names{"ShaperCamera"}));
    EXPECT_EQ(brain->GetActiveVirtualCamera(), vcams[Cameras::ShaperCamera]);
    EXPECT_EQ(manager->CurrentCameraConfig().Camera, Cameras::ShaperCamera);
}

TEST_F(CameraManagerTest, ATemporarySwitchReturnsAfterItsRealTimeEvenInSlowMotion)
{
    // At half speed 2.05 real seconds are only about 1.03 seconds of game time. A return counted
    // in game time would therefore still be pending at the last check.
    Time::SetTimeScale(0.5f);
    manager->SwitchCameraTemporary(Cameras::PortalCamera, 2.0f);
    EXPECT_EQ(Active(), (Names{"PortalCamera"})) << "live at once";
    w.RunFor(1.95);
    EXPECT_EQ(Active(), (Names{"PortalCamera"}));
    w.RunFor(0.1);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"})) << "2 real seconds, whatever the time scale";
    EXPECT_EQ(manager->CurrentCameraConfig().Camera, Cameras::DefaultCamera);
}

TEST_F(CameraManagerTest, ATemporarySwitchReturnsEvenWhenTheManagerIsDisabledMeanwhile)
{
    // Counted before the switch, so anything the switch creates to time its return must be gone
    // again by the end.
    const size_t objects = w->ObjectCount();
    manager->SwitchCameraTemporary(Cameras::PortalCamera, 1.0f);
    // One frame passes first, so the manager is disabled while the return is already pending.
    w.Step();
    manager->SetEnabled(false);
    w.RunFor(1.1);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"}));
    EXPECT_EQ(manager->CurrentCameraConfig().Camera, Cameras::DefaultCamera);
    EXPECT_EQ(w->ObjectCount(), objects) << "nothing is left behind once the switch back is done";
}

TEST_F(CameraManagerTest, OverlappingTemporarySwitchesEachReturnToTheCameraLiveWhenTheyBegan)
{
    // The first switch starts at 0 s with the default live, the second at 1 s with PortalCamera
    // live. The returns are thus due at 2 s and 3 s, and the checks fall at 2.05 s and 3.05 s. In
    // the messages A is PortalCamera and B is ShaperCamera.
    manager->SwitchCameraTemporary(Cameras::PortalCamera, 2.0f);
    w.RunFor(1.0);
    manager->SwitchCameraTemporary(Cameras::ShaperCamera, 2.0f);
    EXPECT_EQ(Active(), (Names{"ShaperCamera"}));
    w.RunFor(1.05);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"})) << "at 2 s the first returns to the default, turning B off";
    w.RunFor(1.0);
    EXPECT_EQ(Active(), (Names{"PortalCamera"})) << "at 3 s the second returns to A, turning the default off";
    w.RunFor(5.0);
    EXPECT_EQ(Active(), (Names{"PortalCamera"})) << "and A stays live";
    EXPECT_EQ(manager->CurrentCameraConfig().Camera, Cameras::PortalCamera);
}

TEST_F(CameraManagerTest, SwitchingToTheLiveCameraLeavesItLive)
{
    manager->SwitchCameraPermanent(Cameras::DefaultCamera);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"}));

    manager->SwitchCameraTemporary(Cameras::DefaultCamera, 1.0f);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"}));
    w.RunFor(1.1);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"}));

    // The switch back of a temporary switch finds its target live already.
    manager->SwitchCameraTemporary(Cameras::PortalCamera, 1.0f);
    // The permanent switch lands inside the 1 s wait, so the pending return finds the default
    // already active and must not turn it off.
    manager->SwitchCameraPermanent(Cameras::DefaultCamera);
    w.RunFor(1.1);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"}));
    w.Step();
    EXPECT_EQ(brain->GetActiveVirtualCamera(), vcams[Cameras::DefaultCamera]);
}

TEST_F(CameraManagerTest, ACameraWithoutAConfigIsALookupFailureThatChangesNothing)
{
    // TableCamera and ChairCamera are not among the four cameras that SetUp configures.
    manager->SwitchCameraTemporary(Cameras::TableCamera, 2.0f);
    manager->SwitchCameraPermanent(Cameras::ChairCamera);
    EXPECT_TRUE(w.LogContains("SwitchCameraTemporary to TableCamera, which has no config", LogLevel::Error));
    EXPECT_TRUE(w.LogContains("SwitchCameraPermanent to ChairCamera, which has no config", LogLevel::Error));
    // Longer than the 2 s asked for, so a return left over from the failed switch would have run.
    w.RunFor(3.0);
    EXPECT_EQ(Active(), (Names{"DefaultCamera"}));
    EXPECT_EQ(manager->CurrentCameraConfig().Camera, Cameras::DefaultCamera);
}

TEST(CameraManagerSetUp, TwoConfigsOfOneCameraAreAFailureThatKeepsTheFirst)
{
    TestGameWorld w;
    w->BeginBatch();
    CameraManager& manager = w.Add<CameraManager>("Cameras");
    VirtualCamera& first = w.Add<VirtualCamera>("First");
    VirtualCamera& second = w.Add<VirtualCamera>("Second");
    // Both entries carry the same key but point to different cameras, so the current config tells
    // which of them was kept.
    manager.m_Configs = {{&first, Cameras::DefaultCamera}, {&second, Cameras::DefaultCamera}};
    w->EndBatch();
    w.Step();
    EXPECT_TRUE(w.LogContains("m_Configs has two configs for DefaultCamera", LogLevel::Error));
    EXPECT_EQ(manager.CurrentCameraConfig().VCam.Get(), &first);
}

} // namespace
} // namespace tg::test
