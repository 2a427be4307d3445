/*
 * Checks an object pool against a stepped world. Create fills the pool with inactive copies of an
 * original, and Get hands out the first copy in list order whose own active flag is off. The
 * holder claims a copy by activating it and gives it back by deactivating it, so the tests drive
 * the pool through SetActive. When no copy is free, the chunk size passed to Create decides
 * whether the pool grows or Get returns null.
 */
#include "platform/core/ObjectPool.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/math/MathExpect.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{

class PooledCoin : public Behaviour
{
public:
    int value = 1;
};

TL_REGISTER(PooledCoin)
{
    type.Base<Behaviour>().Field("value", &PooledCoin::value);
}

namespace
{

TEST(ObjectPool, HandsOutTheFirstItemNotActiveInListOrder)
{
    TestWorld w;
    GameObject& original = w.Create("Log");
    GameObject& parent = w.Create("Pool");
    ObjectPool<GameObject> pool;
    pool.Create(original, 3, 0, &parent.GetTransform(), {1, 2, 3});
    ASSERT_EQ(pool.Count(), 3);
    for (const Ref<GameObject>& item : pool.Items())
    {
        EXPECT_FALSE(item->ActiveSelf());
        EXPECT_EQ(item->GetTransform().GetParent(), &parent.GetTransform());
        EXPECT_TRUE(VectorNear(item->GetTransform().GetPosition(), Vector3(1, 2, 3), 1e-5f));
    }

    GameObject* first = pool.Get();
    EXPECT_EQ(first, pool.Items()[0].Get());
    EXPECT_EQ(pool.Get(), first) << "handing out does not activate: the holder does";
    first->SetActive(true);
    GameObject* second = pool.Get();
    EXPECT_EQ(second, pool.Items()[1].Get());
    second->SetActive(true);
    first->SetActive(false); // given back
    EXPECT_EQ(pool.Get(), first);
}

// With both copies in use, a chunk of 5 takes the pool from 2 to 7 items and Get returns the first
// new one, at index 2. A chunk of 0 keeps the size fixed, so callers of such a pool must expect
// null.
TEST(ObjectPool, GrowsByItsChunkOrNotAtAll)
{
    TestWorld w;
    GameObject& original = w.Create("Axe");
    ObjectPool<GameObject> growing;
    growing.Create(original, 2, 5);
    ObjectPool<GameObject> fixed;
    fixed.Create(original, 2, 0);
    for (ObjectPool<GameObject>* pool : {&growing, &fixed})
        for (const Ref<GameObject>& item : pool->Items())
            item->SetActive(true);

    GameObject* third = growing.Get();
    EXPECT_EQ(growing.Count(), 7);
    EXPECT_EQ(third, growing.Items()[2].Get());
    EXPECT_EQ(fixed.Get(), nullptr);
    EXPECT_EQ(fixed.Count(), 2);
}

// Deactivating the stack hides the carried item but leaves its own flag on. Get must skip it, or
// an item still held by someone would be handed out twice.
TEST(ObjectPool, AnItemHiddenOnlyByItsParentStaysInUse)
{
    TestWorld w;
    GameObject& original = w.Create("Shape");
    ObjectPool<GameObject> pool;
    pool.Create(original, 2, 0);
    GameObject& stack = w.Create("Stack");
    GameObject& carried = *pool.Items()[0];
    carried.SetActive(true);
    carried.GetTransform().SetParent(&stack.GetTransform());
    stack.SetActive(false);
    EXPECT_EQ(pool.Get(), pool.Items()[1].Get());
}

TEST(ObjectPool, AHandedOutItemHasNoTweenRunningOnIt)
{
    TestWorld w;
    GameObject& original = w.Create("Coin");
    w.Create("Model", &original);
    ObjectPool<GameObject> pool;
    pool.Create(original, 1, 0);
    GameObject& coin = *pool.Items()[0];
    Transform& model = *coin.GetTransform().GetChild(0);
    coin.SetActive(true);
    Tweens::Move(coin.GetTransform(), {10, 0, 0}, 1.0f);
    // A tween on a child counts too: Get has to clear the whole copy, not just its root.
    Tweens::Scale(model, 3.0f, 1.0f);
    w.Step();
    coin.SetActive(false); // given back mid-flight

    ASSERT_EQ(pool.Get(), &coin);
    EXPECT_FALSE(Tweens::IsTweening(coin.GetTransform()));
    EXPECT_FALSE(Tweens::IsTweening(model));
    coin.SetActive(true);
    coin.GetTransform().SetPosition({0, 0, 0});
    // Half of the 1 s move would show here as a shifted position if the old tween were still
    // alive.
    w.RunFor(0.5);
    EXPECT_TRUE(VectorNear(coin.GetTransform().GetPosition(), Vector3(0, 0, 0), 1e-6f));
}

TEST(ObjectPool, AComponentPoolHandsOutTheComponentOfEachCopy)
{
    TestWorld w;
    PooledCoin& original = w.Add<PooledCoin>("Coin");
    // A value other than the default 1 tells a copied field from a freshly constructed one.
    original.value = 7;
    ObjectPool<PooledCoin> pool;
    pool.Create(original, 2, 1);
    PooledCoin* coin = pool.Get();
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(coin, &original);
    EXPECT_EQ(coin->value, 7);
    Destroy(pool.Items()[1]->GetGameObject()); // against the rules, but it must not break the pool
    w.Step();
    coin->GetGameObject().SetActive(true);
    PooledCoin* next = pool.Get();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pool.Count(), 2) << "the destroyed copy left, one more was made";
    EXPECT_EQ(next, pool.Items()[1].Get());
}

} // namespace
} // namespace tl::test
