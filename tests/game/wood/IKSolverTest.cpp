/*
 * Checks the inverse kinematics solver on a straight two-bone arm small enough to work out by
 * hand. Arm builds the bones, puts the solver on the target object and runs one frame, in which
 * the solver places a pivot above each bone. The tests then move the target, step once, and
 * compare joint positions with the bone lengths and the target. The bone list runs from the saw
 * end to the root: index 0 is the forearm, index 1 the upper arm.
 */
#include "game/wood/IKSolver.h"

#include "platform/core/GameObject.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using tl::Vector3;

/// A two-bone arm standing straight up: shoulder at the origin, elbow at 4, the saw end at 8; the
/// solver on a target object, the pole off to the side. Nothing has run.
struct Arm
{
    explicit Arm(int iterations = 10, Vector3 pole = {5.0f, 4.0f, 0.0f})
    {
        shoulder = &world.Create("Shoulder").GetTransform();
        elbow = &world.Create("Elbow", &shoulder->GetGameObject()).GetTransform();
        elbow->SetPosition({0.0f, 4.0f, 0.0f});
        end = &world.Create("Saw End", &elbow->GetGameObject()).GetTransform();
        end->SetPosition({0.0f, 8.0f, 0.0f});
        tl::Transform& poleObject = world.Create("Pole").GetTransform();
        poleObject.SetPosition(pole);

        tl::GameObject& target = world.Create("Target");
        // The target starts exactly on the arm's end, so the first frame has no distance to close.
        target.GetTransform().SetPosition({0.0f, 8.0f, 0.0f});
        // Kept inactive while the solver is added and filled in, so that it does not start with an
        // empty bone list.
        target.SetActive(false);
        solver = &target.AddComponent<IKSolver>();
        solver->bones.resize(2);
        solver->bones[0].bone = elbow;
        solver->bones[1].bone = shoulder;
        solver->endPointOfLastBone = end;
        solver->poleTarget = &poleObject;
        solver->iterations = iterations;
        target.SetActive(true);
        world.Step();
    }

    void MoveTargetTo(const Vector3& position)
    {
        // The solver sits on the target object, so moving its own transform moves the target.
        solver->GetTransform().SetPosition(position);
        world.Step();
    }
    // After initialising, a slot holds the pivot and not the original bone, so this gives the
    // joint's position.
    Vector3 Pivot(int i) const { return solver->bones[static_cast<size_t>(i)].bone->GetPosition(); }

    tl::test::TestWorld world;
    tl::Transform* shoulder = nullptr;
    tl::Transform* elbow = nullptr;
    tl::Transform* end = nullptr;
    IKSolver* solver = nullptr;
};

// One NaN or infinite component is enough to fail.
bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Each pivot becomes the parent of its bone and takes over its slot and name. The forearm's pivot
// is at height 4 and its far end at 8, so its up is (0, -1, 0), and going back 4 along it reaches
// (0, 8, 0).
TEST(IKSolver, InitialisingPutsAPivotAlongEachBoneAndMeasuresItWithoutMovingAnything)
{
    Arm arm;
    ASSERT_TRUE(arm.solver->editorInitialized);
    EXPECT_TRUE(arm.solver->needResetOption);
    const IKSolver::Bone& forearm = arm.solver->bones[0];
    const IKSolver::Bone& upperArm = arm.solver->bones[1];
    EXPECT_FLOAT_EQ(forearm.length, 4.0f);
    EXPECT_FLOAT_EQ(upperArm.length, 4.0f);
    EXPECT_EQ(forearm.bone->GetGameObject().GetName(), "Elbow");
    EXPECT_EQ(arm.elbow->GetParent(), forearm.bone.Get());
    EXPECT_EQ(arm.shoulder->GetParent(), upperArm.bone.Get());
    // Up runs from the far end to the pivot: pivot − up × length is the far end.
    EXPECT_LT(
        Vector3::Distance(forearm.bone->GetPosition() - forearm.bone->Up() * 4.0f, arm.end->GetPosition()),
        1e-4f);
    EXPECT_LT(Vector3::Distance(arm.end->GetPosition(), {0.0f, 8.0f, 0.0f}), 1e-4f);
}

TEST(IKSolver, ATargetThatStaysPutSolvesNothing)
{
    Arm arm;
    const Vector3 before = arm.end->GetPosition();
    arm.world.RunFrames(5);
    // Compared exactly, not within a tolerance: even a tiny turn from a needless solve would fail.
    EXPECT_EQ(arm.end->GetPosition(), before);
    EXPECT_EQ(arm.solver->lastTargetPosition, Vector3(0.0f, 8.0f, 0.0f));
}

