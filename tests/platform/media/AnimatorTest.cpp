/*
 * Runs Animator components through state machines described by AnimatorController data and checks
 * the states, events, parameters and log messages that result. Small builders make transitions,
 * and two controllers, one for a paint arm and one for a character, are assembled from them. A
 * typical test creates a TestWorld, adds an Animator and a receiver to one object, sets
 * parameters, steps frames and then reads the outcome. Parameter values can be read back at once,
 * but the transitions they allow are seen only after a step. Clip events name their target as a
 * string, so the receivers register their methods under those names.
 */
#include "platform/media/Animator.h"

#include "platform/media/MediaSystem.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl
{

// The painting arm's event receiver: each operation records its name and the game time.
class PaintArmEvents : public Behaviour
{
public:
    struct Call
    {
        std::string name;
        double time;
    };
    std::vector<Call> calls;

    // The recorded string repeats the registered operation name, so a test can compare the calls
    // directly with the event names in the clip.
    void PickupItem() { calls.push_back({"_PickupItem", Time::GameTime()}); }
    void DipInPaint() { calls.push_back({"_DipInPaint", Time::GameTime()}); }
    void DropItem() { calls.push_back({"_DropItem", Time::GameTime()}); }
};

TL_REGISTER(PaintArmEvents)
{
    // Animation events look up these strings, not the C++ method names. They must match the event
    // names in PaintController exactly, or the event finds no receiver and an error is logged.
    type.Base<Behaviour>()
        .Operation("_PickupItem", &PaintArmEvents::PickupItem)
        .Operation("_DipInPaint", &PaintArmEvents::DipInPaint)
        .Operation("_DropItem", &PaintArmEvents::DropItem);
}

namespace
{

// The transition's duration is left at its default. A test that wants a cross-fade sets it on the
// finished controller.
AnimatorTransition OnTrigger(std::string from, std::string to, std::string trigger)
{
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back({std::move(trigger), AnimatorConditionMode::If, 0.0f});
    return t;
}

// No condition is added, so only the playing time of the source state holds the transition back.
// With the default of 1.0, Paint plays its 1-second clip to the end before Idle follows.
AnimatorTransition AtExit(std::string from, std::string to, float exitTime = 1.0f)
{
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

// A false value becomes an IfNot condition on the same parameter. A pair of calls, one true and
// one false, therefore makes two states follow a bool in both directions.
AnimatorTransition OnBool(std::string from, std::string to, std::string parameter, bool value)
{
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back(
        {std::move(parameter), value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot, 0.0f});
    return t;
}

// The paint machine's arm: "Fill" plays a 1-second clip with three events, then back to idle.
AnimatorController PaintController()
{
    AnimatorController c;
    c.name = "PaintArm";
    c.parameters = {{"Fill", AnimatorParameterType::Trigger, 0.0f}};
    c.clips = {{"Idle", 1.0f, true, {}},
               {"Paint", 1.0f, false, {{0.2f, "_PickupItem"}, {0.5f, "_DipInPaint"}, {0.9f, "_DropItem"}}}};
    AnimatorLayer base;
    base.name = "Base";
    // The first string is the state's name and the second the clip it plays. They are equal here,
    // but transitions refer to states, while event errors quote the clip.
    base.states = {{"Idle", "Idle", 1.0f}, {"Paint", "Paint", 1.0f}};
    base.transitions = {OnTrigger("Idle", "Paint", "Fill"), AtExit("Paint", "Idle")};
    c.layers = {base};
    return c;
}

// A character: "Run" and "Carry" bools, a "Throw" trigger from any state, and a carrying-arms layer.
AnimatorController CharacterController()
{
    AnimatorController c;
    // Speed and Lane start at values other than zero, so a test can tell a kept default from a
    // value that was lost or reset to zero.
    c.parameters = {{"Run", AnimatorParameterType::Bool, 0.0f},
                    {"Carry", AnimatorParameterType::Bool, 0.0f},
                    {"Throw", AnimatorParameterType::Trigger, 0.0f},
                    {"Speed", AnimatorParameterType::Float, 1.5f},
                    {"Lane", AnimatorParameterType::Int, 2.0f}};
    c.clips = {{"Idle", 2.0f, true, {}},
               {"Run", 0.8f, true, {{0.4f, "_Step"}}},
               {"Throw", 0.5f, false, {}},
               {"Arms", 1.0f, true, {{0.5f, "_Arms"}}}};
    AnimatorLayer base;
    base.name = "Base";
    base.states = {{"Idle", "Idle", 1.0f}, {"Run", "Run", 1.0f}, {"Throw", "Throw", 1.0f}};
    // The order matters to the cross-fade test, which changes transitions[0] and expects it to be
    // Idle to Run.
    base.transitions = {OnBool("Idle", "Run", "Run", true), OnBool("Run", "Idle", "Run", false),
                        OnTrigger(std::string(AnimatorTransition::kAnyState), "Throw", "Throw"),
                        AtExit("Throw", "Idle")};
    AnimatorLayer arms;
    arms.name = "Arms";
    // Starting at weight 0 keeps the "_Arms" event silent until a test raises the weight.
    arms.defaultWeight = 0.0f;
    arms.states = {{"Hold", "Arms", 1.0f}};
    c.layers = {base, arms};
    return c;
}

// Receives the events of the Run and Arms clips. A test that plays either clip past its event at a
// weight above 0 needs this component on the animated object, since an event without a receiver
// logs an error.
struct StepCounter : Behaviour
{
    int steps = 0;
    int arms = 0;
    void Step() { ++steps; }
    void Arms() { ++arms; }
};

} // namespace

// The unnamed namespace is closed around this registration and reopened after it. StepCounter can
// still be named here because members of an unnamed namespace are visible in the enclosing one.
TL_REGISTER(StepCounter)
{
    type.Base<Behaviour>().Operation("_Step", &StepCounter::Step).Operation("_Arms", &StepCounter::Arms);
}

namespace
{

TEST(AnimatorTest, EventsCallOperationsByNameAtTheirTimes)
{
    test::TestWorld w;
    GameObject& arm = w.Create("PaintArm");
    auto& animator = arm.AddComponent<Animator>();
    auto& events = arm.AddComponent<PaintArmEvents>();
    animator.SetController(PaintController());
    // One step before the trigger lets Idle start, so the time read next is a baseline for the
    // trigger alone.
    w.Step();

    const double fired = w->GetClock().GameTime();
    animator.SetTrigger("Fill");
    w.RunFor(1.5);

    // This has to be an ASSERT: the loop below indexes three calls, and continuing with fewer
    // would read past the end of the vector.
    ASSERT_EQ(events.calls.size(), 3u);
    const char* names[] = {"_PickupItem", "_DipInPaint", "_DropItem"};
    const double times[] = {0.2, 0.5, 0.9};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events.calls[i].name, names[i]);
        // The clip starts in the frame after the trigger; each event fires in the frame that passes it.
        const double offset = events.calls[i].time - fired;
        EXPECT_GE(offset, times[i]) << names[i];
        // One frame is allowed for the clip to start and one for the event to fall between two
        // frames. The event at 0.2 s may thus arrive up to two frames late, and 1e-6 absorbs
        // rounding in the summed time.
        EXPECT_LE(offset, times[i] + 2.0 * w.FrameDt() + 1e-6) << names[i];
    }
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
}

TEST(AnimatorTest, TriggerIsConsumedOnceByTheTransitionThatTakesIt)
{
    test::TestWorld w;
    GameObject& arm = w.Create("PaintArm");
    auto& animator = arm.AddComponent<Animator>();
    auto& events = arm.AddComponent<PaintArmEvents>();
    animator.SetController(PaintController());

    animator.SetTrigger("Fill");
    animator.SetTrigger("Fill"); // a second set before it is consumed changes nothing
    EXPECT_TRUE(animator.IsTriggerSet("Fill"));
    w.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Paint");
    EXPECT_FALSE(animator.IsTriggerSet("Fill"));

    // Back in idle after the clip, and it stays there: the trigger was used up.
    w.RunFor(3.0);
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
    // Three calls mean exactly one run of Paint. Had the doubled trigger been counted twice, a
    // second run would have added more.
    EXPECT_EQ(events.calls.size(), 3u);

    // A trigger set while no transition tests it waits for one that does.
    animator.Play("Paint");
    animator.SetTrigger("Fill");
    w.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Paint");
    EXPECT_TRUE(animator.IsTriggerSet("Fill"));
    // 1.1 s passes the end of the 1-second clip. The exit transition leads to Idle, whose own
    // transition tests Fill, so the waiting trigger is used up there and Paint begins again.
    w.RunFor(1.1);
    EXPECT_EQ(animator.GetCurrentStateName(), "Paint") << "taken back into Paint by the waiting trigger";
    EXPECT_FALSE(animator.IsTriggerSet("Fill"));
}

TEST(AnimatorTest, AnyStateTriggerDoesNotReenterItsOwnState)
{
    test::TestWorld w;
    GameObject& player = w.Create("Player");
    auto& animator = player.AddComponent<Animator>();
    player.AddComponent<StepCounter>();
    animator.SetController(CharacterController());
    animator.SetTrigger("Throw");
    w.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Throw");
    animator.SetTrigger("Throw");
    w.Step();
    EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "Throw");
    // Two steps have run in Throw, so its time should be near two frames. A restart on the second
    // step would leave no more than about one, and 1.5 separates the two cases. The trigger stays
    // set because no transition took it.
    EXPECT_GT(animator.GetCurrentStateInfo(0).time, 1.5f * w.FrameDt()) << "restarted instead of playing on";
    EXPECT_TRUE(animator.IsTriggerSet("Throw"));
}

