/*
 * Checks the timing of a single camera shake, seen through the gains of the noise component on the
 * virtual camera. A request raises both gains for 0.15 s, then they drop to zero and a cooldown of
 * 0.5 s must pass before the next request counts. The tests start shakes, step the world and read
 * the gains and m_CanShakeCam.
 */
#include "game/core/CineCamShaker.h"

#include "platform/core/GameObject.h"
#include "platform/vcam/CameraNoise.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/game/TestGameWorld.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

class CineCamShakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameObject& cam = w.Create("GameplayCamera");
        cam.AddComponent<VirtualCamera>();
        noise = &cam.AddComponent<CameraNoise>();
        // Zero gains make Still() true before the first shake.
        noise->SetAmplitudeGain(0.0f);
        noise->SetFrequencyGain(0.0f);
        w->BeginBatch();
        shaker = &w.Add<CineCamShaker>("Shaker");
        shaker->m_VirtualCam = cam.GetComponent<VirtualCamera>();
        w->EndBatch();
        w.Step();
    }

    // The comparison is exact, so a gain that had faded part of the way would count neither as
    // shaking nor as still.
    bool Shaking() const { return noise->GetAmplitudeGain() == 2.0f && noise->GetFrequencyGain() == 0.1f; }
    bool Still() const { return noise->GetAmplitudeGain() == 0.0f && noise->GetFrequencyGain() == 0.0f; }

    TestGameWorld w;
    CameraNoise* noise = nullptr;
    CineCamShaker* shaker = nullptr;
};

TEST_F(CineCamShakerTest, AShakeLastsFifteenHundredthsThenCoolsDownForHalfASecond)
{
    EXPECT_EQ(CineCamShaker::Instance.Get(), shaker);
    EXPECT_EQ(shaker->m_Noise.Get(), noise) << "found on the virtual camera before the first frame";
    ASSERT_TRUE(shaker->m_CanShakeCam);
    shaker->ShakeCameraOnce();
    EXPECT_TRUE(Shaking());
    // The checks bracket both limits: 0.13 s and 0.18 s around the end of the shake at 0.15 s,
    // then 0.63 s and 0.68 s around the end of the cooldown at 0.65 s.
    w.RunFor(0.13);
    EXPECT_TRUE(Shaking());
    w.RunFor(0.05);
    EXPECT_TRUE(Still());
    EXPECT_FALSE(shaker->m_CanShakeCam);
    w.RunFor(0.45);
    EXPECT_FALSE(shaker->m_CanShakeCam);
    w.RunFor(0.05);
    EXPECT_TRUE(shaker->m_CanShakeCam);
    shaker->ShakeCameraOnce();
    EXPECT_TRUE(Shaking()) << "ready again after 0.65 s";
}

TEST_F(CineCamShakerTest, ShakesAskedForWhileShakingOrCoolingAreDropped)
{
    int shakes = 0;
    bool wasShaking = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        if (frame % 6 == 0 && frame <= 18) // three requests within 0.3 s
            shaker->ShakeCameraOnce();
        // Counts the changes from still to shaking, so one long shake counts once however many
        // frames it covers.
        if (Shaking() && !wasShaking)
            ++shakes;
        wasShaking = Shaking();
        w.Step();
    }
    EXPECT_EQ(shakes, 1);
}

TEST_F(CineCamShakerTest, ADisableDuringAShakeLeavesTheCameraStillAndTheShakerReady)
{
    shaker->ShakeCameraOnce();
    shaker->GetGameObject().SetActive(false);
    EXPECT_TRUE(Still());
    shaker->GetGameObject().SetActive(true);
    EXPECT_TRUE(shaker->m_CanShakeCam);
    shaker->ShakeCameraOnce();
    EXPECT_TRUE(Shaking());
}

} // namespace
} // namespace tg::test
