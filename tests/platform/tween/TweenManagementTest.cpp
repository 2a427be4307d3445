/*
 * Checks that tweens can be killed, paused, resumed and looked up by id or by target, also from
 * inside callbacks and setters and around the destruction of a target or of the whole world. Each
 * test owns a TestWorld, starts tweens on locals or transforms, advances it in frames of 1/60 s
 * with RunFor or Step, then reads values, counters or a log that the callbacks filled. The tweens
 * refer to those locals directly, so a local has to outlive the last step that writes it.
 */
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "tests/support/LinearTween.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

// A component whose value is tweened through its own getter and setter.
class Gauge : public Behaviour
{
public:
    float value = 0.0f;
    // Points at a counter owned by the test, so the count can still be read after the component is
    // gone. It must be set before the tween first writes, since the setter dereferences it
    // unchecked.
    int* writes = nullptr;
    Tween Fill(float end, float duration)
    {
        // Both lambdas capture this, which dangles once the component is destroyed. SetTarget ties
        // the tween to the component, which is what lets it be stopped in time.
        return Tweens::To([this] { return value; },
                          [this](float v)
                          {
                              value = v;
                              ++*writes;
                          },
                          end, duration)
            .SetEase(Ease::Linear)
            .SetTarget(*this);
    }
};