TEST(AnimatorTest, BoolsDriveStatesAndLoopingEventsFireEveryLoop)
{
    test::TestWorld w;
    GameObject& player = w.Create("Player");
    auto& animator = player.AddComponent<Animator>();
    auto& counter = player.AddComponent<StepCounter>();
    animator.SetController(CharacterController());
    w.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");

    animator.SetBool("Run", true);
    EXPECT_TRUE(animator.GetBool("Run"));
    // 0.8 s loop, event at 0.4: 2.9 s pass it 4 times (0.4, 1.2, 2.0, 2.8).
    w.RunFrames(static_cast<int>(std::lround(2.9 / w.FrameDt())));
    EXPECT_EQ(animator.GetCurrentStateName(), "Run");
    EXPECT_EQ(counter.steps, 4);
    AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.loop);
    // Normalized time keeps counting across loops: 2.9 / 0.8 is about 3.6, meaning three full
    // loops and part of a fourth. It is not wrapped back into 0 to 1.
    EXPECT_NEAR(info.normalizedTime, 2.9f / 0.8f, 0.05f);

    animator.SetBool("Run", false);
    w.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator.GetInteger("Lane"), 2);
}

TEST(AnimatorTest, LayerWeightsClampAndSilenceTheLayersEvents)
{
    test::TestWorld w;
    GameObject& player = w.Create("Player");
    auto& animator = player.AddComponent<Animator>();
    auto& counter = player.AddComponent<StepCounter>();
    animator.SetController(CharacterController());
    ASSERT_EQ(animator.GetLayerCount(), 2);
    EXPECT_EQ(animator.GetLayerIndex("Arms"), 1);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.0f);

    // Long enough to pass the Arms event at 0.5 s once, so the zero count comes from the weight
    // and not from too short a run.
    w.RunFor(1.2);
    EXPECT_EQ(counter.arms, 0) << "a layer of weight 0 raises no events";

    animator.SetLayerWeight(1, 1.0f);
    // One second is one full loop of the Arms clip, so the event is met once wherever the loop
    // stands when the weight is raised.
    w.RunFor(1.0);
    EXPECT_EQ(counter.arms, 1);

    animator.SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.0f);
    animator.SetLayerWeight(1, -1.0f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.0f);
    // Weights are clamped to 0 to 1 on the upper layer, but the base layer keeps its full weight
    // whatever is asked for.
    animator.SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(0), 1.0f);
    // With two layers the valid indices are 0 and 1, so 2 is the first one out of range. It is
    // reported as an error in the log.
    animator.SetLayerWeight(2, 1.0f);
    EXPECT_TRUE(w.LogContains("SetLayerWeight: no layer 2", LogLevel::Error));
}

