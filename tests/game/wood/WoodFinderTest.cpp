/*
 * Checks how loose logs are listed for collection and how the pool lends logs out and takes them
 * back. A log's active flag is the pool's only sign that it is in use, so callers must activate
 * what they get and deactivate it to return it. The finder lists a log some time after it was
 * handed over, which lets the tests change the log in between. Where that delay does not matter,
 * they fill the finder's list directly.
 */
#include "game/wood/WoodFinder.h"

#include "game/player/Wood.h"
#include "game/wood/WoodPool.h"
#include "platform/core/GameObject.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

struct Yard
{
    tl::test::TestWorld world;
    // Declared after the world because members are built in that order and the finder is created
    // inside it.
    WoodFinder& finder = world.Add<WoodFinder>("Finder");

    Wood& LogAt(const tl::Vector3& position)
    {
        Wood& wood = world.Add<Wood>("Log");
        wood.GetTransform().SetPosition(position);
        return wood;
    }
};

TEST(WoodFinder, RegistersAThrownLogOnlyAfterItsFallAndOnlyIfNobodyTookItMeanwhile)
{
    Yard yard;
    yard.world.Step();
    Wood& kept = yard.LogAt({1, 0, 0});
    Wood& taken = yard.LogAt({2, 0, 0});
    yard.finder.AddItemInStash(kept);
    yard.finder.AddItemInStash(taken);

    // Not listed at 0.5 s but listed at 0.7 s, so the delay ends between the two.
    yard.world.RunFor(0.5);
    EXPECT_FALSE(yard.finder.IsWoodAvailable());
    // Changed while the delay runs: the flag counts when the log would be listed, not when it was
    // handed over.
    taken.CanBePicked = false;
    yard.world.RunFor(0.2);

    ASSERT_EQ(yard.finder.m_AvailableItems.size(), 1u);
    EXPECT_EQ(yard.finder.m_AvailableItems[0].Get(), &kept);
}

TEST(WoodFinder, TheClosestItemWinsAndTiesGoToTheEarliestRegistered)
{
    Yard yard;
    tl::Transform& asker = yard.world.Create("Asker").GetTransform();
    // An empty list gives null, so callers must check before using the result.
    EXPECT_EQ(yard.finder.GetClosestItemFromStash(asker), nullptr);

    // Listed first at distance 9, ahead of two logs at distance 3, so that being first in the list
    // is not enough to win.
    Wood& far = yard.LogAt({0, 0, 9});
    Wood& tieFirst = yard.LogAt({3, 0, 0});
    Wood& tieSecond = yard.LogAt({-3, 0, 0});
    yard.finder.m_AvailableItems = {&far, &tieFirst, &tieSecond};
    EXPECT_EQ(yard.finder.GetClosestItemFromStash(asker), &tieFirst);

    yard.finder.RemoveItemFromStash(tieFirst);
    EXPECT_EQ(yard.finder.GetClosestItemFromStash(asker), &tieSecond);
    // The same log a second time: it is no longer listed, and the other two must stay.
    yard.finder.RemoveItemFromStash(tieFirst);
    EXPECT_EQ(yard.finder.m_AvailableItems.size(), 2u) << "removing what is not there changes nothing";
}

/// A pool of `count` logs copied from a log template, made as the pool is enabled.
WoodPool& MakePool(tl::test::TestWorld& world, int count)
{
    Wood& wood = world->CreateTemplate("Log").AddComponent<Wood>();
    tl::GameObject& holder = world.Create("Pool");
    // The pool fills itself when enabled, so it is built on an inactive holder and switched on
    // only after its template and count are set.
    holder.SetActive(false);
    WoodPool& pool = holder.AddComponent<WoodPool>();
    pool.m_WoodTemplate = &wood;
    pool.m_PoolCount = count;
    holder.SetActive(true);
    return pool;
}

TEST(WoodPool, HandsOutTheFirstInactiveItemAndGrowsByTwentyWhenAllAreInUse)
{
    tl::test::TestWorld world;
    WoodPool& pool = MakePool(world, 5);
    ASSERT_EQ(pool.m_WoodPool.Count(), 5);

    Wood* first = pool.GetWoodFromPool();
    EXPECT_EQ(first, pool.GetWoodFromPool()) << "an item stays free until it is activated";
    // Each log is activated before the next request, so five requests take five different logs,
    // beginning with the one handed out above.
    for (int i = 0; i < 5; ++i)
        pool.GetWoodFromPool()->GetGameObject().SetActive(true);
    // All five are in use, so the pool grows to 5 + 20 = 25 and hands out the first new one, at
    // index 5.
    Wood* sixth = pool.GetWoodFromPool();
    EXPECT_EQ(pool.m_WoodPool.Count(), 25);
    EXPECT_EQ(sixth, pool.m_WoodPool.Items()[5].Get());

    first->GetGameObject().SetActive(false);
    // The search starts from the front, so the returned log comes before the nineteen spare ones
    // behind it.
    EXPECT_EQ(pool.GetWoodFromPool(), first) << "deactivating gives an item back";
}

// A log that fell off the land goes back to its pool and out of every finder's loose wood within a
// second; one on the ground stays where it is.
TEST(WoodPool, ALogFallenOffTheLandGoesBackToThePoolAndOutOfTheFinders)
{
    tl::test::TestWorld world;
    WoodPool& pool = MakePool(world, 2);
    WoodFinder& finder = world.Add<WoodFinder>("Finder");

    Wood& fallen = *pool.GetWoodFromPool();
    // Activated before the second request, which would otherwise return this same log.
    fallen.GetGameObject().SetActive(true);
    Wood& lying = *pool.GetWoodFromPool();
    lying.GetGameObject().SetActive(true);
    lying.GetTransform().SetPosition({3, 0.2f, 0});
    // One unit below the limit, while the other log lies above it.
    fallen.GetTransform().SetPosition({3, WoodPool::kLostBelow - 1.0f, 0});
    finder.m_AvailableItems = {&fallen, &lying};

    // The check runs at intervals, so one full interval and a little more guarantees that it has
    // run.
    world.RunFor(WoodPool::kLostCheckInterval + 0.1);
    EXPECT_FALSE(fallen.GetGameObject().ActiveSelf());
    EXPECT_TRUE(lying.GetGameObject().ActiveSelf());
    ASSERT_EQ(finder.m_AvailableItems.size(), 1u);
    EXPECT_EQ(finder.m_AvailableItems[0].Get(), &lying);
    EXPECT_EQ(pool.GetWoodFromPool(), &fallen) << "free to be thrown again";
}

} // namespace
} // namespace tg::test
