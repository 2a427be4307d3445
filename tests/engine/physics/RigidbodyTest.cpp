/*
 * Checks rigid bodies by running small scenes and comparing the outcome with numbers worked out by
 * hand. Each scene is built inside the test, loop pass or lambda that uses it, so no state carries
 * over from one to the next. Scenes made with 0.02f advance one physics step per frame, which lets
 * a test predict values step by step; the default ones run frames of 1/60 s against steps of 0.02
 * s, so a frame may hold no step. Many tests compare three views of one body: its Transform, the
 * pose the Rigidbody reports, and what a raycast or overlap query hits. Three of the tests are
 * driven by tables of cases, and the case name is put on the trace so that a failure says which
 * row it came from.
 */
#include "tests/engine/physics/PhysicsScene.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Compares axis by axis with an absolute tolerance, so the error in length may be a little larger
// than the tolerance. A failure is reported at the lines in here, not at the caller.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A body that floats: gravity off, one fixed step per frame of 0.02 s.
Rigidbody& Floating(GameObject& object, float mass = 1.0f)
{
    // The frame length is not set here: one step per frame needs a scene built with 0.02f. Angular
    // drag is cleared because any default drag would eat into the exact spins the tests expect.
    auto& body = object.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(mass);
    body.SetAngularDrag(0.0f);
    return body;
}

TEST(Rigidbody, ThrownLogLandsOnTheGroundAndComesToRest)
{
    PhysicsScene s;
    s.Ground();
    GameObject& log = s.Box("log", {0.0f, 1.5f, 0.0f}, {0.3f, 0.3f, 1.2f});
    auto& body = log.AddComponent<Rigidbody>();
    // With interpolation on, the Transform trails the simulation, so this test also shows that the
    // two meet once the body rests.
    body.SetInterpolate(true);
    // This first frame lasts 1/60 s, shorter than a 0.02 s step, so gravity has not acted yet and
    // the velocity read below is that of the impulse alone.
    s.w.Step();

    // The push of a wood point: backwards and a little up, with a hard spin.
    body.AddForce(Vector3(0.0f, 0.5f, -1.0f) * 4.0f, ForceMode::Impulse);
    body.AddTorque(Vector3(0.3f, -0.8f, 0.5f) * 500.0f, ForceMode::Impulse);
    // An impulse shows in the velocity at once, without a step. At mass 1, 4 × (0, 0.5, -1) gives
    // (0, 2, -4).
    ExpectNear(body.GetVelocity(), {0.0f, 2.0f, -4.0f});
    // The torque is far too large on purpose: the spin must be cut to the limit by its length.
    EXPECT_NEAR(body.GetAngularVelocity().Magnitude(), body.GetMaxAngularVelocity(), 1e-3f);

    float lowest = 10.0f;
    // The loop ends at sleep or after 480 frames, which is 8 s; the assertion after it tells the
    // two apart.
    for (int frame = 0; frame < 8 * 60 && !body.IsSleeping(); ++frame)
    {
        s.w.Step();
        lowest = std::min(lowest, log.GetTransform().GetPosition().y);
    }
    ASSERT_TRUE(body.IsSleeping()) << "still moving after 8 s";
    ExpectNear(body.GetVelocity(), Vector3::Zero(), 1e-6f);
    ExpectNear(body.GetAngularVelocity(), Vector3::Zero(), 1e-6f);
    const Vector3 rest = log.GetTransform().GetPosition();
    // Half of the 0.3 m thickness. A log standing on its end would have its centre at 0.6.
    EXPECT_NEAR(rest.y, 0.15f, 0.01f) << "lying on its side on the ground";
    // Lying flat, the centre is lowest at 0.15, so this bound leaves 5 cm for a hard impact to
    // press into the ground.
    EXPECT_GT(lowest, 0.1f) << "never sank into the ground";
    EXPECT_LT(rest.z, -1.0f) << "thrown backwards";
    ExpectNear(rest, body.GetPosition());

    // A body asleep must hold its pose: another second may not make it creep.
    s.w.RunFor(1.0);
    ExpectNear(log.GetTransform().GetPosition(), rest, 1e-6f);
}

// One row of the force table. The same push is used as a force on one ball and, scaled by 0.2, as
// a torque on another, so both halves of each mode are checked with one vector.
struct ForceCase
{
    const char* name;
    ForceMode mode;
    Vector3 push;
    Vector3 linear;  ///< Velocity after one fixed step, for a 2 kg body.
    Vector3 angular; ///< Spin after one fixed step, for a 2 kg ball of radius 0.5 turned by push × 0.2.
};