TEST(AnimatorTest, WrongParametersWarnAndChangeNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(Animator&)> call;
        const char* message;
    };
    const Case cases[] = {
        {"unknown bool", [](Animator& a) { a.SetBool("Jump", true); }, "SetBool: no parameter 'Jump'"},
        {"bool as trigger", [](Animator& a) { a.SetTrigger("Run"); },
         "SetTrigger on parameter 'Run', which is a bool"},
        {"trigger as bool", [](Animator& a) { a.SetBool("Throw", true); }, "which is a trigger"},
        {"float as int", [](Animator& a) { a.SetInteger("Speed", 3); }, "which is a float"},
    };
    for (const Case& c : cases)
    {
        // A fresh world for each case gives it its own log, so a warning from an earlier case
        // cannot satisfy the checks below.
        test::TestWorld w;
        GameObject& player = w.Create("Player");
        auto& animator = player.AddComponent<Animator>();
        animator.SetController(CharacterController());
        c.call(animator);
        EXPECT_TRUE(w.LogContains(c.message, LogLevel::Warning)) << c.what;
        EXPECT_TRUE(w.LogContains("Animator on Player", LogLevel::Warning)) << c.what;
        // Run, Throw and Speed are the parameters that the mistyped calls aim at. Reading all
        // three after every case shows that a rejected call leaves its target at the default.
        EXPECT_FALSE(animator.GetBool("Run")) << c.what;
        EXPECT_FALSE(animator.IsTriggerSet("Throw")) << c.what;
        EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f) << c.what;
    }
}

