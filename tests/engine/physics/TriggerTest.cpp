/*
 * Drives a physics world frame by frame and checks which trigger messages reach the behaviours on
 * both sides of an overlap: one enter, a stay per later fixed step, and one exit. Each test builds
 * its own PhysicsScene, puts recording behaviours on zones and visitors before the first step,
 * moves, alters or removes objects, steps the world, and then compares the recorded strings. Enter
 * and exit order is compared through Changes(), which leaves the stays out, while stays are
 * checked by count. Tests that count single steps make the frame 0.02 s long, so that one frame is
 * one fixed step.
 */
#include "platform/tween/TransformTweens.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

using Strings = std::vector<std::string>;

// A carried log: a kinematic body with a small sphere, moved by code every frame as a tween would.
GameObject& CarriedLog(PhysicsScene& s, const Vector3& position = Vector3::Zero())
{
    GameObject& log = s.Ball("log", position, 0.25f, true);
    // The listener has to be in place before the world first steps: a log created inside a zone
    // gets its enter in that step and none later.
    log.AddComponent<TriggerLog>();
    return log;
}

// Both ends are included, so the world steps frames + 1 times and the first step sees the object
// at `from`. From 0 to 10 in 100 frames it moves 0.1 m a frame; at frame 40 it stands at x = 4. Y
// and z are set to zero each time, so the path lies on the x axis.
void CarryAlongX(PhysicsScene& s, GameObject& carried, float from, float to, int frames)
{
    for (int frame = 0; frame <= frames; ++frame)
    {
        carried.GetTransform().SetPosition(
            {from + (to - from) * static_cast<float>(frame) / frames, 0.0f, 0.0f});
        s.w.Step();
    }
}