TEST(Rigidbody, ForceModesScaleByMassAndStepAsDocumented)
{
    // Worked for 2 kg, inertia 0.2 and one step of 0.02 s. Force: 10 / 2 × 0.02 = 0.1, and a
    // torque of 2 gives 2 / 0.2 × 0.02 = 0.2. Acceleration leaves out mass and inertia: 10 × 0.02
    // = 0.2 and 2 × 0.02 = 0.04. Impulse leaves out the time: 1 / 2 = 0.5 and 0.2 / 0.2 = 1. A
    // velocity change leaves out both.
    const ForceCase cases[] = {
        {"force", ForceMode::Force, {10.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}},
        {"acceleration",
         ForceMode::Acceleration,
         {10.0f, 0.0f, 0.0f},
         {0.2f, 0.0f, 0.0f},
         {0.04f, 0.0f, 0.0f}},
        {"impulse", ForceMode::Impulse, {1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"velocity change",
         ForceMode::VelocityChange,
         {1.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f},
         {0.2f, 0.0f, 0.0f}},
    };
    for (const ForceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s(0.02f);
        GameObject& pushed = s.w.Create("pushed");
        pushed.AddComponent<SphereCollider>().SetRadius(0.5f);
        Rigidbody& mover = Floating(pushed, 2.0f);
        GameObject& turned = s.w.Create("turned");
        // Ten metres up, clear of the other ball, so that no contact disturbs either result.
        turned.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
        turned.AddComponent<SphereCollider>().SetRadius(0.5f);
        Rigidbody& spinner = Floating(turned, 2.0f);
        // A step at rest, before the push: with gravity off nothing moves, so the position checked
        // below comes from the one step that follows.
        s.w.Step();

        mover.AddForce(c.push, c.mode);
        spinner.AddTorque(c.push * 0.2f, c.mode); // a ball's inertia: 0.4 × 2 kg × 0.25 m² = 0.2
        s.w.Step();
        ExpectNear(mover.GetVelocity(), c.linear);
        ExpectNear(spinner.GetAngularVelocity(), c.angular);
        // The step updates the velocity first and then moves by the new velocity. Moving by the
        // old one would leave the ball at the origin.
        ExpectNear(pushed.GetTransform().GetPosition(), c.linear * 0.02f);
    }
}

TEST(Rigidbody, SpinIsClampedToTheMaximumAngularVelocity)
{
    PhysicsScene s(0.02f);
    GameObject& ball = s.w.Create("ball");
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    Rigidbody& body = Floating(ball);
    // The inertia of this 1 kg ball is 0.4 × 1 × 0.25 = 0.1, so an impulse of 10 adds 10 / 0.1 =
    // 100 rad/s. The default limit cuts that to 7.
    body.AddTorque({0.0f, 10.0f, 0.0f}, ForceMode::Impulse); // 100 rad/s unclamped
    EXPECT_NEAR(body.GetAngularVelocity().y, 7.0f, 1e-4f);
    body.SetMaxAngularVelocity(200.0f);
    // The new limit does not bring back what was cut before: the spin goes on from 7, and 7 + 100
    // = 107 stays below 200.
    body.AddTorque({0.0f, 10.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(body.GetAngularVelocity().y, 107.0f, 1e-2f);
    // Setting the spin directly is held to the same limit as pushing it.
    body.SetAngularVelocity({0.0f, 0.0f, 500.0f});
    EXPECT_NEAR(body.GetAngularVelocity().z, 200.0f, 1e-2f);
}

TEST(Rigidbody, GravityAndDragFollowTheFixedSteps)
{
    PhysicsScene s(0.02f);
    GameObject& falling = s.w.Create("falling");
    falling.AddComponent<SphereCollider>();
    auto& fall = falling.AddComponent<Rigidbody>();
    GameObject& floating = s.w.Create("floating");
    // The three bodies stand well apart so that none touches another on its way.
    floating.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    floating.AddComponent<SphereCollider>();
    auto& hover = floating.AddComponent<Rigidbody>();
    hover.SetUseGravity(false);
    GameObject& slowed = s.w.Create("slowed");
    slowed.GetTransform().SetPosition({0.0f, 50.0f, 0.0f});
    slowed.AddComponent<SphereCollider>();
    Rigidbody& drag = Floating(slowed);
    drag.SetDrag(1.0f);
    drag.SetVelocity({10.0f, 0.0f, 0.0f});

    // 50 steps of 0.02 s make one second.
    s.w.RunFrames(50);
    EXPECT_NEAR(fall.GetVelocity().y, -9.81f, 1e-3f);
    // Step k moves the body by k × g × 0.02², and 1 + 2 + … + 50 = 1275, so it falls 5.003 m. The
    // textbook ½gt² gives 4.905 m, which is outside the tolerance: the sum of the steps is what
    // counts.
    EXPECT_NEAR(falling.GetTransform().GetPosition().y, -9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
    ExpectNear(hover.GetVelocity(), Vector3::Zero());
    ExpectNear(floating.GetTransform().GetPosition(), {5.0f, 0.0f, 0.0f});
    // Drag has to decay exponentially, to 3.679. Scaling by 1 - 0.02 at each step would end near
    // 3.642 and fail.
    EXPECT_NEAR(drag.GetVelocity().x, 10.0f * std::exp(-1.0f), 1e-3f);
}

// The game ties the fixed step to the time scale (scale × 0.02 s): slow motion takes smaller steps.
TEST(Rigidbody, SimulationFollowsTheFixedStepOfTheTimeScale)
{
    // Runs one fall in a scene of its own and hands back plain numbers, since the scene and its
    // body are gone when the lambda returns.
    auto fall = [](float timeScale, int frames)
    {
        PhysicsScene s;
        s.w->GetClock().SetTimeScale(timeScale);
        // The step has to be set along with the scale; at half speed it becomes 0.01 s.
        s.w->GetClock().SetFixedDeltaTime(timeScale * 0.02f);
        GameObject& ball = s.w.Create("ball");
        ball.AddComponent<SphereCollider>();
        auto& body = ball.AddComponent<Rigidbody>();
        body.SetAngularDrag(0.0f);
        s.w.RunFrames(frames);
        return std::make_pair(body.GetVelocity().y, s.w->GetClock().GameTime());
    };
    // 120 frames of 1/60 s at half speed and 60 at full speed both add up to one second of game
    // time. Velocities are compared rather than heights, because the height fallen depends on the
    // step size: about 4.95 m in steps of 0.01 s, 5.00 m in steps of 0.02 s.
    const auto [slowVelocity, slowTime] = fall(0.5f, 120);
    const auto [fullVelocity, fullTime] = fall(1.0f, 60);
    EXPECT_NEAR(slowTime, 1.0, 1e-4);
    EXPECT_NEAR(fullTime, 1.0, 1e-4);
    // The same game time, in 100 steps of 0.01 s or 50 of 0.02 s: the same fall.
    EXPECT_NEAR(slowVelocity, -9.81f, 1e-3f);
    EXPECT_NEAR(fullVelocity, -9.81f, 1e-3f);
}

// One row of the constraint table: what is frozen, how the body is set going, and which motion
// must be left after a second.
struct FreezeCase
{
    const char* name;
    int constraints;
    Vector3 velocity;
    Vector3 torque;
    // A 0 demands a coordinate of exactly zero. That covers frozen axes and also an axis nothing
    // pushes along, such as x in the last row.
    Vector3 movedAlong; ///< 1 on each axis it may still move along.
    // False either because rotation is frozen despite a torque or, with only the height frozen,
    // because no torque is given.
    bool turns;
};

TEST(Rigidbody, ConstraintsFreezeWorldAxes)
{
    const FreezeCase cases[] = {
        {"nothing frozen",
         RigidbodyConstraints::None,
         {1.0f, 1.0f, 1.0f},
         {0.0f, 1.0f, 0.0f},
         {1.0f, 1.0f, 1.0f},
         true},
        {"height frozen",
         RigidbodyConstraints::FreezePositionY,
         {1.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 1.0f},
         false},
        {"position frozen",
         RigidbodyConstraints::FreezePosition,
         {1.0f, 1.0f, 1.0f},
         {0.0f, 1.0f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         true},
        {"rotation frozen",
         RigidbodyConstraints::FreezeRotation,
         {0.0f, 0.0f, 1.0f},
         {0.0f, 1.0f, 1.0f},
         {0.0f, 1.0f, 1.0f},
         false},
    };
    for (const FreezeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s(0.02f);
        GameObject& ball = s.w.Create("ball");
        ball.AddComponent<BoxCollider>();
        // Gravity stays on, so a free y axis moves even without a starting velocity, and a frozen
        // one has to hold against gravity as well as against the velocity it was given.
        auto& body = ball.AddComponent<Rigidbody>();
        body.SetConstraints(c.constraints);
        body.SetVelocity(c.velocity);
        // As a velocity change the torque is a spin in rad/s, whatever the box's inertia: 1 rad/s
        // for a second turns it far past the 1 degree checked below, yet not round to where it
        // began.
        body.AddTorque(c.torque, ForceMode::VelocityChange);
        s.w.RunFrames(50);
        const Vector3 p = ball.GetTransform().GetPosition();
        // Exact comparison is intended: a frozen axis may not drift even by a rounding error.
        for (int axis = 0; axis < 3; ++axis)
            if (c.movedAlong[axis] == 0.0f)
                EXPECT_EQ(p[axis], 0.0f) << "axis " << axis;
            else
                EXPECT_NE(p[axis], 0.0f) << "axis " << axis;
        EXPECT_EQ(Quaternion::Angle(ball.GetTransform().GetRotation(), Quaternion::Identity()) > 1.0f,
                  c.turns);
    }
}

// One way of bringing the carried object to the target. The carrier is an empty object without a
// body, so the physics can learn of the move only through the carried object's Transform.
struct MoveCase
{
    const char* name;
    std::function<void(GameObject& carried, GameObject& carrier, Vector3 target)> move;
};

// Tweens, parenting and code all end in a Transform change; the body must be found there.
TEST(Rigidbody, KinematicBodyFollowsItsTransformHoweverItIsMoved)
{
    const MoveCase cases[] = {
        {"by code", [](GameObject& carried, GameObject&, Vector3 target)
         { carried.GetTransform().SetPosition(target); }},
        {"by its parent",
         [](GameObject& carried, GameObject& carrier, Vector3 target)
         {
             carried.GetTransform().SetParent(&carrier.GetTransform(), true);
             // The carrier is neither turned nor scaled, so its position plus the child's local
             // offset is the child's place in the world; taking the offset away lands the child on
             // the target.
             carrier.GetTransform().SetPosition(target - carried.GetTransform().GetLocalPosition());
         }},
        {"by parenting",
         [](GameObject& carried, GameObject& carrier, Vector3 target)
         {
             carrier.GetTransform().SetPosition(target);
             carried.GetTransform().SetParent(&carrier.GetTransform(), false);
             // A zero offset puts the child right on the carrier, whatever local position the
             // parenting left it with.
             carried.GetTransform().SetLocalPosition(Vector3::Zero());
         }},
    };
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& carrier = s.w.Create("carrier");
        GameObject& carried = s.Ball("carried", {0.0f, 0.0f, 0.0f}, 0.5f, true);
        Rigidbody& body = *carried.GetComponent<Rigidbody>();
        s.w.Step();
        const Vector3 target(3.0f, 1.0f, -2.0f);
        c.move(carried, carrier, target);
        // Two frames of 1/60 s are longer than one 0.02 s step, so at least one step sees the
        // move.
        s.w.RunFrames(2);

        ExpectNear(body.GetPosition(), target);
        RaycastHit hit;
        // The reported pose could be right while the collider stayed behind, so a ray from above
        // must also meet the ball at its new place, half a metre above its centre.
        ASSERT_TRUE(s.physics.Raycast(target + Vector3(0.0f, 5.0f, 0.0f), Vector3::Down(), hit));
        EXPECT_EQ(hit.collider, carried.GetComponent<Collider>());
        EXPECT_NEAR(hit.point.y, target.y + 0.5f, 1e-3f);
    }
}

TEST(Rigidbody, MovingKinematicBodyPushesDynamicBodies)
{
    PhysicsScene s;
    s.Ground();
    GameObject& crate = s.Box("crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    crate.AddComponent<Rigidbody>();
    GameObject& blade = s.Box("blade", {-2.0f, 0.5f, 0.0f}, {0.2f, 1.0f, 2.0f});
    blade.AddComponent<Rigidbody>().SetKinematic(true);
    // Half a second for the crate to settle on the ground before the blade comes.
    s.w.RunFrames(30);
    for (int frame = 0; frame < 120; ++frame)
    {
        // 0.05 m a frame is 3 m/s; over 120 frames the blade travels 6 m, from x = -2 to 4.
        blade.GetTransform().Translate({0.05f, 0.0f, 0.0f}, Space::World);
        s.w.Step();
    }
    // The blade's face ended at x = 4.1; the crate was shoved ahead of it, not run through.
    EXPECT_GT(crate.GetTransform().GetPosition().x, 4.5f);
    EXPECT_NEAR(blade.GetTransform().GetPosition().x, 4.0f, 1e-3f);
}

// A carried log creeps a centimetre a frame on its parent, too little for its broadphase box to move
// at every step: it still shoves what it runs into, and once it stops, it pushes no more.
TEST(Rigidbody, KinematicBodyCreepingOnItsParentPushesAndStopsPushingWhenItStops)
{
    PhysicsScene s;
    s.Ground();
    GameObject& crate = s.Box("crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    auto& crateBody = crate.AddComponent<Rigidbody>();
    GameObject& carrier = s.w.Create("carrier");
    GameObject& blade = s.Box("blade", {-1.6f, 0.5f, 0.0f}, {0.2f, 1.0f, 2.0f}, &carrier);
    blade.AddComponent<Rigidbody>().SetKinematic(true);
    s.w.RunFrames(30);
    for (int frame = 0; frame < 200; ++frame)
    {
        // The blade's face starts at -1.5 and needs 100 of the 200 frames to reach the crate's
        // back at -0.5. The other 100 push it by 1 m, so its centre should end near x = 1.
        carrier.GetTransform().Translate({0.01f, 0.0f, 0.0f}, Space::World);
        s.w.Step();
    }
    // The blade's face ended at x = 0.5: the crate's back face, at -0.5 at first, is ahead of it.
    const float shoved = crate.GetTransform().GetPosition().x;
    // The lower bound fails if the blade slips through the crate, the upper one if it hurls the
    // crate away.
    EXPECT_GT(shoved, 0.9f);
    EXPECT_LT(shoved, 1.2f);

    // It slides on a little by itself, then rests: the blade at rest pushes it no further.
    s.w.RunFor(2.0);
    const float slid = crate.GetTransform().GetPosition().x;
    EXPECT_LT(slid - shoved, 0.15f);
    EXPECT_NEAR(crateBody.GetVelocity().Magnitude(), 0.0f, 1e-3f);
    // A second wait tells a crate at rest from one still being pushed slowly: a speed left over on
    // the blade would show as a drift here.
    s.w.RunFor(2.0);
    EXPECT_NEAR(crate.GetTransform().GetPosition().x, slid, 1e-3f);
}

// A platform that moved fast with nothing on it, then stopped, has no speed left for what lands on it.
TEST(Rigidbody, KinematicBodyAtRestAfterAMoveDoesNotDragWhatLandsOnIt)
{
    PhysicsScene s;
    GameObject& platform = s.Box("platform", {0.0f, 0.0f, 0.0f}, {4.0f, 0.5f, 4.0f});
    platform.AddComponent<Rigidbody>().SetKinematic(true);
    s.w.RunFrames(3);
    for (int frame = 0; frame < 30; ++frame)
    {
        // 0.2 m a frame is 12 m/s, so even a small part of that speed left behind would carry the
        // crate off.
        platform.GetTransform().Translate({0.2f, 0.0f, 0.0f}, Space::World);
        s.w.Step();
    }
    s.w.RunFrames(10);
    // Measured from where the platform stopped. The platform and the crate are each 0.25 m from
    // centre to face, so the crate starts 0.25 m above the surface and comes to rest 0.5 m above
    // the platform's centre.
    const Vector3 top = platform.GetTransform().GetPosition() + Vector3(0.0f, 0.75f, 0.0f);
    GameObject& crate = s.Box("crate", top, {0.5f, 0.5f, 0.5f});
    crate.AddComponent<Rigidbody>();
    s.w.RunFor(2.0);
    EXPECT_NEAR(crate.GetTransform().GetPosition().x, top.x, 0.01f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().z, top.z, 0.01f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, top.y - 0.25f, 0.02f) << "resting on the platform";
}

TEST(Rigidbody, SwitchingKindStartsFromRest)
{
    PhysicsScene s(0.02f);
    GameObject& item = s.Ball("item", {0.0f, 5.0f, 0.0f}, 0.2f, false);
    Rigidbody& body = *item.GetComponent<Rigidbody>();
    s.w.RunFrames(10);
    // Makes sure there is a velocity to lose: ten steps of gravity give about -1.96 m/s.
    ASSERT_LT(body.GetVelocity().y, -1.0f);

    // Picked up: carried by code, ignoring forces and gravity.
    body.SetKinematic(true);
    // Must be dropped, not stored: kept for later, it would send the item upwards once it is
    // dynamic again.
    body.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    const Vector3 held = item.GetTransform().GetPosition();
    s.w.RunFrames(10);
    ExpectNear(item.GetTransform().GetPosition(), held);
    ExpectNear(body.GetVelocity(), Vector3::Zero());

    // Thrown again: falls from where it was held, from rest.
    item.GetTransform().SetPosition({1.0f, 5.0f, 0.0f});
    body.SetKinematic(false);
    ExpectNear(body.GetVelocity(), Vector3::Zero());
    s.w.Step();
    // Exactly one step of gravity, which shows that nothing from the first fall or the carrying is
    // left.
    EXPECT_NEAR(body.GetVelocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(item.GetTransform().GetPosition().x, 1.0f, 1e-5f);
}

TEST(Rigidbody, MovingTheTransformOfADynamicBodyTeleportsItKeepingItsVelocity)
{
    PhysicsScene s(0.02f);
    GameObject& ball = s.Ball("ball", {0.0f, 0.0f, 0.0f}, 0.5f, false);
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    s.w.RunFrames(5);
    ball.GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    s.w.RunFrames(5);
    // Five steps at 1 m/s cover 0.1 m. The 0.1 m travelled before the teleport is replaced, not
    // added, or x would be 0.2.
    ExpectNear(ball.GetTransform().GetPosition(), {0.1f, 20.0f, 0.0f});
    ExpectNear(body.GetVelocity(), {1.0f, 0.0f, 0.0f});
}

// Frames of 1/60 s over steps of 1/50 s: some frames have no step at all.
TEST(Rigidbody, InterpolationShowsThePoseBetweenTheLastTwoSteps)
{
    PhysicsScene s;
    GameObject& plain = s.Ball("plain", {0.0f, 0.0f, 0.0f}, 0.5f, false);
    GameObject& smooth = s.Ball("smooth", {0.0f, 0.0f, 5.0f}, 0.5f, false);
    Rigidbody& plainBody = *plain.GetComponent<Rigidbody>();
    Rigidbody& smoothBody = *smooth.GetComponent<Rigidbody>();
    smoothBody.SetInterpolate(true);
    for (Rigidbody* body : {&plainBody, &smoothBody})
    {
        body->SetUseGravity(false);
        body->SetVelocity({1.0f, 0.0f, 0.0f});
    }
    int behindPhysics = 0;
    for (int frame = 1; frame <= 30; ++frame)
    {
        s.w.Step();
        const double t = s.w->GetClock().GameTime();
        // The time of the last step taken. The small addition keeps a time that is a rounding
        // error short of a multiple from losing a step: frame 6 ends at 0.1 s, which is five steps
        // and not four.
        const double lastStep = 0.02 * std::floor(t / 0.02 + 1e-6);
        SCOPED_TRACE(frame);
        EXPECT_NEAR(plain.GetTransform().GetPosition().x, lastStep, 1e-4);
        EXPECT_NEAR(plain.GetTransform().GetPosition().x, plainBody.GetPosition().x, 1e-6);
        // The shown pose runs one step behind the clock. In frame 4, t = 0.0667: the last steps
        // were at 0.04 and 0.06, and a third of the way between them is 0.0467, which is t - 0.02.
        // Before 0.02 s it stays at the start.
        EXPECT_NEAR(smooth.GetTransform().GetPosition().x, std::max(0.0, t - 0.02), 1e-4);
        EXPECT_NEAR(smoothBody.GetPosition().x, lastStep, 1e-4);
        // Counts the frames where the two poses truly differ, so that the test cannot pass with
        // interpolation doing nothing.
        behindPhysics += smooth.GetTransform().GetPosition().x < smoothBody.GetPosition().x - 1e-4f;
    }
    EXPECT_GT(behindPhysics, 20);

    // Switched off, the Transform must catch up with the body instead of staying behind by the
    // last gap.
    smoothBody.SetInterpolate(false);
    s.w.RunFrames(2);
    EXPECT_NEAR(smooth.GetTransform().GetPosition().x, smoothBody.GetPosition().x, 1e-6);
}

// A coin flying to the screen carries its trigger along with the simulation, which runs ahead of
// the interpolated Transform.
TEST(Rigidbody, TriggerOnAnInterpolatedBodyRidesWithTheSimulation)
{
    PhysicsScene s;
    GameObject& coin = s.Ball("coin", Vector3::Zero(), 0.05f, false, true);
    Rigidbody& body = *coin.GetComponent<Rigidbody>();
    body.SetInterpolate(true);
    body.SetUseGravity(false);
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    // 20 frames are 0.333 s, so 16 steps have been taken: the body is at x = 3.2 while the
    // Transform shows 3.133.
    s.w.RunFrames(20);
    const Vector3 simulated = body.GetPosition();
    // The gap has to exceed the coin's radius plus that of the query, 0.05 + 0.005, or the last
    // check would find the coin from the shown position too.
    ASSERT_GT(Vector3::Distance(simulated, coin.GetTransform().GetPosition()), 0.06f);
    const std::vector<Collider*> found = s.physics.OverlapSphere(simulated, 0.005f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), coin.GetComponent<Collider>());
    EXPECT_TRUE(s.physics.OverlapSphere(coin.GetTransform().GetPosition(), 0.005f).empty());
}

TEST(Rigidbody, SleepingBodyStaysUntilWokenByAPush)
{
    PhysicsScene s(0.02f);
    GameObject& ball = s.Ball("ball", {0.0f, 5.0f, 0.0f}, 0.5f, false);
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.Sleep();
    // Gravity is still switched on, so hanging at 5 m for 20 steps shows that a sleeping body is
    // left out of the simulation.
    s.w.RunFrames(20);
    EXPECT_TRUE(body.IsSleeping());
    ExpectNear(ball.GetTransform().GetPosition(), {0.0f, 5.0f, 0.0f});

    body.AddForce({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    EXPECT_FALSE(body.IsSleeping());
    // 1 m/s for 0.2 s gives about 0.2 m. The drop in height shows that gravity is back as well.
    s.w.RunFrames(10);
    EXPECT_GT(ball.GetTransform().GetPosition().x, 0.15f);
    EXPECT_LT(ball.GetTransform().GetPosition().y, 5.0f);
}

// The centre of mass lies where the colliders' volumes put it: one 1 m cube at x = -1 and a 2 m long
// box at x = +1 give x = 1/3.
TEST(Rigidbody, CollidersOnChildrenMakeOneCompoundBody)
{
    PhysicsScene s;
    s.Ground();
    GameObject& root = s.w.Create("cart");
    root.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    s.Box("left", {-1.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &root);
    s.Box("right", {1.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 2.0f}, &root);
    auto& body = root.AddComponent<Rigidbody>();
    // Read before any step. The volumes are 1 and 2 m³, so x = (-1 × 1 + 1 × 2) / 3. The body's
    // position stays that of its object, apart from the centre of mass.
    ExpectNear(body.GetWorldCenterOfMass(), {1.0f / 3.0f, 3.0f, 0.0f});
    ExpectNear(body.GetPosition(), {0.0f, 3.0f, 0.0f});

    s.w.RunFor(3.0);
    // It fell as one piece and rests on both boxes, level.
    EXPECT_NEAR(root.GetTransform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_LT(Quaternion::Angle(root.GetTransform().GetRotation(), Quaternion::Identity()), 1.0f);
    const Vector3 right = root.GetTransform().Find("right")->GetPosition();
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast(right + Vector3(0.0f, 5.0f, 0.0f), Vector3::Down(), hit));
    // The hit names the child whose collider was struck, while the body it reports is the one on
    // the parent.
    EXPECT_EQ(&hit.collider->GetGameObject(), &root.GetTransform().Find("right")->GetGameObject());
    EXPECT_EQ(hit.GetRigidbody(), &body);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
}

// A body with one collider is simulated as that collider's own shape, placed where it sits on the
// body: off the body's origin and turned. A second collider makes it a compound, and back.
TEST(Rigidbody, OneColliderOffTheBodysOriginIsSimulatedWhereItSits)
{
    PhysicsScene s;
    s.Ground();
    GameObject& root = s.w.Create("cart");
    root.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    GameObject& plank = s.Box("plank", {1.5f, 3.0f, 0.0f}, {1.0f, 1.0f, 2.0f}, &root);
    plank.GetTransform().SetRotation(Quaternion::Euler({0.0f, 90.0f, 0.0f}));
    auto& body = root.AddComponent<Rigidbody>();
    ExpectNear(body.GetWorldCenterOfMass(), {1.5f, 3.0f, 0.0f});
    ExpectNear(body.GetPosition(), {0.0f, 3.0f, 0.0f});

    GameObject& extra = s.Box("extra", {-1.5f, 3.0f, 0.0f}, {1.0f, 1.0f, 2.0f}, &root);
    // Both boxes have the same volume, so the centre falls midway between -1.5 and 1.5.
    ExpectNear(body.GetWorldCenterOfMass(), {0.0f, 3.0f, 0.0f});
    Destroy(extra);
    s.w.Step();
    // Compared with where the plank is now, not with a fixed point, so a fall during the frame
    // would not matter.
    ExpectNear(body.GetWorldCenterOfMass(), plank.GetTransform().GetPosition(), 1e-3f);

    s.w.RunFor(3.0);
    EXPECT_NEAR(root.GetTransform().GetPosition().y, 0.5f, 0.02f) << "rests on the plank";
    EXPECT_NEAR(plank.GetTransform().GetPosition().x, 1.5f, 0.02f);
    EXPECT_LT(Quaternion::Angle(plank.GetTransform().GetRotation(), Quaternion::Euler({0.0f, 90.0f, 0.0f})),
              1.0f);
    RaycastHit hit;
    // The quarter turn lays the 2 m side along x, from 0.5 to 2.5. Without it the plank would end
    // at 2.0 and this ray would miss.
    ASSERT_TRUE(s.physics.Raycast({2.4f, 5.0f, 0.0f}, Vector3::Down(), hit)) << "the plank reaches x = 2.5";
    EXPECT_EQ(&hit.collider->GetGameObject(), &plank);
    EXPECT_EQ(hit.GetRigidbody(), &body);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
}

TEST(Rigidbody, ColliderFindsItsBodyWhicheverIsEnabledFirst)
{
    PhysicsScene s;
    s.Ground();
    GameObject& early = s.Box("early", {0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}); // collider before body
    auto& body = early.AddComponent<Rigidbody>();
    s.w.RunFor(2.0);
    EXPECT_NEAR(early.GetTransform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_EQ(early.GetComponent<Collider>()->GetAttachedRigidbody(), &body);

    // Without its body the collider is static: it follows its Transform, stays and still blocks.
    Destroy(body);
    s.w.Step();
    early.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    s.w.RunFor(1.0);
    EXPECT_EQ(early.GetComponent<Collider>()->GetAttachedRigidbody(), nullptr);
    EXPECT_NEAR(early.GetTransform().GetPosition().y, 3.0f, 1e-5f);
    GameObject& dropped = s.Ball("dropped", {0.0f, 6.0f, 0.0f}, 0.5f, false);
    s.w.RunFor(2.0);
    // The box's top is at 3.5 and the ball's radius is 0.5, so it rests at 4. Falling through
    // would leave it at 0.5 on the ground.
    EXPECT_NEAR(dropped.GetTransform().GetPosition().y, 4.0f, 0.02f);
}

// A pooled log goes out and comes back all the time: a body enabled after its children's colliders
// takes those of active children only, meets nothing while its object is inactive, and is whole again
// when it comes back.
TEST(Rigidbody, ABodyTakesItsActiveChildrensCollidersAndComesBackWholeAfterItsObjectWasOff)
{
    PhysicsScene s;
    s.Ground();
    GameObject& cart = s.w.Create("cart");
    cart.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    s.Box("left", {-1.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &cart);
    GameObject& off = s.Box("off", {1.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &cart); // 1 m lower
    off.SetActive(false);
    s.w.Step();
    auto& body = cart.AddComponent<Rigidbody>();
    // Without rotation the cart's height alone tells which boxes it took: 0.5 with the left one,
    // 1.5 if the inactive, lower one counted too.
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    s.w.RunFor(2.0);
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, 0.5f, 0.02f) << "it rests on the left box alone";

    cart.SetActive(false);
    RaycastHit hit;
    // No frame runs between switching the cart off and this ray, so the colliders must be out of
    // the queries at once. The left box would have stopped it at 4 m.
    ASSERT_TRUE(s.physics.Raycast({-1.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f) << "the ground, not the inactive cart";
    GameObject& ball = s.Ball("ball", {-1.0f, 4.0f, 0.0f}, 0.5f, false);
    s.w.RunFor(2.0);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.02f) << "fell through where the cart was";

    // Removed before the cart returns, as it lies right where the left box comes down.
    Destroy(ball);
    cart.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    cart.SetActive(true);
    s.w.RunFor(2.0);
    // The same height as before: switching the parent on again does not bring in the child that
    // was switched off by itself.
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, 0.5f, 0.02f);
    ASSERT_TRUE(s.physics.Raycast({-1.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "left");
    EXPECT_NEAR(hit.distance, 4.0f, 0.03f);
}

// The entries of a body and a collider switched off serve the next ones: what comes back, or comes
// next, is its own body with its own shape and settings, never the last one's.
TEST(Rigidbody, BodiesSwitchedOffAndOnAreTheirOwnWhateverCameBefore)
{
    PhysicsScene s;
    s.Ground();
    GameObject& crate = s.Box("crate", {-2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    auto& crateBody = crate.AddComponent<Rigidbody>();
    crateBody.SetKinematic(true);
    crateBody.SetMass(5.0f);
    s.w.Step();
    crate.SetActive(false); // its entries become spares

    GameObject& ball = s.Ball("ball", {2.0f, 4.0f, 0.0f}, 0.25f, false);
    s.w.RunFor(2.0);
    // Old settings would show here: as a kinematic body the ball would hang at 4 m, and with the
    // crate's shape it would rest at 0.5.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.25f, 0.02f) << "a falling ball of its own radius";
    EXPECT_EQ(ball.GetComponent<Rigidbody>()->GetMass(), 1.0f);

    // The crate comes back while the ball is in use, so neither may end up with the other's shape:
    // the rays below expect tops at 1.0 and 0.5.
    crate.SetActive(true);
    s.w.RunFor(1.0);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 1e-4f) << "still kinematic: it stays";
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({-2.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "crate");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ASSERT_TRUE(s.physics.Raycast({2.0f, 5.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "ball");
    EXPECT_NEAR(hit.distance, 4.5f, 0.03f);
}

TEST(Rigidbody, ClonesKeepTheirDesignerValues)
{
    PhysicsScene s;
    s.Ground();
    GameObject& woodTemplate = s.w->CreateTemplate("Wood");
    woodTemplate.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 2.0f});
    auto& templateBody = woodTemplate.AddComponent<Rigidbody>();
    templateBody.SetMass(3.0f);
    // Also keeps the clone from tumbling, so its end faces the ray at the bottom of the test
    // squarely.
    templateBody.SetConstraints(RigidbodyConstraints::FreezeRotation);

    GameObject& wood = s.w->Instantiate(woodTemplate, {0.0f, 2.0f, 0.0f}, Quaternion::Identity());
    auto& body = *wood.GetComponent<Rigidbody>();
    EXPECT_EQ(body.GetMass(), 3.0f);
    body.AddForce({0.0f, 0.0f, 3.0f}, ForceMode::Impulse);
    // 3 / 3 kg = 1 m/s, so the copied mass is used by the simulation and not just reported.
    EXPECT_NEAR(body.GetVelocity().z, 1.0f, 1e-4f);
    s.w.RunFor(2.0);
    EXPECT_NEAR(wood.GetTransform().GetPosition().y, 0.15f, 0.01f);
    RaycastHit hit;
    // The ray starts from wherever the wood slid to, 5 m along its length, and meets the end 1 m
    // from the centre.
    ASSERT_TRUE(s.physics.Raycast(wood.GetTransform().GetPosition() + Vector3(0.0f, 0.0f, 5.0f),
                                  Vector3::Back(), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "the clone's box is 2 m long";
}

} // namespace
} // namespace tl::test