TEST(AnimatorTest, ParametersByNameFollowAControllerChange)
{
    test::TestWorld w;
    GameObject& player = w.Create("Player");
    auto& animator = player.AddComponent<Animator>();
    animator.SetController(CharacterController());
    animator.SetBool("Run", true);
    EXPECT_TRUE(animator.GetBool("Run"));

    // Names of one length, in another order, and "Run" of another kind: each name finds its own.
    AnimatorController other;
    other.parameters = {{"Rum", AnimatorParameterType::Bool, 1.0f},
                        {"Jog", AnimatorParameterType::Bool, 0.0f},
                        {"Run", AnimatorParameterType::Float, 0.25f}};
    AnimatorLayer base;
    base.states = {{"Idle", "", 1.0f}};
    other.layers = {base};
    // The new controller brings its own parameter values. Run was true as a bool a moment ago and
    // must now read as the float 0.25, so neither an old value nor an old position may carry over.
    animator.SetController(other);
    EXPECT_FLOAT_EQ(animator.GetFloat("Run"), 0.25f);
    EXPECT_TRUE(animator.GetBool("Rum"));
    EXPECT_FALSE(animator.GetBool("Jog"));
    animator.SetBool("Jog", true);
    EXPECT_TRUE(animator.GetBool("Jog"));
    EXPECT_TRUE(animator.GetBool("Rum"));
    // This check must come before the next call, which provokes a warning on purpose. Until then
    // every access used the right name and kind.
    EXPECT_FALSE(w.LogContains("Animator on Player", LogLevel::Warning));
    animator.SetBool("Run", true);
    EXPECT_TRUE(w.LogContains("SetBool on parameter 'Run', which is a float", LogLevel::Warning));
    EXPECT_FLOAT_EQ(animator.GetFloat("Run"), 0.25f);
    EXPECT_FALSE(animator.HasParameter("Carry"));

    // Setting a controller again starts from its defaults, so the Run value set to true at the top
    // of the test is gone.
    animator.SetController(CharacterController());
    EXPECT_FALSE(animator.GetBool("Run")) << "back to the first controller's defaults";
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    animator.SetTrigger("Throw");
    EXPECT_TRUE(animator.GetBool("Throw")) << "a trigger reads as a bool";
}

TEST(AnimatorTest, CrossFadeKeepsBothStatesForItsDuration)
{
    test::TestWorld w;
    GameObject& player = w.Create("Player");
    auto& animator = player.AddComponent<Animator>();
    player.AddComponent<StepCounter>();
    AnimatorController c = CharacterController();
    // This is the Idle to Run transition. A duration of 0.25 s lets the test look both inside the
    // fade, at a little over 0.2 s, and after it, at a little over 0.3 s.
    c.layers[0].transitions[0].duration = 0.25f;
    animator.SetController(c);
    animator.SetBool("Run", true);
    w.Step();
    EXPECT_TRUE(animator.IsInTransition());
    // During the fade the current state is still the source and the next state is the target. The
    // target becomes current only when the fade ends.
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
    EXPECT_EQ(animator.GetNextStateName(), "Run");
    w.RunFor(0.2);
    EXPECT_TRUE(animator.IsInTransition());
    w.RunFor(0.1);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.GetCurrentStateName(), "Run");
    // Run's time counts from the start of the fade, not its end. It is therefore about 0.3 s here
    // and not the 0.05 s that has passed since the fade finished.
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).time, 0.3f, 2.0f * w.FrameDt());
}

TEST(AnimatorTest, EventsReachOnlyEnabledBehavioursAndAMissingReceiverIsAnError)
{
    test::TestWorld w;
    GameObject& arm = w.Create("PaintArm");
    auto& animator = arm.AddComponent<Animator>();
    auto& on = arm.AddComponent<PaintArmEvents>();
    // Both receivers sit on one object and register the same operations, so being enabled is the
    // only difference between them.
    auto& off = arm.AddComponent<PaintArmEvents>();
    off.SetEnabled(false);
    animator.SetController(PaintController());
    animator.SetTrigger("Fill");
    w.RunFor(1.2);
    EXPECT_EQ(on.calls.size(), 3u);
    EXPECT_TRUE(off.calls.empty());

    GameObject& bare = w.Create("Bare");
    auto& lonely = bare.AddComponent<Animator>();
    lonely.SetController(PaintController());
    lonely.SetTrigger("Fill");
    // 0.3 s reaches only the first event, at 0.2 s. The object has no behaviour with that
    // operation, and the error names the object, event, clip and time.
    w.RunFor(0.3);
    EXPECT_TRUE(w.LogContains(
        "Animator on Bare: event '_PickupItem' of clip 'Paint' at 0.2 s has no receiver", LogLevel::Error));
}