TEST(IKSolver, MoreIterationsBringTheSawEndCloserToAReachableTargetWithTheRootHeld)
{
    // About 5.83 from the root (the root of 9 + 25), inside the arm's reach of 8.
    const Vector3 target{3.0f, 5.0f, 0.0f};
    float gap[2] = {};
    const int iterations[2] = {1, 10};
    for (int i = 0; i < 2; ++i)
    {
        // A new arm for each count, so the second solve does not start from the first one's
        // result.
        Arm arm(iterations[i]);
        arm.MoveTargetTo(target);
        gap[i] = Vector3::Distance(arm.end->GetPosition(), target);
        EXPECT_LT(Vector3::Distance(arm.Pivot(1), Vector3::Zero()), 1e-4f) << "the root stays";
        EXPECT_NEAR(Vector3::Distance(arm.Pivot(0), arm.Pivot(1)), 4.0f, 1e-3f);
        EXPECT_EQ(arm.solver->lastTargetPosition, target);
    }
    EXPECT_LT(gap[1], gap[0]);
    // The gap is a tolerance because the solver closes in on the target step by step.
    EXPECT_LT(gap[1], 0.05f);
}

TEST(IKSolver, ATargetBeyondReachStretchesTheArmTowardItWithEveryBoneAtItsLength)
{
    Arm arm;
    // The target is 20 away and the arm 8 long, so it should lie straight along x with its end at
    // (8, 0, 0).
    arm.MoveTargetTo({20.0f, 0.0f, 0.0f});
    EXPECT_LT(Vector3::Distance(arm.Pivot(1), Vector3::Zero()), 1e-4f);
    EXPECT_NEAR(Vector3::Distance(arm.Pivot(0), arm.Pivot(1)), 4.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(arm.end->GetPosition(), arm.Pivot(0)), 4.0f, 1e-3f);
    EXPECT_LT(Vector3::Distance(arm.end->GetPosition(), {8.0f, 0.0f, 0.0f}), 0.05f);
}

// A direction from a pivot to a point on that same pivot has no length, and normalising it can
// give NaN that spreads through the rotations. Both cases create such a direction, and the arm
// must stay finite with its upper bone still 4 long.
TEST(IKSolver, ATargetOrPoleOnAPivotLeavesThatTurnOutInsteadOfBreakingTheArm)
{
    const struct
    {
        Vector3 pole;
        Vector3 target;
    } cases[] = {
        {{0.0f, 10.0f, 0.0f}, {0.0f, 4.0f, 0.0f}}, // the pole pass puts the elbow on the target
        {{0.0f, 0.0f, 0.0f}, {3.0f, 5.0f, 0.0f}},  // the pole on the root
    };
    for (const auto& c : cases)
    {
        Arm arm(10, c.pole);
        arm.MoveTargetTo(c.target);
        EXPECT_TRUE(IsFinite(arm.Pivot(0)) && IsFinite(arm.Pivot(1)) && IsFinite(arm.end->GetPosition()));
        EXPECT_NEAR(Vector3::Distance(arm.Pivot(0), arm.Pivot(1)), 4.0f, 1e-3f);
    }
}

TEST(IKSolver, TheResetTakesThePivotsOutAndPutsTheBonesBack)
{
    Arm arm;
    // The arm is bent first, so the positions checked below show that the bones return to where
    // they started.
    arm.MoveTargetTo({3.0f, 5.0f, 0.0f});
    // Taken before the reset, which puts the original bone back in the slot. This reference then
    // tests false once the pivot is destroyed.
    tl::Ref<tl::Transform> pivot = arm.solver->bones[0].bone;
    arm.solver->ResetHierarchy();
    arm.world.Step();

    EXPECT_FALSE(pivot) << "the pivot is destroyed";
    EXPECT_EQ(arm.solver->bones[0].bone.Get(), arm.elbow);
    EXPECT_EQ(arm.elbow->GetParent(), arm.shoulder);
    EXPECT_EQ(arm.shoulder->GetParent(), nullptr);
    EXPECT_LT(Vector3::Distance(arm.elbow->GetPosition(), {0.0f, 4.0f, 0.0f}), 1e-4f);
    EXPECT_LT(Vector3::Distance(arm.end->GetPosition(), {0.0f, 8.0f, 0.0f}), 1e-4f);
    // Each of the three flags has to be off for this to pass.
    EXPECT_FALSE(arm.solver->editorInitialized || arm.solver->needResetOption || arm.solver->enable);
    EXPECT_EQ(arm.solver->lastTargetPosition, Vector3::Zero());
}

} // namespace
} // namespace tg::test
