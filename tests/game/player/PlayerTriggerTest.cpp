#include "game/wood/ChopMachineController.h"
#include "game/wood/Machine.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/player/PlayerScene.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using tl::Vector3;

// A walk straight ahead over five logs with room for four.
TEST(PlayerTriggers, WalkingOverLogsStacksThemUpToTheCapacityAndLeavesTheRestOnTheGround)
{
    PlayerScene scene;
    scene.World().Step();
    PlayerStackManager& stack = scene.Stack();
    ASSERT_EQ(stack.m_MaxStackCounter, 4); // 2 + 2 per level, level 1

    scene.Steer({0.0f, 1.0f});
    scene.World().RunFor(1.5);
    scene.Release();
    scene.World().RunFor(1.0);

    EXPECT_EQ(stack.CurrentStackCounter(), 4);
    // The loop below indexes this list up to 3, so a shorter list has to end the test here.
    ASSERT_EQ(stack.m_ActiveStackList.size(), 4u);
    EXPECT_TRUE(stack.HasReachedMaxLimit);
    EXPECT_TRUE(stack.m_MaxText->ActiveSelf());
    // Logs are numbered from 1 and the list from 0: log 1 sits at index 0, log 4 at index 3.
    for (int i = 1; i <= 4; ++i)
    {
        Wood& log = scene.Log(i);
        EXPECT_EQ(stack.m_ActiveStackList[i - 1].Get(), &log) << "in the order walked over";
        EXPECT_FALSE(log.CanBePicked);
        EXPECT_TRUE(log.m_RB->IsKinematic());
        EXPECT_EQ(log.GetTransform().GetParent(), stack.m_StackParent.Get());
    }
    // The log over the limit must stay wholly untouched: still pickable, still moved by physics,
    // and without a parent.
    Wood& left = scene.Log(5);
    EXPECT_TRUE(left.CanBePicked);
    EXPECT_FALSE(left.m_RB->IsKinematic());
    EXPECT_EQ(left.GetTransform().GetParent(), nullptr);
    EXPECT_GT(scene.Player().GetTransform().GetPosition().z, 6.5f) << "the player did walk over it";
    EXPECT_EQ(scene.Prefs().GetInt("WoodPickTut", 0), 1);
}

TEST(PlayerTriggers, WalkingIntoAZoneAndOutAgainBeginsAndEndsItOnce)
{
    PlayerScene scene;
    scene.World().Step();
    RecordingZone& zone = scene.Zone();

    scene.Steer({-1.0f, 0.0f});
    scene.World().RunFor(0.8);
    EXPECT_EQ(zone.begins, 1);
    EXPECT_EQ(zone.ends, 0);
    // Past x = -3 the player is still inside; on the way back it is out again by x = -2.
    EXPECT_LT(scene.Player().GetTransform().GetPosition().x, -3.0f);

    scene.Steer({1.0f, 0.0f});
    scene.World().RunFor(1.0);
    EXPECT_EQ(zone.begins, 1);
    EXPECT_EQ(zone.ends, 1);
    EXPECT_GT(scene.Player().GetTransform().GetPosition().x, -2.0f);
}

TEST(PlayerTriggers, WithoutCanPickupZonesAreIgnoredButLeavingIsStillReported)
{
    PlayerScene scene;
    scene.World().Step();
    RecordingZone& zone = scene.Zone();
    scene.Steer({-1.0f, 0.0f});
    scene.World().RunFor(0.8);
    ASSERT_EQ(zone.begins, 1);

    // Cleared while the player stands inside, with the leftward steering still in force, so the
    // next contact is the exit.
    scene.Player().CanPickup = false; // as while riding a machine
    scene.World().RunFor(0.6);
    EXPECT_EQ(zone.ends, 1) << "walked out on the far side";
    scene.Steer({1.0f, 0.0f});
    // The return visit is split in two: after 0.9 s the player is inside and no begin was counted,
    // after 0.7 s more it is out and the second end was. A zone can therefore get an end without a
    // matching begin and has to cope with that.
    scene.World().RunFor(0.9);
    EXPECT_EQ(zone.begins, 1);
    EXPECT_GT(scene.Player().GetTransform().GetPosition().x, -5.0f) << "it did walk back in";
    scene.World().RunFor(0.7);
    EXPECT_EQ(zone.ends, 2);
    EXPECT_GT(scene.Player().GetTransform().GetPosition().x, -2.5f);
}

