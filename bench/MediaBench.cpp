// The presentation's per-frame costs: playing animators with events, idle presentation components,
// ropes swinging and at rest, and hit-testing the interface.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Rope.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace tl::bench
{

// Each benchmark sets up a World of its own outside the timed loop, and the three that measure
// frames also tick it first, so that start-up work is not counted. The animator and idle cases
// then leave the timing to MeasureFrames. The rope and hit-test cases run their own loops, because
// their input can change between iterations, and report through SetPerItem.
class StepReceiver : public Behaviour
{
public:
    int steps = 0;
    void Step() { ++steps; }
};

TL_REGISTER(StepReceiver)
{
    // Clip events name their target by string, so this name has to match the "_Step" in Walker's
    // clips.
    type.Base<Behaviour>().Operation("_Step", &StepReceiver::Step);
}

namespace
{
// A walking character: idle and run states on a bool, a step event twice per run loop.
AnimatorController Walker()
{
    AnimatorController c;
    // Nothing in the benchmark sets Run, so its starting value of 1 is what lets the condition on
    // the Idle to Run transition hold.
    c.parameters = {{"Run", AnimatorParameterType::Bool, 1.0f}};
    c.clips = {{"Idle", 2.0f, true, {}}, {"Run", 0.5f, true, {{0.1f, "_Step"}, {0.35f, "_Step"}}}};
    AnimatorLayer base;
    base.states = {{"Idle", "Idle", 1.0f}, {"Run", "Run", 1.0f}};
    AnimatorTransition run;
    run.from = "Idle";
    run.to = "Run";
    run.conditions = {{"Run", AnimatorConditionMode::If, 0.0f}};
    base.transitions = {run};
    // This layer has weight zero and no transitions, and its one state plays the Idle clip, which
    // carries no events, so every step comes from the base layer.
    AnimatorLayer carry;
    carry.defaultWeight = 0.0f;
    carry.states = {{"Arms", "Idle", 1.0f}};
    c.layers = {base, carry};
    return c;
}

void BM_FrameWithRunningAnimators(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    // One controller is built and shared by all the animators, as const data.
    Asset<AnimatorController> shared(std::make_shared<const AnimatorController>(Walker()), "Walker");
    for (int i = 0; i < count; ++i)
    {
        GameObject& customer = world.CreateGameObject("Customer");
        customer.AddComponent<StepReceiver>();
        customer.AddComponent<Animator>().SetController(shared);
    }
    for (int i = 0; i < 60; ++i)
        world.Tick(1.0f / 60.0f);
    MeasureFrames(state, world, count);
}
BENCHMARK(BM_FrameWithRunningAnimators)->Arg(200);

// Stopped effects, silent sources, renderers and images: none of them has work in a frame.
void BM_FrameWithIdlePresentation(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    GameObject& canvas = world.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < count; ++i)
    {
        GameObject& prop = world.CreateGameObject("Prop");
        // Clearing as well as stopping leaves no live particles to simulate.
        prop.AddComponent<ParticleSystem>().Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        prop.AddComponent<AudioSource>();
        prop.AddComponent<MeshRenderer>();
        GameObject& icon = world.CreateGameObject("Icon");
        icon.GetTransform().SetParent(&canvas.GetTransform(), false);
        icon.AddComponent<Image>();
    }
    world.Tick(1.0f / 60.0f);
    // An item here is a prop together with its icon, so 1000 items are 2000 objects below the
    // canvas and beside it.
    MeasureFrames(state, world, count);
}
BENCHMARK(BM_FrameWithIdlePresentation)->Arg(1000);

// Machines hanging from 20-unit ropes in a shown world: arg 1 moves every machine each frame (the
// ropes swing), arg 0 leaves them parked (the ropes settle and rest).
void BM_FrameWithRopes(benchmark::State& state)
{
    constexpr int kRopes = 8;
    const bool swinging = state.range(0) != 0;
    World world;
    MediaSystem::Of(world).SetShown(true);
    std::vector<Transform*> machines;
    for (int i = 0; i < kRopes; ++i)
    {
        GameObject& top = world.CreateGameObject("Rope");
        top.GetTransform().SetPosition({static_cast<float>(i) * 10.0f, 30.0f, 0.0f});
        GameObject& machine = world.CreateGameObject("Machine");
        // The machine starts 4 across and 18 down from the rope's top, about 18.4 away, so a
        // 20-unit rope hangs slightly slack.
        machine.GetTransform().SetPosition({static_cast<float>(i) * 10.0f + 4.0f, 12.0f, 0.0f});
        Rope& rope = top.AddComponent<Rope>();
        rope.SetEnd(&machine.GetTransform());
        top.AddComponent<RopeCursor>().ChangeLength(20.0f);
        machines.push_back(&machine.GetTransform());
    }
    // Thirty simulated seconds pass untimed, so that the parked case measures settled ropes.
    for (int i = 0; i < 60 * 30; ++i)
        world.Tick(1.0f / 60.0f);
    float phase = 0.0f;
    for (auto _ : state)
    {
        if (swinging)
        {
            phase += 1.0f / 60.0f;
            // Translate adds up, so the steps sum to a sway of 0.05 * 60 * (1 - cos(phase)), from
            // 0 to about 6 units, repeating every 377 frames or so. At the far end a machine is 10
            // across and 18 down, about 20.6 from its top, which pulls the rope taut.
            for (Transform* machine : machines)
                machine->Translate({std::sin(phase) * 0.05f, 0.0f, 0.0f});
        }
        world.Tick(1.0f / 60.0f);
    }
    SetPerItem(state, kRopes);
}
BENCHMARK(BM_FrameWithRopes)->Arg(0)->Arg(1);

void BM_HitTestInterface(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    GameObject& canvas = world.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < count; ++i)
    {
        GameObject& row = world.CreateGameObject("Row");
        row.GetTransform().SetParent(&canvas.GetTransform(), false);
        UiRect& rect = UiRect::Of(row);
        rect.SetSizeDelta({900, 120});
        // Rows fall into 15 adjoining bands, from -900 to 780 in steps of their own height, so 300
        // rows lie 20 deep in each band.
        rect.SetAnchoredPosition({0, static_cast<float>(i % 15) * 120.0f - 900.0f});
        row.AddComponent<Image>();
    }
    UiSystem& ui = UiSystem::Of(world);
    float y = 0.0f;
    for (auto _ : state)
    {
        // The point climbs 7 units per cast, from 7 up to 1904, then restarts at 0, so successive
        // casts meet different bands.
        y = y > 1900.0f ? 0.0f : y + 7.0f;
        benchmark::DoNotOptimize(ui.Raycast({540.0f, y}));
    }
    // The cost is shared among the rows, not the casts: each iteration makes one cast against all
    // of them.
    SetPerItem(state, count);
}
BENCHMARK(BM_HitTestInterface)->Arg(300);

} // namespace
} // namespace tl::bench