TEST(Trigger, KinematicBodyCarriedThroughAZoneEntersAndLeavesOnce)
{
    struct Case
    {
        const char* name;
        // With a fixed step of 0.02 s, a frame of 0.05 s holds two or three of them, while one of
        // 1/60 s may hold none.
        int frames; ///< To carry it 10 m; a long frame takes two fixed steps or more.
        float frameDt;
    };
    // The zone covers x from 4 to 6, and with the log's radius of 0.25 m they overlap from 3.75 to
    // 6.25. The fast case moves 0.83 m a frame and so is placed inside only three times, at 4.17,
    // 5.0 and 5.83; those three frames last 0.05 s, enough for at least two fixed steps.
    const Case cases[] = {{"walking pace", 100, 1.0f / 60.0f},
                          {"creeping, a centimetre a frame", 1000, 1.0f / 60.0f},
                          {"fast", 12, 1.0f / 60.0f},
                          {"long frames", 40, 0.05f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s(c.frameDt);
        GameObject& zone = s.Zone("zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        auto& zoneLog = zone.AddComponent<TriggerLog>();
        GameObject& log = CarriedLog(s);
        CarryAlongX(s, log, 0.0f, 10.0f, c.frames);
        // A frame of 1/60 s is shorter than the fixed step, so the last position may still be
        // waiting for one; these frames let any late message arrive before the checks.
        s.w.RunFrames(5);

        EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log"}));
        EXPECT_EQ(log.GetComponent<TriggerLog>()->Changes(), (Strings{"enter:zone", "exit:zone"}));
        // Reading front() and back() of an empty vector is undefined, so the test stops here if
        // nothing was heard. The two checks below look at the full record, stays included: none
        // may come before the enter or after the exit.
        ASSERT_FALSE(zoneLog.heard.empty());
        EXPECT_EQ(zoneLog.heard.front(), "enter:log");
        EXPECT_EQ(zoneLog.heard.back(), "exit:log");
    }
}

TEST(Trigger, LogCarriedByTweensThroughAZoneEntersAndLeavesOnce)
{
    struct Case
    {
        const char* name;
        // Starts the tweens and returns; they advance while the world runs afterwards.
        std::function<void(Transform&)> start;
    };
    const Case cases[] = {
        {"a move",
         [](Transform& t) {
             Tweens::Move(t, {10.0f, 0.0f, 0.0f}, 1.5f);
         }},
        {"a path that turns inside",
         [](Transform& t) {
             // The turn lies at the zone's centre and the way out runs at z = 0.5, still within
             // the zone's reach of 1 m to each side, so the change of direction must not split the
             // visit in two.
             Tweens::Path(t, {{5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.5f}, {10.0f, 0.0f, 0.5f}}, 1.5f);
         }},
        {"a move while it grows and shrinks",
         [](Transform& t)
         {
             Tweens::Move(t, {10.0f, 0.0f, 0.0f}, 1.5f);
             // The scale changes the size of the collider while it crosses the border, which must
             // not make the pair flicker between enter and exit.
             Tweens::PunchScale(t, {1.0f, 1.0f, 1.0f}, 1.5f, 6);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& zone = s.Zone("zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        auto& zoneLog = zone.AddComponent<TriggerLog>();
        GameObject& log = CarriedLog(s);
        c.start(log.GetTransform());
        // Half a second longer than the tweens, so they have ended and the log rests at x = 10,
        // well outside the zone, when the checks run.
        s.w.RunFor(2.0);
        EXPECT_NEAR(log.GetTransform().GetPosition().x, 10.0f, 1e-4f);
        EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log"}));
        // Shows that the log was really held inside over several steps. At an even speed, 2.5 m of
        // the 10 m in 1.5 s takes about 0.375 s, or 18 fixed steps.
        EXPECT_GT(zoneLog.Count("stay"), 5);
    }
}

// The player's stack: the log rides on a carrier that moves and turns.
TEST(Trigger, LogCarriedOnAMovingParentEntersAndLeavesOnce)
{
    PhysicsScene s;
    GameObject& zone = s.Zone("zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    GameObject& player = s.w.Create("player");
    GameObject& log = CarriedLog(s);
    log.GetTransform().SetParent(&player.GetTransform(), false);
    // The offset cancels the player's z of 0.5, so the log travels along z = 0. It also lies along
    // the axis the player rocks about, so the rocking of up to 4 degrees turns the log without
    // shifting it. Only the parent is moved from here on; the log's own local pose stays as set.
    log.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.5f});
    for (int frame = 0; frame <= 100; ++frame)
    {
        player.GetTransform().SetPosition({frame * 0.1f, 0.0f, 0.5f});
        player.GetTransform().SetEulerAngles({0.0f, 0.0f, 4.0f * std::sin(frame * 0.3f)});
        s.w.Step();
    }
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log"}));
    // The overlap of 2.5 m takes about 25 frames at 0.1 m each, some 0.42 s or 20 fixed steps, so
    // 10 leaves ample room.
    EXPECT_GT(zoneLog.Count("stay"), 10);
}

// The step that brings the enter brings no stay, so n steps give n - 1 stays on either side.
// StepCounter sits on the zone from the start and supplies n, which keeps the check exact whatever
// the rounding of frames to steps.
TEST(Trigger, OneStayPerFixedStep)
{
    // One frame rate is slower than the fixed rate of 50 steps a second, so some frames hold two
    // steps; the other two are faster, so some frames hold none. Stays sent per frame instead of
    // per step would give a wrong count at each of them.
    for (float frameDt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f})
    {
        SCOPED_TRACE(frameDt);
        PhysicsScene s(frameDt);
        GameObject& zone = s.Zone("zone", Vector3::Zero(), {4.0f, 4.0f, 4.0f});
        auto& zoneLog = zone.AddComponent<TriggerLog>();
        auto& steps = zone.AddComponent<StepCounter>();
        GameObject& log = CarriedLog(s);
        s.w.RunFor(1.0);
        log.GetTransform().SetPosition({0.5f, 0.0f, 0.0f}); // moving inside changes nothing
        s.w.RunFor(1.0);
        // Two seconds at 0.02 s make about 100 steps; the bound keeps the counts below from
        // agreeing merely because hardly anything ran.
        ASSERT_GT(steps.steps, 90);
        EXPECT_EQ(zoneLog.Count("enter"), 1);
        EXPECT_EQ(zoneLog.Count("stay"), steps.steps - 1);
        EXPECT_EQ(log.GetComponent<TriggerLog>()->Count("stay"), steps.steps - 1);
    }
}

// Slow motion: the fixed step is scale × 0.02 s, so there are as many steps, and stays, per frame.
TEST(Trigger, StaysFollowTheFixedStepUnderTimeScale)
{
    PhysicsScene s;
    s.w->GetClock().SetTimeScale(0.25f);
    // The clock's scale and fixed step have to be set together: one second of frames gives 0.25 s
    // of scaled time, and 0.25 / 0.005 is 50 steps. With the step left at 0.02 s there would be
    // only about 12.
    s.w->GetClock().SetFixedDeltaTime(0.25f * 0.02f);
    GameObject& zone = s.Zone("zone", Vector3::Zero(), {4.0f, 4.0f, 4.0f});
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    auto& steps = zone.AddComponent<StepCounter>();
    CarriedLog(s);
    s.w.RunFor(1.0);
    EXPECT_NEAR(steps.steps, 50, 1);
    EXPECT_EQ(zoneLog.Count("stay"), steps.steps - 1);
}

// One way of ending an overlap without moving anything, with who should still be told. A side
// whose object is deactivated or destroyed hears no exit; a side that only loses its collider or
// body does.
struct LeaveCase
{
    const char* name;
    std::function<void(GameObject& log, GameObject& zone)> leave;
    std::function<void(GameObject& log, GameObject& zone)> undo; ///< Null: there is no way back.
    bool logHearsExit; ///< The log's own behaviours are still active to hear it.
    // The same for the zone's behaviours; false where the zone itself is deactivated through its
    // parent or destroyed.
    bool zoneHearsExit;
};

TEST(Trigger, ExitWhenAColliderInsideIsTakenOut)
{
    // Looks the collider up at the time of the call, so each case works on the objects of its own
    // scene. The cases hold this helper by reference and must not outlive the test body.
    auto collider = [](GameObject& o) { return o.GetComponent<Collider>(); };
    const LeaveCase cases[] = {
        {"log's collider disabled", [&](GameObject& log, GameObject&) { collider(log)->SetEnabled(false); },
         [&](GameObject& log, GameObject&) { collider(log)->SetEnabled(true); }, true, true},
        {"log deactivated", [](GameObject& log, GameObject&) { log.SetActive(false); },
         [](GameObject& log, GameObject&) { log.SetActive(true); }, false, true},
        {"log destroyed", [](GameObject& log, GameObject&) { Destroy(log); }, nullptr, false, true},
        {"log's collider destroyed", [&](GameObject& log, GameObject&) { Destroy(*collider(log)); }, nullptr,
         true, true},
        {"zone's collider disabled",
         [&](GameObject&, GameObject& zone) { collider(zone)->SetEnabled(false); },
         [&](GameObject&, GameObject& zone) { collider(zone)->SetEnabled(true); }, true, true},
        {"zone's parent deactivated",
         [](GameObject&, GameObject& zone)
         { zone.GetTransform().GetParent()->GetGameObject().SetActive(false); },
         [](GameObject&, GameObject& zone)
         { zone.GetTransform().GetParent()->GetGameObject().SetActive(true); },
         true, false},
        {"zone destroyed", [](GameObject&, GameObject& zone) { Destroy(zone); }, nullptr, true, false},
        // Without its body the log is a static collider, and two static ones never meet.
        {"log's body disabled",
         [](GameObject& log, GameObject&) { log.GetComponent<Rigidbody>()->SetEnabled(false); },
         [](GameObject& log, GameObject&) { log.GetComponent<Rigidbody>()->SetEnabled(true); }, true, true},
    };
    for (const LeaveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& zones = s.w.Create("zones");
        GameObject& zone = s.Zone("zone", Vector3::Zero(), {2.0f, 2.0f, 2.0f});
        // The parent exists for the case that deactivates the zone from above, where the zone's
        // own SetActive is not called.
        zone.GetTransform().SetParent(&zones.GetTransform());
        // Held through Ref because some cases destroy the object: the checks below test the handle
        // before they use it, which a plain reference would not allow.
        Ref<TriggerLog> zoneLog = &zone.AddComponent<TriggerLog>();
        GameObject& log = CarriedLog(s);
        Ref<TriggerLog> logLog = log.GetComponent<TriggerLog>();
        s.w.RunFrames(10);
        ASSERT_EQ(zoneLog->Changes(), (Strings{"enter:log"}));
        const int stays = zoneLog->Count("stay");

        c.leave(log, zone);
        s.w.RunFrames(10);
        if (zoneLog)
        {
            EXPECT_EQ(zoneLog->Changes(),
                      (c.zoneHearsExit ? Strings{"enter:log", "exit:log"} : Strings{"enter:log"}));
            // Ten frames hold about eight fixed steps, so a pair that went on would exceed this
            // bound clearly; one more stay is tolerated.
            EXPECT_LE(zoneLog->Count("stay"), stays + 1) << "no stays once left";
        }
        if (logLog)
        {
            EXPECT_EQ(logLog->Changes(),
                      (c.logHearsExit ? Strings{"enter:zone", "exit:zone"} : Strings{"enter:zone"}));
        }

        // Cases that destroy something end here. Past this point both objects exist, so the
        // handles are used without a test.
        if (!c.undo)
            continue;
        c.undo(log, zone);
        s.w.RunFrames(10);
        // Both sides get the second enter, even one that missed the exit: after the log is
        // deactivated and activated again, its own record holds two enters and no exit between
        // them.
        EXPECT_EQ(zoneLog->Count("enter"), 2) << "entered again, once";
        EXPECT_EQ(logLog->Count("enter"), 2);
        EXPECT_EQ(zoneLog->Count("exit"), c.zoneHearsExit ? 1 : 0);
        EXPECT_EQ(logLog->Count("exit"), c.logHearsExit ? 1 : 0);
    }
}

TEST(Trigger, NoSecondEnterWhileTheBodyChangesInside)
{
    // One frame is one fixed step, so each change below is followed by exactly one chance to send
    // a message.
    PhysicsScene s(0.02f);
    GameObject& zone = s.Zone("zone", Vector3::Zero(), {4.0f, 4.0f, 4.0f});
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    GameObject& log = CarriedLog(s);
    auto& body = *log.GetComponent<Rigidbody>();
    auto& sphere = *log.GetComponent<SphereCollider>();
    GameObject& holder = s.w.Create("holder");
    // Delivers the single enter, so that each step after it can only add a stay.
    s.w.Step();
    // Each entry alters the body, its shape or its place in the hierarchy while the log remains
    // well inside the 4 m zone. If a change makes the engine rebuild something, the existing pair
    // has to survive it. The log is dynamic for one step only, too short to move far.
    const std::function<void()> changes[] = {
        [&] { body.SetKinematic(false); },
        [&] { body.SetKinematic(true); },
        [&] { sphere.SetRadius(0.4f); },
        [&] {
            log.GetTransform().SetLocalScale({0.75f, 0.75f, 0.75f});
        },
        [&] { log.GetTransform().SetParent(&holder.GetTransform(), true); },
        [&] { body.SetMass(5.0f); },
        [&] {
            sphere.SetCentre({0.2f, 0.0f, 0.0f});
        },
        [&] { body.SetInterpolate(true); },
    };
    for (const auto& change : changes)
    {
        change();
        s.w.Step();
    }
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log"}));
    // Eight changes with one step each give eight stays; a lost pair would show as a missing stay
    // even if no exit was sent.
    EXPECT_EQ(zoneLog.Count("stay"), static_cast<int>(std::size(changes)));
}

// A log and a zone on given layers, with one pair of layers switched off in the matrix.
struct LayerCase
{
    int logLayer;
    int zoneLayer;
    std::pair<int, int> ignored;
    bool meets;
};

TEST(Trigger, CollisionMatrixChoosesWhichLayersMeet)
{
    // The pair 10 and 31 is tried both ways round, since the order of the layers must not matter.
    // A layer can be set to ignore itself, as 4 with 4, and ignoring 4 with 5 leaves 4 meeting 4.
    const LayerCase cases[] = {
        {10, 30, {10, 31}, true}, {10, 31, {10, 31}, false}, {31, 10, {10, 31}, false},
        {4, 4, {4, 4}, false},    {4, 4, {4, 5}, true},
    };
    for (const LayerCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.logLayer << " in " << c.zoneLayer);
        PhysicsScene s;
        s.physics.IgnoreLayerCollision(c.ignored.first, c.ignored.second);
        GameObject& zone = s.Zone("zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, c.zoneLayer);
        auto& zoneLog = zone.AddComponent<TriggerLog>();
        GameObject& log = CarriedLog(s);
        log.SetLayer(c.logLayer);
        CarryAlongX(s, log, 0.0f, 10.0f, 100);
        EXPECT_EQ(zoneLog.Changes(), (c.meets ? Strings{"enter:log", "exit:log"} : Strings{}));
    }
}

// Nothing moves in this test, so each message comes from a change of layer or matrix alone. A pair
// is judged by its present layers: it ends when they stop meeting, begins anew when they meet
// again, and is left alone when old and new layers both meet.
TEST(Trigger, ChangingLayersOrTheMatrixWhileInsideLeavesAndEntersAgain)
{
    PhysicsScene s;
    GameObject& zone = s.Zone("zone", Vector3::Zero(), {4.0f, 4.0f, 4.0f}, 30);
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    GameObject& log = CarriedLog(s);
    log.SetLayer(10);
    s.w.RunFrames(5);
    // Layers 10 and 12 both meet 30, so this change must not produce an exit followed by a new
    // enter.
    log.SetLayer(12);
    s.w.RunFrames(5);
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log"})) << "12 meets 30 as well";

    s.physics.IgnoreLayerCollision(12, 30);
    s.w.RunFrames(5);
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log"}));
    // The log has not moved, yet it enters again, because 10 and 30 were never set to ignore each
    // other.
    log.SetLayer(10);
    s.w.RunFrames(5);
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log", "enter:log"}));
    zone.SetLayer(12);
    s.w.RunFrames(5);
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log", "enter:log"})) << "10 meets 12";
    s.physics.IgnoreLayerCollision(10, 12);
    s.w.RunFrames(5);
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log", "enter:log", "exit:log"}));
}

// The player's trigger volume routes what it touches by the other collider's layer; zones detect the
// player by its tag.
class Router : public Behaviour
{
public:
    // Sorts by exact layer number; anything on another layer, such as the coin on 11, is dropped.
    // Names are appended on each enter, so a repeated enter would show as a duplicate.
    void OnTriggerEnter(Collider& other) override
    {
        if (other.GetGameObject().GetLayer() == 30)
            zones.push_back(other.GetGameObject().GetName());
        else if (other.GetGameObject().GetLayer() == 10)
            wood.push_back(other.GetGameObject().GetName());
    }
    Strings zones;
    Strings wood;
};

// Keeps the number of tagged colliders now inside. The tag test yields 0 or 1, so untagged
// visitors leave the count unchanged, and it returns to 0 only if each enter is matched by an
// exit.
class PlayerDetector : public Behaviour
{
public:
    void OnTriggerEnter(Collider& other) override { players += other.CompareTag("Player"); }
    void OnTriggerExit(Collider& other) override { players -= other.CompareTag("Player"); }
    int players = 0;
};

TEST(Trigger, RoutingByLayerAndDetectingByTag)
{
    PhysicsScene s;
    s.Ground();
    GameObject& stall = s.Zone("stall", {4.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, 30);
    auto& detector = stall.AddComponent<PlayerDetector>();
    GameObject& wood = s.Box("wood", {8.0f, 0.15f, 0.0f}, {0.3f, 0.3f, 1.2f});
    wood.SetLayer(10);
    wood.AddComponent<Rigidbody>();
    GameObject& coin = s.Ball("coin", {11.0f, 1.0f, 0.0f}, 0.2f, true);
    coin.SetLayer(11);
    // The player is created only after the wood has settled and gone to sleep, so the later enter
    // shows that a moving trigger finds a body that is no longer being simulated.
    s.w.RunFor(3.0);
    ASSERT_TRUE(wood.GetComponent<Rigidbody>()->IsSleeping());

    GameObject& player = s.Ball("player", {0.0f, 1.0f, 0.0f}, 0.8f, true, true);
    player.SetTag("Player");
    player.SetLayer(8);
    auto& router = player.AddComponent<Router>();
    GameObject& customer = s.Ball("customer", {0.0f, 1.0f, 3.0f}, 0.4f, true);
    // The player goes from x = 0 to 12, through the stall (3 to 5), over the wood at 8 and through
    // the coin at 11. Its lowest point is at 0.2 m and the wood's top at about 0.3 m, so they
    // overlap. The customer crosses the stall along z.
    for (int frame = 0; frame <= 120; ++frame)
    {
        player.GetTransform().SetPosition({frame * 0.1f, 1.0f, 0.0f});
        customer.GetTransform().SetPosition({4.0f, 1.0f, 3.0f - frame * 0.05f});
        s.w.Step();
        // Here the player is at x = 4, the stall's centre, and the customer at z = 1, half inside,
        // so the count of 1 comes from the tag and not from there being one visitor.
        if (frame == 40)
        {
            EXPECT_EQ(detector.players, 1) << "the player stands in the stall, the customer too";
        }
    }
    EXPECT_EQ(router.zones, (Strings{"stall"}));
    EXPECT_EQ(router.wood, (Strings{"wood"})) << "a sleeping log is found all the same";
    EXPECT_EQ(detector.players, 0);
}

// The trigger sits on a child without a body of its own and belongs to the body of its parent.
// Messages therefore go to the child's object and to the body's object, while the other side is
// told the name of the collider's object, "saw", and not "machine".
TEST(Trigger, TriggerOnAChildReportsToTheChildAndToItsBody)
{
    PhysicsScene s;
    GameObject& point = s.Box("point", {3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}); // a wood point: static, solid
    point.SetTag("WoodPoint");
    auto& pointLog = point.AddComponent<TriggerLog>();
    GameObject& machine = s.w.Create("machine");
    auto& body = machine.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    auto& machineLog = machine.AddComponent<TriggerLog>();
    GameObject& saw = s.w.Create("saw", &machine);
    saw.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    auto& blade = saw.AddComponent<SphereCollider>();
    blade.SetTrigger(true);
    auto& sawLog = saw.AddComponent<TriggerLog>();
    EXPECT_EQ(blade.GetAttachedRigidbody(), &body);

    for (int frame = 0; frame <= 60; ++frame)
    {
        // With the machine at z = -1 and the saw 1 m ahead of it, the blade runs along z = 0,
        // straight through the point at x = 3.
        machine.GetTransform().SetPosition({frame * 0.1f, 0.0f, -1.0f});
        s.w.Step();
    }
    EXPECT_EQ(sawLog.Changes(), (Strings{"enter:point", "exit:point"}));
    EXPECT_EQ(machineLog.Changes(), (Strings{"enter:point", "exit:point"}));
    EXPECT_EQ(pointLog.Changes(), (Strings{"enter:saw", "exit:saw"}));
}

// One combination of mover and zone. They exchange messages only if at least one of the two is a
// trigger and at least one has a body; the zone here has no body, so that has to come from the
// mover.
struct MeetCase
{
    const char* name;
    bool body;      ///< The mover has a body.
    // Read only when the mover has a body.
    bool kinematic; ///< ...kinematic.
    bool trigger;   ///< The mover is a trigger too.
    bool zoneIsTrigger;
    bool meets;
};

TEST(Trigger, MessagesNeedATriggerAndABody)
{
    const MeetCase cases[] = {
        {"kinematic body in a trigger", true, true, false, true, true},
        {"dynamic body in a trigger", true, false, false, true, true},
        {"kinematic trigger over a solid", true, true, true, false, true},
        {"kinematic trigger in a trigger", true, true, true, true, true},
        {"static solid in a trigger", false, false, false, true, false},
        {"static trigger in a trigger", false, false, true, true, false},
        {"kinematic solid against a solid", true, true, false, false, false},
    };
    for (const MeetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& zone = s.Box("zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        zone.GetComponent<Collider>()->SetTrigger(c.zoneIsTrigger);
        auto& zoneLog = zone.AddComponent<TriggerLog>();
        GameObject& mover = s.w.Create("mover");
        auto& sphere = mover.AddComponent<SphereCollider>();
        sphere.SetRadius(0.25f);
        sphere.SetTrigger(c.trigger);
        if (c.body)
        {
            auto& body = mover.AddComponent<Rigidbody>();
            body.SetKinematic(c.kinematic);
            // Keeps the dynamic mover on the line it is carried along, as gravity would pull it
            // down between placements.
            body.SetUseGravity(false);
        }
        CarryAlongX(s, mover, 0.0f, 10.0f, 100);
        EXPECT_EQ(zoneLog.Changes(), (c.meets ? Strings{"enter:mover", "exit:mover"} : Strings{}));
    }
}

TEST(Trigger, FallingLogEntersAZoneAndStaysWhileAsleep)
{
    PhysicsScene s;
    s.Ground();
    GameObject& zone = s.Zone("zone", {0.0f, 0.5f, 0.0f}, {3.0f, 1.0f, 3.0f});
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    GameObject& log = s.Box("log", {0.0f, 4.0f, 0.0f}, {0.3f, 0.3f, 1.2f});
    auto& body = log.AddComponent<Rigidbody>();
    s.w.RunFor(6.0);
    ASSERT_TRUE(body.IsSleeping());
    const int stays = zoneLog.Count("stay");
    // 50 frames of 1/60 s last 0.83 s, which is 41.7 fixed steps; hence 41 more stays, give or
    // take one, though the body sleeps throughout.
    s.w.RunFrames(50);
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log"}));
    EXPECT_NEAR(zoneLog.Count("stay"), stays + 41, 1) << "one per fixed step";
}

// A zone that switches the other off as soon as it enters: the pickup of wood, a coin collected.
class Collector : public Behaviour
{
public:
    void OnTriggerEnter(Collider& other) override
    {
        ++enters;
        // Two ways to end the pair from inside its own enter: deactivating the whole other object,
        // or disabling just the collider that came in.
        if (deactivate)
            other.GetGameObject().SetActive(false);
        else
            other.SetEnabled(false);
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
    bool deactivate = false;
    int enters = 0;
    int stays = 0;
    int exits = 0;
};

// Round shapes against boxes just inside and just outside their surfaces: a face, and the upright edge
// of a turned box, which Bullet rounds by the box's margin (4 cm): it reaches 0.69 m of the 0.71 m.
TEST(Trigger, RoundShapesMeetBoxesAtTheirSurfaces)
{
    struct Case
    {
        const char* name;
        bool capsule;
        Vector3 at;
        bool meets;
    };
    // The box has a half size of 0.5, made of a core of 0.46 and a margin of 0.04. The core's
    // corner is 0.46 × 1.414 = 0.651 from the centre, and the margin adds 0.04 in a round arc,
    // giving 0.691.
    const float corner = 0.46f * std::sqrt(2.0f) + 0.04f; // from the box's centre along the diagonal
    // The x axis of the world: the edge cases turn the box by 45 degrees, which brings its
    // diagonal onto this axis.
    const Vector3 diagonal = Vector3(1.0f, 0.0f, 0.0f);
    // Each pair of cases lies 1 cm to either side of contact. A sphere of radius 0.5 touches the
    // face at 0.5 + 0.5 = 1.0, so 0.99 meets and 1.01 does not; the lying capsule reaches 1 m from
    // its centre and touches at 1.5.
    const Case cases[] = {
        {"sphere on the face", false, {0.99f, 0.0f, 0.0f}, true},
        {"sphere off the face", false, {1.01f, 0.0f, 0.0f}, false},
        {"sphere on the rounded edge", false, diagonal * (corner + 0.49f), true},
        {"sphere off the rounded edge", false, diagonal * (corner + 0.51f), false},
        {"capsule across, end on the face", true, {0.0f, 0.0f, 1.49f}, true},
        {"capsule across, end off the face", true, {0.0f, 0.0f, 1.51f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& zone = s.Zone("zone", Vector3::Zero(), {1.0f, 1.0f, 1.0f});
        // Turned so that an upright edge faces along x; the face cases lie along a face normal.
        const bool onCorner = std::string(c.name).find("edge") != std::string::npos;
        // The turn is chosen by the word "edge" in the case's name, so renaming a case can change
        // what it tests.
        if (onCorner)
            zone.GetTransform().SetRotation(Quaternion::Euler({0.0f, 45.0f, 0.0f}));
        auto& log = zone.AddComponent<TriggerLog>();
        GameObject& visitor = s.w.Create("visitor");
        visitor.GetTransform().SetPosition(c.at);
        visitor.AddComponent<Rigidbody>().SetKinematic(true);
        if (c.capsule)
        {
            // Lying along z: its end sits at z - 1 (radius 0.5, height 2).
            auto& capsule = visitor.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.5f);
            capsule.SetHeight(2.0f);
            capsule.SetDirection(2);
        }
        else
        {
            visitor.AddComponent<SphereCollider>().SetRadius(0.5f);
        }
        s.w.RunFrames(3);
        EXPECT_EQ(log.Count("enter"), c.meets ? 1 : 0);
    }
}

/// Handles only the exit.
class ExitCounter : public Behaviour
{
public:
    void OnTriggerExit(Collider&) override { ++exits; }
    int exits = 0;
};

// Behaviours on one object are called in the order they were added, and the collector ends the
// pair in the middle of that round. Those up to and including it have had the enter and so get the
// exit; those after it get neither.
TEST(Trigger, HandlerThatTakesTheOtherOutEndsThePairAtOnce)
{
    for (bool deactivate : {false, true})
    {
        SCOPED_TRACE(deactivate ? "deactivated" : "collider disabled");
        PhysicsScene s;
        GameObject& pouch = s.Zone("pouch", Vector3::Zero(), {3.0f, 3.0f, 3.0f});
        // Before the collector: the enter has reached it, so the exit does, though it has no enter.
        auto& exitsOnly = pouch.AddComponent<ExitCounter>();
        auto& collector = pouch.AddComponent<Collector>();
        collector.deactivate = deactivate;
        auto& pouchLog = pouch.AddComponent<TriggerLog>(); // after the collector: it hears the exit only
        std::vector<GameObject*> coins;
        // The coins sit at x = -0.5, 0 and 0.5 with a radius of 0.2, so all three are inside the
        // pouch from the first step and do not touch each other.
        for (int i = 0; i < 3; ++i)
            coins.push_back(&s.Ball("coin" + std::to_string(i), {i * 0.5f - 0.5f, 0.0f, 0.0f}, 0.2f, true));
        s.w.RunFrames(10);
        EXPECT_EQ(collector.enters, 3);
        EXPECT_EQ(collector.exits, 3);
        // Each pair ends in the step it began, before a stay could fall due.
        EXPECT_EQ(collector.stays, 0);
        EXPECT_EQ(pouchLog.Count("enter"), 0) << "the pair ended before the enter reached it";
        EXPECT_EQ(pouchLog.Count("exit"), 0) << "nor an exit without an enter";
        EXPECT_EQ(exitsOnly.exits, 3);
    }
}

// A log hovering (no gravity) at `position` that has fallen asleep there, listening to its messages.
Rigidbody& SleepingLog(PhysicsScene& s, std::string name, const Vector3& position)
{
    GameObject& log = s.Box(std::move(name), position, {0.3f, 0.3f, 1.2f});
    log.AddComponent<TriggerLog>();
    auto& body = log.AddComponent<Rigidbody>();
    // Nothing else holds the box up, so without this it would fall out of its place. Sleep comes
    // only with time at rest: tests that depend on it run the world for 3 s and assert IsSleeping
    // first.
    body.SetUseGravity(false);
    return body;
}

TEST(Trigger, ZoneMovedByCodeMeetsASleepingLogAtItsNewPlaceInTheNextStep)
{
    PhysicsScene s(0.02f);
    Rigidbody& body = SleepingLog(s, "log", {0.0f, 1.0f, 0.0f});
    GameObject& zone = s.Zone("zone", {10.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    s.w.RunFor(3.0);
    ASSERT_TRUE(body.IsSleeping());
    ASSERT_TRUE(zoneLog.heard.empty());

    // Only the zone moves, and it has no body; the pair must still be found in the very next step,
    // without the log waking up to look for it.
    zone.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    s.w.Step();
    // Compares the whole record and not just the changes, so a stay sent in the same step as the
    // enter would fail here.
    EXPECT_EQ(zoneLog.heard, (Strings{"enter:log"}));
    s.w.RunFrames(5);
    EXPECT_EQ(zoneLog.Count("stay"), 5) << "asleep on both sides, the pair still stays";
    EXPECT_TRUE(body.IsSleeping()) << "a static zone moved into a sleeping body does not wake it";

    zone.GetTransform().SetPosition({-10.0f, 1.0f, 0.0f});
    s.w.Step();
    EXPECT_EQ(zoneLog.Changes(), (Strings{"enter:log", "exit:log"}));
    s.w.RunFrames(5);
    // Still the five from before: the step that sent the exit sent no stay, and neither did the
    // frames after it.
    EXPECT_EQ(zoneLog.Count("stay"), 5);
}

TEST(Trigger, SleepingLogWokenByAnImpulseMovesOnAndReports)
{
    PhysicsScene s(0.02f);
    GameObject& first = s.Zone("first", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    GameObject& second = s.Zone("second", {3.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    auto& firstLog = first.AddComponent<TriggerLog>();
    auto& secondLog = second.AddComponent<TriggerLog>();
    Rigidbody& body = SleepingLog(s, "log", {0.0f, 1.0f, 0.0f});
    Transform& log = body.GetTransform();
    s.w.RunFor(3.0);
    ASSERT_TRUE(body.IsSleeping());
    const int stays = firstLog.Count("stay");
    // Three seconds are about 150 steps, so the log kept getting stays long after it came to rest.
    ASSERT_GT(stays, 100);

    // Sets the speed directly, whatever the mass: 3 m/s for 0.02 s is 0.06 m, so the waking step
    // must already move the body in full.
    body.AddForce({3.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    s.w.Step();
    EXPECT_NEAR(log.GetPosition().x, 0.06f, 1e-3f) << "moved by a full step at 3 m/s";
    // With the step above this makes 50 steps, or 1 s and 3 m. The box is 0.3 m wide along x, so
    // it leaves the first zone at x = 1.15 and reaches the second at 1.85; the exit therefore
    // comes before the next enter.
    s.w.RunFrames(49);
    EXPECT_NEAR(log.GetPosition().x, 3.0f, 1e-2f);
    EXPECT_NEAR(log.GetPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(firstLog.Changes(), (Strings{"enter:log", "exit:log"}));
    EXPECT_EQ(secondLog.Changes(), (Strings{"enter:log"}));
    EXPECT_EQ(body.GetTransform().GetGameObject().GetComponent<TriggerLog>()->Changes(),
              (Strings{"enter:first", "exit:first", "enter:second"}));
    EXPECT_GT(secondLog.Count("stay"), 0);
}

// A zone whose stay handler takes every log out: the stays of that step not yet sent are dropped,
// every pair ends with its exit on both sides.
class Sweeper : public Behaviour
{
public:
    void OnTriggerStay(Collider&) override
    {
        ++stays;
        if (!armed)
            return;
        // Cleared before the colliders are touched, so one arming gives one sweep. The loop also
        // disables the collider whose stay is being handled.
        armed = false;
        for (Collider* log : logs)
            log->SetEnabled(false);
    }
    // Colliders owned by their objects; they have to exist as long as the sweeper may be armed.
    std::vector<Collider*> logs;
    bool armed = false;
    int stays = 0;
};

TEST(Trigger, StayHandlerThatTakesTheOthersOutEndsTheirPairsAtOnce)
{
    PhysicsScene s(0.02f);
    GameObject& zone = s.Zone("zone", {0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f});
    auto& sweeper = zone.AddComponent<Sweeper>();
    // Added after the sweeper on purpose: by the time a stay would reach this listener, the
    // sweeper has already ended the pair.
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    std::vector<TriggerLog*> logLogs;
    for (int i = 0; i < 3; ++i)
    {
        Rigidbody& body = SleepingLog(s, "log" + std::to_string(i), {i - 1.0f, 1.0f, 0.0f});
        sweeper.logs.push_back(body.GetGameObject().GetComponent<Collider>());
        logLogs.push_back(body.GetGameObject().GetComponent<TriggerLog>());
    }
    s.w.RunFrames(10);
    // The first of the ten steps sends the enters, the other nine send a stay for each of three
    // logs: 9 × 3 = 27.
    ASSERT_EQ(sweeper.stays, 27);
    const int zoneStays = zoneLog.Count("stay");

    sweeper.armed = true;
    s.w.Step();
    EXPECT_EQ(sweeper.stays, 28) << "only the first stay of the step went out";
    EXPECT_EQ(zoneLog.Count("stay"), zoneStays) << "after the sweeper, the pair had ended";
    EXPECT_EQ(zoneLog.Count("exit"), 3);
    for (TriggerLog* logLog : logLogs)
    {
        // Nine from the steps before the sweep; the stay due to the log in the sweeping step is
        // dropped as well, and only the exit follows.
        EXPECT_EQ(logLog->Count("stay"), 9);
        EXPECT_EQ(logLog->Changes(), (Strings{"enter:zone", "exit:zone"}));
    }
    s.w.RunFrames(5);
    EXPECT_EQ(sweeper.stays, 28);
}

// A zone that takes itself out when a second body enters (a tutorial step reached) while it already
// holds a first one in a stay: the stay of the first must not go out through the ended pair.
class SelfClosingZone : public Behaviour
{
public:
    void OnTriggerEnter(Collider& other) override
    {
        // The log's enter has to pass without effect, so that the zone is already holding it in a
        // stay when the player arrives.
        if (other.GetGameObject().GetName() == "player")
            GetGameObject().GetComponent<BoxCollider>()->SetEnabled(false);
    }
};

TEST(Trigger, EnterHandlerThatTakesItsOwnZoneOutEndsTheZonesStaysInTheSameStep)
{
    PhysicsScene s;
    GameObject& zone = s.Zone("step", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    zone.AddComponent<SelfClosingZone>();
    GameObject& log = CarriedLog(s, {0.3f, 0.0f, 0.0f});
    s.w.RunFrames(5);
    ASSERT_GT(log.GetComponent<TriggerLog>()->Count("stay"), 0);
    GameObject& player = s.Ball("player", {5.0f, 0.0f, 0.0f}, 0.3f, true);
    s.w.RunFrames(2);
    // Puts the player inside the zone, covering x from -0.6 to 0, clear of the log, which covers
    // 0.05 to 0.55. In the next fixed step the zone owes the log a stay and the player an enter,
    // and handling the enter closes the zone.
    player.GetTransform().SetPosition({-0.3f, 0.0f, 0.0f});
    s.w.RunFrames(3);
    EXPECT_FALSE(zone.GetComponent<BoxCollider>()->IsEnabled());
    const TriggerLog& heard = *log.GetComponent<TriggerLog>();
    EXPECT_EQ(heard.Changes(), (Strings{"enter:step", "exit:step"}));
    EXPECT_EQ(heard.heard.back(), "exit:step") << "no stay after the zone went";
}

} // namespace
} // namespace tl::test
