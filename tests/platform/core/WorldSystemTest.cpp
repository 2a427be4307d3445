#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

struct Counter : WorldSystem
{
    int* animated;
    explicit Counter(int* a) : animated(a) {}
    void Animate(float, float) override { ++*animated; }
};

// Makes its fellow systems on first use, as the tween system is made from game code that a
// physics or update hook runs.
struct Spawner : WorldSystem
{
    World* world;
    int* animated;
    Spawner(World* w, int* a) : world(w), animated(a) {}
    void Update(float, float) override
    {
        for (int i = 0; i < 40; ++i)
            world->AddSystem<Counter>(animated);
    }
};

TEST(WorldSystems, ASystemAddedByAHookTakesPartInTheSameFrame)
{
    TestWorld w;
    int animated = 0;
    w->AddSystem<Spawner>(&w.Get(), &animated);
    w->AddSystem<Counter>(&animated); // walked after the spawner has grown the list
    w.Step();
    EXPECT_EQ(animated, 41);
}

} // namespace
} // namespace tl::test