TEST(AnimatorTest, ControllerErrorsNameTheObjectAndSkipTheBadPart)
{
    test::TestWorld w;
    GameObject& object = w.Create("Lock");
    auto& animator = object.AddComponent<Animator>();
    AnimatorController c = PaintController();
    // Three faults are added behind the valid entries: an unknown target state, an unknown
    // parameter and an unknown clip. Each is logged during SetController, before any frame runs,
    // and the controller is still accepted.
    c.layers[0].transitions.push_back(OnTrigger("Idle", "Opened", "Fill"));
    c.layers[0].transitions.push_back(OnTrigger("Idle", "Paint", "Unlock"));
    c.layers[0].states.push_back({"Spin", "NoSuchClip", 1.0f});
    animator.SetController(c);
    EXPECT_TRUE(animator.HasController());
    EXPECT_TRUE(w.LogContains("Animator on Lock: transition of layer 'Base' to unknown state 'Opened'",
                              LogLevel::Error));
    EXPECT_TRUE(w.LogContains("tests unknown parameter 'Unlock'", LogLevel::Error));
    EXPECT_TRUE(
        w.LogContains("state 'Spin' of layer 'Base' plays unknown clip 'NoSuchClip'", LogLevel::Error));
    // Fill is also tested by the transition to the unknown state Opened. Reaching Paint shows that
    // the bad entry does not take the trigger away from the good one.
    animator.SetTrigger("Fill");
    w.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Paint") << "the good transitions still work";
}

TEST(AnimatorTest, TimeScaleStopsNormalAnimatorsButNotUnscaledOnes)
{
    test::TestWorld w;
    GameObject& a = w.Create("Scaled");
    GameObject& b = w.Create("Unscaled");
    auto& scaled = a.AddComponent<Animator>();
    auto& unscaled = b.AddComponent<Animator>();
    scaled.SetController(PaintController());
    unscaled.SetController(PaintController());
    unscaled.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // With the time scale at 0 game time stands still, so the scaled animator must stay at exactly
    // 0. The unscaled one advances by the 0.5 s of the run, give or take a frame.
    Time::SetTimeScale(0.0f);
    w.RunFor(0.5);
    EXPECT_FLOAT_EQ(scaled.GetCurrentStateInfo(0).time, 0.0f);
    EXPECT_NEAR(unscaled.GetCurrentStateInfo(0).time, 0.5f, w.FrameDt());
}

TEST(AnimatorTest, OnlyEnabledAnimatorsWithAControllerAreStepped)
{
    test::TestWorld w;
    // The list is held by reference, so each Size call sees the current membership. An animator
    // enters when it has a controller and is enabled, and leaves as soon as it is disabled.
    auto& list = MediaSystem::Of(w.Get()).Animators();
    auto& empty = w.Add<Animator>("NoController");
    EXPECT_EQ(list.Size(), 0u);
    auto& playing = w.Add<Animator>("Playing");
    playing.SetController(PaintController());
    EXPECT_EQ(list.Size(), 1u);
    playing.SetEnabled(false);
    EXPECT_EQ(list.Size(), 0u);
    empty.SetController(PaintController());
    EXPECT_EQ(list.Size(), 1u);
}

TEST(AnimatorTest, CloneSharesTheControllerWithFreshParameters)
{
    test::TestWorld w;
    GameObject& customer = w->CreateTemplate("Customer");
    customer.AddComponent<Animator>().SetController(CharacterController());
    // Changing the template's Run gives the clone something it must not inherit. The clone shares
    // the controller itself, but its parameters begin at the controller's defaults.
    customer.GetComponent<Animator>()->SetBool("Run", true);
    GameObject& clone = w->Instantiate(customer);
    auto* animator = clone.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetController(), customer.GetComponent<Animator>()->GetController())
        << "shared, not copied";
    EXPECT_EQ(animator->GetLayerCount(), 2);
    EXPECT_FALSE(animator->GetBool("Run"));
    // The clone's own value now drives its state machine, which shows that its parameters work and
    // are not merely reset.
    animator->SetBool("Run", true);
    w.Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Run");
}

} // namespace
} // namespace tl