TEST(PlayerTriggers, WithoutCanPickupWoodStaysOnTheGround)
{
    PlayerScene scene;
    scene.World().Step();
    // Cleared before the first move, so log 1 is passed without ever being eligible.
    scene.Player().CanPickup = false;
    scene.Steer({0.0f, 1.0f});
    scene.World().RunFor(0.5);
    EXPECT_GT(scene.Player().GetTransform().GetPosition().z, 2.5f);
    EXPECT_EQ(scene.Stack().CurrentStackCounter(), 0);
    EXPECT_TRUE(scene.Log(1).CanBePicked);
}

TEST(PlayerTriggers, AnUnlockTriggerPassesTheVisitOnToItsMapBlock)
{
    PlayerScene scene;
    scene.World().Step();
    auto& block = scene.Get<RecordingMapBlock>("Map Block");
    scene.Steer({0.0f, -1.0f});
    scene.World().RunFor(0.9);
    EXPECT_EQ(block.starts, 1);
    EXPECT_EQ(block.ends, 0);
    scene.World().RunFor(0.5);
    EXPECT_EQ(block.ends, 1) << "walked on through it";

    // The way back crosses the same trigger with pickup off: starts stays at 1 while ends rises to
    // 2, the same asymmetry as for zones.
    scene.Player().CanPickup = false;
    scene.Steer({0.0f, 1.0f});
    scene.World().RunFor(1.5);
    EXPECT_EQ(block.starts, 1);
    EXPECT_EQ(block.ends, 2);
}