// Two tweens share an id, so one Kill call must hit both and report 2, while an unknown id reports
// 0. The log holds only "a": a kill runs OnKill, but c was cut short and its OnComplete stays
// silent.
TEST(TweenManagement, KillByIdLeavesOtherTweensRunning)
{
    TestWorld w;
    float a = 0, b = 0, c = 0;
    std::vector<std::string> log;
    LinearTween(a, 1.0f, 1.0f).SetId("TimeSlow").OnKill([&] { log.emplace_back("a"); });
    LinearTween(b, 1.0f, 1.0f).SetId("TimeReset");
    LinearTween(c, 1.0f, 1.0f).SetId("TimeSlow").OnComplete([&] { log.emplace_back("c complete"); });
    w.RunFor(0.5);
    EXPECT_TRUE(Tweens::IsTweening("TimeSlow"));
    EXPECT_EQ(Tweens::Kill("Unknown"), 0);
    EXPECT_EQ(Tweens::Kill("TimeSlow"), 2);
    EXPECT_FALSE(Tweens::IsTweening("TimeSlow"));
    EXPECT_TRUE(Tweens::IsTweening("TimeReset"));
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    w.RunFor(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    EXPECT_EQ(b, 1.0f);
}

TEST(TweenManagement, KillByTargetWithAndWithoutCompleting)
{
    TestWorld w;
    Transform& stack = w.Create("stack").GetTransform();
    Transform& other = w.Create("other").GetTransform();
    Tweens::LocalMoveX(stack, 4.0f, 1.0f);
    Tweens::Scale(stack, 2.0f, 1.0f);
    Tweens::LocalMoveX(other, 4.0f, 1.0f).SetEase(Ease::Linear);
    w.RunFor(0.5);
    EXPECT_TRUE(Tweens::IsTweening(stack));
    // Passing true completes the tweens before removing them: from halfway, x jumps to exactly 4
    // and the scale to exactly 2.
    EXPECT_EQ(Tweens::Kill(stack, true), 2);
    EXPECT_EQ(stack.GetLocalPosition().x, 4.0f);
    EXPECT_EQ(stack.GetLocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(Tweens::IsTweening(stack));
    EXPECT_TRUE(Tweens::IsTweening(other));
    EXPECT_NEAR(other.GetLocalPosition().x, 2.0f, 1e-4f);

    // The start value is the 4 left by the completed move, so a quarter of the way to 0 gives 4 -
    // 4 * 0.25 = 3, and a plain kill leaves it there.
    Tweens::LocalMoveX(stack, 0.0f, 1.0f).SetEase(Ease::Linear);
    w.RunFor(0.25);
    EXPECT_EQ(Tweens::Kill(stack), 1);
    EXPECT_NEAR(stack.GetLocalPosition().x, 3.0f, 1e-4f);
}

TEST(TweenManagement, PauseAndPlayByIdAndKillAll)
{
    TestWorld w;
    float a = 0, b = 0;
    LinearTween(a, 1.0f, 1.0f).SetId("RadialFill");
    LinearTween(b, 1.0f, 1.0f);
    w.RunFor(0.25);
    EXPECT_EQ(Tweens::Pause("RadialFill"), 1);
    EXPECT_TRUE(Tweens::IsTweening("RadialFill"));
    // With true, the query counts only tweens that are playing, so the paused one is found by its
    // id above but not here.
    EXPECT_FALSE(Tweens::IsTweening("RadialFill", true));
    w.RunFor(0.25);
    EXPECT_NEAR(a, 0.25f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(Tweens::Play("RadialFill"), 1);
    w.RunFor(0.25);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(Tweens::KillAll(), 2);
    EXPECT_EQ(Tweens::System().ActiveCount(), 0u);
    w.RunFor(1.0);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
}

TEST(TweenManagement, CallbacksMayKillAndStartTweensTheirOwnIncluded)
{
    TestWorld w;
    float a = 0, b = 0, c = 0, d = 0;
    std::vector<std::string> log;
    // Declared before the assignment because OnUpdate captures it by reference and needs the
    // finished handle when it runs.
    Tween self;
    self = LinearTween(a, 1.0f, 1.0f)
               .OnUpdate(
                   [&]
                   {
                       if (a >= 0.5f)
                       {
                           self.Kill();
                           log.emplace_back("a killed itself");
                       }
                   });
    // Made after `victim`, so `victim` has already stepped this frame when it is killed.
    Tween victim = LinearTween(c, 1.0f, 1.0f).OnKill([&] { log.emplace_back("c killed"); });
    // Completes in frame 15, where its callback kills another tween, kills its own id and then
    // reuses that id, all while tweens are being stepped.
    LinearTween(b, 1.0f, 0.25f)
        .SetId("starter")
        .OnComplete(
            [&]
            {
                victim.Kill();
                Tweens::Kill("starter");                      // itself, while completing
                LinearTween(d, 1.0f, 0.25f).SetId("starter"); // a new one of the same id
                log.emplace_back("b complete");
            });
    w.RunFor(0.25);
    EXPECT_EQ(b, 1.0f);
    // OnKill runs inside the Kill call, so "c killed" comes before the line the callback logs
    // last.
    EXPECT_EQ(log, (std::vector<std::string>{"c killed", "b complete"}));
    EXPECT_TRUE(Tweens::IsTweening("starter"));
    w.RunFor(0.25);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(log.back(), "a killed itself");
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(c, 0.25f, 1e-4f);
    w.RunFor(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(Tweens::System().ActiveCount(), 0u);
}

// Frame 30 gives exactly half, so the write in frame 31 is the first above 0.5. The setter stores
// 31/60 and then kills the tween, after which neither a write nor an OnUpdate may follow.
TEST(TweenManagement, ASetterThatKillsItsTweenEndsItThere)
{
    TestWorld w;
    float value = 0;
    int updates = 0;
    Tween tween;
    tween = Tweens::To([&] { return value; },
                       [&](float v)
                       {
                           value = v;
                           if (v > 0.5f)
                               tween.Kill();
                       },
                       1.0f, 1.0f)
                .SetEase(Ease::Linear)
                .OnUpdate([&] { ++updates; });
    w.RunFor(1.0);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_NEAR(value, 31.0f / 60.0f, 1e-4f);
    EXPECT_EQ(updates, 30); // not for the write that killed it
}

TEST(TweenManagement, ADestroyedTargetStopsItsTweensWithoutTouchingIt)
{
    TestWorld w;
    int writes = 0;
    Gauge& gauge = w.Add<Gauge>("gauge");
    gauge.writes = &writes;
    std::vector<std::string> log;
    Tween fill = gauge.Fill(1.0f, 1.0f)
                     .OnComplete([&] { log.emplace_back("complete"); })
                     .OnKill([&] { log.emplace_back("kill"); });
    Transform& mover = w.Create("mover").GetTransform();
    Tween move = Tweens::MoveX(mover, 5.0f, 1.0f);
    float kept = 0;
    Tween other = LinearTween(kept, 1.0f, 1.0f);
    // Its first step moves the object destroyed below and its second only touches a local, which
    // shows whether one dead target takes the whole sequence down.
    Sequence seq = Tweens::NewSequence()
                       .Append(Tweens::LocalMoveY(mover, 3.0f, 0.5f))
                       .Append(LinearTween(kept, 2.0f, 0.5f));

    w.RunFor(0.25);
    Destroy(gauge.GetGameObject());
    Destroy(mover.GetGameObject());
    w.Step(); // alive until the end of this frame: its tween still writes in this frame's tween step
    const int writesWhileAlive = writes;
    EXPECT_TRUE(fill.IsActive());
    w.RunFor(0.5);
    EXPECT_EQ(writes, writesWhileAlive);
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(log.empty()); // quietly: no callback runs
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_TRUE(seq.IsActive()); // the rest of the sequence goes on

    // Killed by hand before its next step: still quietly.
    Gauge& second = w.Add<Gauge>("second");
    second.writes = &writes;
    second.Fill(1.0f, 1.0f).SetId("fill").OnKill([&] { log.emplace_back("kill"); });
    Destroy(second.GetGameObject());
    w.Step();
    // The tween is still registered, so the kill finds and counts it, yet OnKill stays silent
    // because the target is gone.
    EXPECT_EQ(Tweens::Kill("fill"), 1);
    EXPECT_TRUE(log.empty());
    w.RunFor(0.5 - w.FrameDt());
    // The tween held by other drives kept towards 1 as well, so a 2 here shows that the sequence's
    // second step wrote last.
    EXPECT_EQ(kept, 2.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST(TweenManagement, WorldTeardownRunsNoCallback)
{
    int calls = 0;
    {
        TestWorld w;
        // Locals die in reverse order, so value is gone before the world is torn down. The running
        // tween must be dropped without another write through its reference.
        float value = 0;
        LinearTween(value, 1.0f, 1.0f).OnKill([&] { ++calls; }).OnComplete([&] { ++calls; });
        w.Step();
    }
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace tl::test
