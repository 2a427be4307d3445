/*
 * Checks how fast the player moves, how it turns and walks under touch and joystick, and what the
 * walk sets off: the pose, the sound and the sway of the stack. Each test builds its own
 * PlayerScene, sets levels and fields, and runs a first frame in which the speed is worked out.
 * After that it feeds input and compares positions, angles and tweens with values derived from the
 * frame time.
 */
#include "game/upgrades/GetUpgrades.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "tests/game/player/PlayerScene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using tl::Vector3;

// Finds the sway by name; the tween that settles the stack after a walk is looked up by the
// stack's transform instead.
constexpr const char* kSway = "PoopStackRotation";

// An Euler angle read back in [0, 360) as a signed angle.
float Signed(float degrees)
{
    // 356 degrees comes back as -4, while 4 and 180 stay as they are.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

float Yaw(const tl::Transform& transform)
{
    return Signed(transform.GetEulerAngles().y);
}

TEST(PlayerSpeed, BaseSpeedPlusTheWalkingSpeedLevelCappedAtTwenty)
{
    struct Case
    {
        float base;
        int level;
        float speed;
    };
    // 18 + 4 would be 22 and 19.5 + 1 would be 20.5, so both are held at 20; the other two stay
    // below the cap.
    const Case cases[] = {{5.0f, 3, 8.0f}, {18.0f, 4, 20.0f}, {0.0f, 2, 2.0f}, {19.5f, 1, 20.0f}};
    for (const Case& c : cases)
    {
        PlayerScene scene;
        scene.Player().m_BaseMoveSpeed = c.base;
        scene.SetLevel(Upgradable::PLAYER_SPEED, c.level);
        scene.World().Step();
        EXPECT_FLOAT_EQ(scene.Movement().m_MoveSpeed, c.speed) << "base " << c.base << ", level " << c.level;
        EXPECT_TRUE(scene.Player().CanMove);
    }
}

TEST(PlayerSpeed, TheLastCallWinsBetweenTheRunningBoostAndAnUpgrade)
{
    PlayerScene scene;
    scene.World().Step();
    // Base 5 plus level 1. The boost then gives 5 + 7 = 12, not 6 + 7, and the upgrade to level 2
    // gives 5 + 2 = 7, so each call replaces the bonus before it.
    EXPECT_FLOAT_EQ(scene.Movement().m_MoveSpeed, 6.0f);

    scene.Player().UpdatePlayerMoveSpeedBy(7.0f); // the running boost's bonus
    EXPECT_FLOAT_EQ(scene.Movement().m_MoveSpeed, 12.0f);

    scene.SetLevel(Upgradable::PLAYER_SPEED, 2);
    GetUpgrades::Instance->UpdatePlayerSpeedLevel();
    EXPECT_FLOAT_EQ(scene.Movement().m_MoveSpeed, 7.0f);
}

TEST(PlayerSpeed, ADisabledPlayerStopsListeningAndListensAgainWhenEnabled)
{
    PlayerScene scene;
    scene.World().Step();
    // While disabled, the player keeps 5 + 1 through the upgrade to level 3; the same call after
    // enabling gives 5 + 3.
    scene.Player().SetEnabled(false);
    scene.SetLevel(Upgradable::PLAYER_SPEED, 3);
    GetUpgrades::Instance->UpdatePlayerSpeedLevel();
    EXPECT_FLOAT_EQ(scene.Movement().m_MoveSpeed, 6.0f);

    scene.Player().SetEnabled(true);
    GetUpgrades::Instance->UpdatePlayerSpeedLevel();
    EXPECT_FLOAT_EQ(scene.Movement().m_MoveSpeed, 8.0f);
}

TEST(PlayerWalk, ATouchWithTheJoystickCentredMovesNothing)
{
    PlayerScene scene;
    scene.World().Step();
    const Vector3 start = scene.Player().GetTransform().GetPosition();
    scene.Steer({0.0f, 0.0f});
    scene.World().RunFor(0.5);

    EXPECT_TRUE(scene.Player().m_IsTouching);
    EXPECT_EQ(scene.Player().GetTransform().GetPosition(), start);
    EXPECT_FALSE(scene.Animator().GetBool("Run"));
    EXPECT_FALSE(scene.RunningSound().IsPlaying());
    EXPECT_FALSE(tl::Tweens::IsTweening(kSway));
}

TEST(PlayerWalk, ADeflectionWithoutATouchMovesNothing)
{
    PlayerScene scene;
    scene.World().Step();
    const Vector3 start = scene.Player().GetTransform().GetPosition();
    // The joystick is set directly because Steer would put a touch down as well.
    scene.World().SetJoystick({0.0f, 1.0f});
    scene.World().RunFor(0.5);
    EXPECT_EQ(scene.Player().GetTransform().GetPosition(), start);
}

TEST(PlayerWalk, TurnsTowardsTheJoystickAtTheTurningRateAndWalksWhereItFaces)
{
    PlayerScene scene;
    scene.World().Step();
    const float dt = scene.World().FrameDt();
    scene.Steer({1.0f, 0.0f}); // right: +x, a quarter turn from the start
    scene.World().Step();

    tl::Transform& transform = scene.Player().GetTransform();
    EXPECT_NEAR(Yaw(transform), 720.0f * dt, 1e-3f);
    // One frame's walk along the new facing, at full speed whatever the deflection.
    const Vector3 step = transform.GetPosition();
    EXPECT_NEAR(step.Magnitude(), 6.0f * dt, 1e-3f);
    // The player started at the origin, so x over z is the tangent of its heading: the step
    // follows the facing after the turn, not the joystick's direction.
    EXPECT_NEAR(step.x / step.z, std::tan(720.0f * dt * 3.14159265f / 180.0f), 1e-3f);

    // A quarter turn at 720 degrees a second takes 0.125 s. The remaining 0.375 s at 6 units a
    // second add 2.25 units along x, hence the bound of 2.
    scene.World().RunFor(0.5);
    EXPECT_NEAR(Yaw(transform), 90.0f, 1e-3f);
    EXPECT_GT(transform.GetPosition().x, 2.0f);
    EXPECT_EQ(scene.Movement().m_MovementDirection, Vector3(1.0f, 0.0f, 0.0f));

    // Half a deflection walks just as fast.
    const float x = transform.GetPosition().x;
    scene.Steer({0.5f, 0.0f});
    scene.World().RunFrames(2);
    EXPECT_NEAR(transform.GetPosition().x - x, 2 * 6.0f * dt, 1e-3f);
}

TEST(PlayerWalk, TheAgentKeepsTheWalkOnTheGround)
{
    PlayerScene scene;
    scene.World().Step();
    scene.Steer({0.0f, -1.0f});
    // 4 s at 6 units a second would cover 24 units, but the ground ends 10 units from the centre,
    // so the player has to be held at the edge.
    scene.World().RunFor(4.0);
    const Vector3 position = scene.Player().GetTransform().GetPosition();
    EXPECT_GT(position.z, -10.0f);
    EXPECT_LT(position.z, -9.0f);
    EXPECT_NEAR(position.y, 0.0f, 0.2f);
}

TEST(PlayerWalk, WalkingRunsTheRunningPoseTheSoundAndTheStackSway)
{
    PlayerScene scene;
    scene.World().Step();
    // Counted before the walk, so the last check can show that walking adds a single tween.
    const size_t tweens = tl::Tweens::System().ActiveCount();
    scene.Steer({0.0f, -1.0f});
    scene.World().Step();
    tl::Transform& stack = scene.Stack().GetTransform();

    EXPECT_TRUE(scene.Animator().GetBool("Run"));
    EXPECT_TRUE(scene.RunningSound().IsPlaying());
    EXPECT_TRUE(tl::Tweens::IsTweening(kSway));
    // From +4 degrees about the stack's forward axis to -4 over 0.5 s, and back.
    scene.World().RunFor(0.5);
    EXPECT_NEAR(Signed(stack.GetLocalEulerAngles().z), -4.0f, 0.1f);
    scene.World().RunFor(0.5);
    EXPECT_NEAR(Signed(stack.GetLocalEulerAngles().z), 4.0f, 0.1f);
    EXPECT_EQ(tl::Tweens::System().ActiveCount(), tweens + 1) << "one sway, not one per frame";
}

TEST(PlayerWalk, ReleasingTheTouchStopsAndSettlesTheStackAtFourDegrees)
{
    PlayerScene scene;
    scene.World().Step();
    scene.Steer({0.0f, -1.0f});
    // A quarter second is half of the swing from +4 to -4, so the stack is near 0 and has some way
    // to go back to 4.
    scene.World().RunFor(0.25);
    tl::Transform& stack = scene.Stack().GetTransform();
    ASSERT_LT(Signed(stack.GetLocalEulerAngles().z), 1.0f);

    scene.Release();
    scene.World().Step();
    const Vector3 stopped = scene.Player().GetTransform().GetPosition();
    EXPECT_FALSE(scene.Player().m_IsTouching);
    EXPECT_FALSE(scene.Animator().GetBool("Run"));
    EXPECT_FALSE(scene.RunningSound().IsPlaying());
    // The named sway has ended and a tween on the stack's own transform takes the angle back; it
    // is unfinished after 0.2 s and done after 0.4 s.
    EXPECT_FALSE(tl::Tweens::IsTweening(kSway));
    EXPECT_TRUE(tl::Tweens::IsTweening(stack));

    scene.World().RunFor(0.2);
    EXPECT_LT(Signed(stack.GetLocalEulerAngles().z), 3.9f);
    scene.World().RunFor(0.2);
    EXPECT_NEAR(Signed(stack.GetLocalEulerAngles().z), 4.0f, 1e-3f);
    EXPECT_FALSE(tl::Tweens::IsTweening(stack));
    EXPECT_EQ(scene.Player().GetTransform().GetPosition(), stopped);
}

TEST(PlayerWalk, PausingStopsTheWalkUntilResumed)
{
    PlayerScene scene;
    scene.World().Step();
    scene.Steer({0.0f, -1.0f});
    scene.World().RunFor(0.2);
    scene.Player().PausePlayermovement();
    // One frame lets the pause take hold before the position is noted.
    scene.World().Step();
    const Vector3 paused = scene.Player().GetTransform().GetPosition();
    scene.World().RunFor(0.3);

    EXPECT_FALSE(scene.Player().CanMove);
    EXPECT_TRUE(scene.Player().m_IsTouching);
    EXPECT_FALSE(scene.Animator().GetBool("Run"));
    EXPECT_EQ(scene.Player().GetTransform().GetPosition(), paused);

    // The touch was held throughout, so no new one is needed. 0.2 s at 6 units a second is 1.2
    // units at best, hence the bound of 1.
    scene.Player().ResumePlayermOVEMENT();
    scene.World().RunFor(0.2);
    EXPECT_LT(scene.Player().GetTransform().GetPosition().z, paused.z - 1.0f);
}

} // namespace
} // namespace tg::test
