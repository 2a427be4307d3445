#include "engine/bullet/BulletAllocator.h"

#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Bullet's objects of a pooled log that leaves the world and comes back (its body, shape, broadphase
// entry and tree nodes) come from blocks freed before, once every size has been seen.
TEST(BulletAllocator, PooledBodiesComingBackMakeNoNewBlocks)
{
    if (!bullet::kRecyclesSmallBlocks)
        GTEST_SKIP() << "a sanitized build: Bullet allocates from the C allocator";
    PhysicsScene s;
    s.Ground();
    GameObject& log = s.Box("log", {0.0f, 2.0f, 0.0f}, {0.3f, 0.3f, 1.0f});
    log.AddComponent<Rigidbody>().SetKinematic(true);
    s.w.Step();
    auto cycle = [&]
    {
        log.SetActive(false);
        s.w.Step();
        log.SetActive(true);
        log.GetTransform().Translate({0.1f, 0.0f, 0.0f}, Space::World);
        s.w.Step();
    };
    cycle();
    const size_t made = bullet::CountRecycledBlocks();
    ASSERT_GT(made, 0u) << "Bullet's allocations do not go through the recycler";
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(bullet::CountRecycledBlocks(), made);
}

} // namespace
} // namespace tl::test
