#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

struct CountingSystem : WorldSystem
{
    int updates = 0;
    int animates = 0;
    void Update(float, float) override { ++updates; }
    void Animate(float, float) override { ++animates; }
};

// A system that, on its first update, adds enough systems to move the system list in memory.
struct SpawningSystem : WorldSystem
{
    World* world = nullptr;
    bool spawned = false;
    void Update(float, float) override
    {
        if (spawned)
            return;
        spawned = true;
        for (int i = 0; i < 64; ++i)
            world->AddSystem<CountingSystem>();
    }
};

TEST(WorldSystemTest, SystemAddedDuringAHookIsSafeAndTakesPartFromThen)
{
    test::TestWorld w;
    auto& spawner = w->AddSystem<SpawningSystem>();
    spawner.world = &w.Get();
    w.Step();
    auto* added = w->GetSystem<CountingSystem>();
    ASSERT_NE(added, nullptr);
    // Added during the update pass: it still gets that frame's later hooks.
    EXPECT_EQ(added->animates, 1);
    w.Step();
    EXPECT_EQ(added->updates, 2);
    EXPECT_EQ(added->animates, 2);
}

} // namespace
} // namespace tl
