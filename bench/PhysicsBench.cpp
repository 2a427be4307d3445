// The cost of one fixed step of physics in a level at its busiest: 1,000 logs, 500 trigger zones and
// the player's trigger walking among them.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "engine/bullet/BulletPhysics.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace tl::bench
{
namespace
{

constexpr float kStep = 0.02f;

/// A zone that reacts to what walks into it, as stalls and upgrade zones do.
class Zone : public Behaviour
{
public:
    void OnTriggerEnter(Collider& other) override
    {
        ++messages;
        players += other.CompareTag("Player");
    }
    void OnTriggerStay(Collider&) override { ++messages; }
    void OnTriggerExit(Collider& other) override
    {
        ++messages;
        players -= other.CompareTag("Player");
    }
    int players = 0;
    static inline int64_t messages = 0;
};

struct Level
{
    World world;
    std::vector<Rigidbody*> logs;
    Transform* player = nullptr;
    float walked = 0.0f;

    Level()
    {
        InstallBulletPhysics(world);
        RandomSource& random = world.GetRandom();
        random.SetSeed(7);

        GameObject& ground = world.CreateGameObject("ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});

        // 500 zones on a 25 × 20 grid, 6 m apart.
        for (int i = 0; i < 500; ++i)
        {
            GameObject& zone = world.CreateGameObject("zone");
            zone.SetLayer(30);
            const int column = i % 25;
            const int row = i / 25;
            zone.GetTransform().SetPosition(
                {static_cast<float>(column - 12) * 6.0f, 1.0f, static_cast<float>(row - 10) * 6.0f});
            auto& box = zone.AddComponent<BoxCollider>();
            box.SetSize({2.0f, 2.0f, 2.0f});
            box.SetTrigger(true);
            zone.AddComponent<Zone>();
        }
        // 1,000 logs lying about among them.
        for (int i = 0; i < 1000; ++i)
        {
            GameObject& log = world.CreateGameObject("log");
            log.SetLayer(10);
            log.GetTransform().SetPosition({random.Range(-75.0f, 75.0f), 0.16f, random.Range(-60.0f, 60.0f)});
            log.GetTransform().SetEulerAngles({0.0f, random.Range(0.0f, 360.0f), 0.0f});
            log.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 1.2f});
            auto& body = log.AddComponent<Rigidbody>();
            body.SetInterpolate(true);
            logs.push_back(&body);
        }
        GameObject& walker = world.CreateGameObject("player");
        walker.SetTag("Player");
        walker.SetLayer(8);
        walker.AddComponent<Rigidbody>().SetKinematic(true);
        auto& capsule = walker.AddComponent<CapsuleCollider>();
        capsule.SetTrigger(true);
        capsule.SetRadius(0.5f);
        capsule.SetHeight(2.0f);
        player = &walker.GetTransform();
    }

    // The player walks a circle of 40 m at 6 m/s, through zones and over logs.
    void Step()
    {
        walked += 6.0f * kStep;
        const float angle = walked / 40.0f;
        player->SetPosition({40.0f * std::cos(angle), 1.0f, 40.0f * std::sin(angle)});
        world.Tick(kStep);
    }

    int Awake() const
    {
        int awake = 0;
        for (const Rigidbody* log : logs)
            awake += !log->IsSleeping();
        return awake;
    }
};

void Report(benchmark::State& state, const Level& level, uint64_t allocations, int64_t messages,
            int64_t awake)
{
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocations) / steps);
    state.counters["messages_per_step"] = benchmark::Counter(static_cast<double>(messages) / steps);
    state.counters["awake_logs"] = benchmark::Counter(static_cast<double>(awake) / steps);
    benchmark::DoNotOptimize(level.walked);
}

// Everything at rest but the player: the logs sleep, the zones hear the player.
void BM_PhysicsStepAtRest(benchmark::State& state)
{
    Level level;
    for (int i = 0; i < 300; ++i)
        level.Step();
    int64_t awake = 0;
    const int64_t messages = Zone::messages;
    const uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        level.Step();
        state.PauseTiming();
        awake += level.Awake();
        state.ResumeTiming();
    }
    Report(state, level, AllocationCount() - before, Zone::messages - messages, awake);
}
BENCHMARK(BM_PhysicsStepAtRest)->Unit(benchmark::kMicrosecond);

// Ten logs thrown with an impulse and a spin every step, as the machines throw them: most of the
// thousand tumble or settle at any time.
void BM_PhysicsStepThrowing(benchmark::State& state)
{
    Level level;
    RandomSource& random = level.world.GetRandom();
    size_t next = 0;
    auto throwSome = [&]
    {
        for (int i = 0; i < 10; ++i)
        {
            Rigidbody& log = *level.logs[next++ % level.logs.size()];
            log.AddForce(Vector3(random.Range(-1.0f, 1.0f), 1.0f, random.Range(-1.0f, 1.0f)) * 5.0f,
                         ForceMode::Impulse);
            log.AddTorque(random.InsideUnitSphere() * 500.0f, ForceMode::Impulse);
        }
    };
    for (int i = 0; i < 300; ++i)
    {
        throwSome();
        level.Step();
    }
    int64_t awake = 0;
    const int64_t messages = Zone::messages;
    const uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        throwSome();
        level.Step();
        state.PauseTiming();
        awake += level.Awake();
        state.ResumeTiming();
    }
    Report(state, level, AllocationCount() - before, Zone::messages - messages, awake);
}
BENCHMARK(BM_PhysicsStepThrowing)->Unit(benchmark::kMicrosecond);

/// A behaviour without trigger handlers, as most of a zone's or an item's are.
class Bystander : public Behaviour
{
public:
    void OnEnable() override { ++enables; }
    int enables = 0;
};

// 500 logs at rest, each lying in a zone of its own: every step, each pair sends a stay to the zone's
// object (a handler and two bystanders) and the log's (two bystanders). Both sides sleep, so Bullet
// keeps their contact as it is: `per_message` is the cost of finding the pair and sending the stay
// (with its share of the rest of the world's step). `per_item` is the cost of one message.
void BM_TriggerMessages(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    InstallBulletPhysics(world);
    std::vector<Rigidbody*> logs;
    for (int i = 0; i < count; ++i)
    {
        const Vector3 at{static_cast<float>(i % 25) * 6.0f, 1.0f, static_cast<float>(i / 25) * 6.0f};
        GameObject& zone = world.CreateGameObject("zone");
        zone.SetLayer(30);
        zone.GetTransform().SetPosition(at);
        auto& box = zone.AddComponent<BoxCollider>();
        box.SetSize({2.0f, 2.0f, 2.0f});
        box.SetTrigger(true);
        zone.AddComponent<Bystander>();
        zone.AddComponent<Zone>();
        zone.AddComponent<Bystander>();

        GameObject& log = world.CreateGameObject("log");
        log.SetLayer(10);
        log.GetTransform().SetPosition(at);
        log.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 1.2f});
        logs.push_back(&log.AddComponent<Rigidbody>());
        logs.back()->SetUseGravity(false);
        log.AddComponent<Bystander>();
        log.AddComponent<Bystander>();
    }
    for (int i = 0; i < 150; ++i) // past the two seconds a body takes to fall asleep
        world.Tick(kStep);
    int awake = 0;
    for (const Rigidbody* log : logs)
        awake += !log->IsSleeping();
    state.counters["awake_logs"] = awake;
    const int64_t messages = Zone::messages;
    MeasureFrames(state, world, count, kStep);
    state.counters["messages_per_step"] = benchmark::Counter(static_cast<double>(Zone::messages - messages),
                                                             benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggerMessages)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tl::bench