TEST(PlayerMachine, BoardingHopsOntoTheSeatAndSits)
{
    PlayerScene scene;
    scene.World().Step();
    auto& machine = scene.Get<Machine>("Chainsaw");
    PlayerController& player = scene.Player();
    tl::Transform& transform = player.GetTransform();

    player.SetPlayerInMachine(machine);
    // Checked before another frame runs: boarding switches agent, parent, movement and animation
    // at once, and just the hop takes time.
    EXPECT_FALSE(scene.Agent().IsEnabled());
    EXPECT_FALSE(player.CanMove);
    EXPECT_EQ(transform.GetParent(), machine.GetPlayrParent.Get());
    EXPECT_TRUE(scene.Animator().GetBool("Sitting"));

    scene.World().RunFor(0.05);
    EXPECT_NEAR(transform.GetLocalPosition().y, 1.0f, 1e-3f) << "the top of the hop";
    // At 0.25 s in all the hop is over, and the player rests on the origin of its new parent,
    // turned 90 degrees about y.
    scene.World().RunFor(0.2);
    EXPECT_NEAR((transform.GetLocalPosition() - Vector3::Zero()).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(tl::Quaternion::Angle(transform.GetLocalRotation(), tl::Quaternion::Euler(0.0f, 90.0f, 0.0f)),
                0.0f, 1e-2f);

    // Riding: touches are tracked but the joystick no longer walks the character.
    const Vector3 seat = transform.GetPosition();
    scene.Steer({0.0f, 1.0f});
    scene.World().RunFor(0.3);
    EXPECT_TRUE(player.m_IsTouching);
    // Exact equality is meant: neither the joystick nor the machine may shift the seated player at
    // all.
    EXPECT_EQ(transform.GetPosition(), seat);
}

// The yard's player seated on the chainsaw, its hop over.
struct Riding
{
    // The body runs after the members below are initialised, so the references are already bound
    // here. The 0.3 s outlasts the hop, which has ended by 0.25 s.
    Riding()
    {
        scene.World().Step();
        player.SetPlayerInMachine(machine);
        scene.World().RunFor(0.3);
    }
    // Must stay the first member: members are initialised in declaration order, and the references
    // below are looked up in this scene.
    PlayerScene scene;
    Machine& machine = scene.Get<Machine>("Chainsaw");
    tl::GameObject& boardingZone = *scene.Get<ChopMachineController>("Chainsaw").m_ChopMachineZone;
    PlayerController& player = scene.Player();
};

TEST(PlayerMachine, GettingOffTakesPointTwoSecondsThenHandsBackTheWalkAndReopensTheZone)
{
    Riding riding;
    PlayerScene& scene = riding.scene;
    Machine& machine = riding.machine;
    tl::GameObject& boardingZone = riding.boardingZone;
    PlayerController& player = riding.player;
    tl::Transform& transform = player.GetTransform();

    // A log where the character is set down: touched on the way, it is picked up.
    const Vector3 rest = machine.GetPlayerRestingPosition->GetPosition();
    tl::GameObject& log = scene.World().Create("Dropped Log");
    log.SetLayer(10);
    log.GetTransform().SetPosition(rest + Vector3(0.0f, 0.2f, 0.0f));
    auto& wood = log.AddComponent<Wood>();
    // This log is built by hand, so its body reference has to be set here as well.
    wood.m_RB = &log.AddComponent<tl::Rigidbody>();
    log.AddComponent<tl::BoxCollider>().SetSize({0.4f, 0.4f, 1.0f});

    player.CanPickup = false; // as the machine has it while riding
    scene.World().RunFor(0.1);
    // Pickup is still off when getting off begins and comes back on before the next frame, so the
    // log can be collected during the move.
    player.ResetPlayerInMachine(machine);
    player.CanPickup = true; // the machine restores it as the tween starts
    scene.World().RunFor(0.15);
    EXPECT_FALSE(player.CanMove);
    EXPECT_TRUE(scene.Animator().GetBool("Sitting"));
    EXPECT_FALSE(boardingZone.ActiveSelf());

    // This brings the time since getting off to 0.21 s. At 0.15 s the player was still sitting and
    // the zone closed; now everything is handed back together.
    scene.World().RunFor(0.06);
    EXPECT_NEAR((transform.GetPosition() - rest).Magnitude(), 0.0f, 0.05f);
    EXPECT_EQ(transform.GetParent(), nullptr);
    EXPECT_TRUE(scene.Agent().IsEnabled());
    EXPECT_TRUE(player.CanMove);
    EXPECT_FALSE(scene.Animator().GetBool("Sitting"));
    EXPECT_TRUE(boardingZone.ActiveSelf());
    // Guards the index 0 below, which an empty list would not have.
    ASSERT_EQ(scene.Stack().CurrentStackCounter(), 1);
    EXPECT_EQ(scene.Stack().m_ActiveStackList[0].Get(), &wood);

    // And the character walks again from there.
    scene.Steer({-1.0f, 0.0f});
    scene.World().RunFor(0.5);
    EXPECT_LT(transform.GetPosition().x, rest.x - 0.5f);
}

TEST(PlayerMachine, AMachineWithoutARestingPositionIsALookupFailureAndThePlayerGetsOffWhereItIs)
{
    Riding riding;
    PlayerScene& scene = riding.scene;
    Machine& machine = riding.machine;
    PlayerController& player = riding.player;
    // Taken before getting off, since the machine's seat is the reference for where the player
    // should end up.
    const Vector3 seat = player.GetTransform().GetPosition();

    machine.GetPlayerRestingPosition = nullptr;
    player.ResetPlayerInMachine(machine);
    // No frame runs between the call and these checks: without a target there is no movement to
    // wait for, so control, parent and zone are restored within the call itself.
    EXPECT_TRUE(scene.World().LogContains("GetPlayerRestingPosition is not set", tl::LogLevel::Error));
    EXPECT_TRUE(player.CanMove);
    EXPECT_FALSE(scene.Animator().GetBool("Sitting"));
    EXPECT_EQ(player.GetTransform().GetParent(), nullptr);
    // Where it sat, put down on the ground by its agent.
    EXPECT_NEAR(player.GetTransform().GetPosition().x, seat.x, 1e-3f);
    EXPECT_NEAR(player.GetTransform().GetPosition().z, seat.z, 1e-3f);
    EXPECT_TRUE(scene.Agent().IsEnabled());
    EXPECT_TRUE(riding.boardingZone.ActiveSelf());
}

} // namespace
} // namespace tg::test
