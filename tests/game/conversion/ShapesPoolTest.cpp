/*
 * Checks the pool that hands out shapes: what it holds at the start, how it grows, and the state
 * in which items come back. An item counts as free while it is inactive, so callers activate what
 * they get and deactivate it when done. Each configured type has its own list, which grows in
 * blocks of 50. The last two tests cover a type that has no configuration and a template that is
 * refused at load.
 */
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/media/Renderer.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/conversion/ConversionYard.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

class ShapesPoolTest : public ConversionYard
{
protected:
    void SetUp() override
    {
        BuildConversion();
        // One step after the build, so the tests look at the pool in a running world.
        World().Step();
    }
    // The index follows the order of the configurations, where 0 is the star.
    const tl::ObjectPool<IStackableItem>& SubPool(size_t config) { return *Pool().m_Configs[config].PoolList; }
};

TEST_F(ShapesPoolTest, EveryConfiguredTypeStartsWithFiftyInactiveKinematicItems)
{
    // Four types with 50 items each, so 200 shapes exist before anything is asked for.
    ASSERT_EQ(Pool().m_Configs.size(), 4u);
    for (const ShapesPool::Config& config : Pool().m_Configs)
    {
        ASSERT_EQ(config.PoolList->Count(), ShapesPool::kChunk) << tl::EnumName(config.ItemType);
        for (const tl::Ref<IStackableItem>& item : config.PoolList->Items())
        {
            EXPECT_FALSE(item->GetGameObject().ActiveSelf());
            EXPECT_EQ(item->ItemType(), config.ItemType);
            EXPECT_TRUE(item->GetRB()->IsKinematic()) << "shapes start out of physics";
            EXPECT_EQ(item->GetTransform().GetParent(), Pool().m_Parent.Get());
        }
    }
}

TEST_F(ShapesPoolTest, TheFiftyFirstStarGrowsThePoolByFiftyAndIsTheFirstNewOne)
{
    // Each item is activated as it is handed out. Otherwise it would stay free, the same star
    // would come back every time and the pool would never run out.
    for (int i = 0; i < ShapesPool::kChunk; ++i)
        Pool().GetItemFromPool(IStackableItemType::SHAPE_STAR)->GetGameObject().SetActive(true);
    EXPECT_EQ(SubPool(0).Count(), 50);
    IStackableItem* next = Pool().GetItemFromPool(IStackableItemType::SHAPE_STAR);
    EXPECT_EQ(SubPool(0).Count(), 100);
    // The first block occupies indexes 0 to 49, so index 50 is the first star of the new one.
    EXPECT_EQ(next, SubPool(0).Items()[50].Get());
    EXPECT_EQ(SubPool(1).Count(), 50) << "the other types keep their own pools";
}

TEST_F(ShapesPoolTest, AnItemComesBackCleanWhateverItsLastHolderDidToIt)
{
    auto& star = dynamic_cast<ShapesWood&>(*Pool().GetItemFromPool(IStackableItemType::SHAPE_STAR));
    // The unpainted colour is read before painting, so the later comparison needs no fixed value.
    const tl::Color unpainted = star.m_ShapeRenderer->GetDrawnColor();
    star.GetGameObject().SetActive(true);
    // Paint, scale and physics are all changed, so that each has to be undone before the next
    // holder gets the star.
    star.ColorShapeWood(tl::Color::Red());
    star.GetTransform().SetLocalScale({2, 2, 2});
    star.ActivateRB();
    ASSERT_FALSE(star.GetRB()->IsKinematic());
    star.GetGameObject().SetActive(false); // given back as every user does

    IStackableItem* again = Pool().GetItemFromPool(IStackableItemType::SHAPE_STAR);
    // Only if the same object comes back do the checks below say anything about resetting.
    ASSERT_EQ(again, &star) << "the first free item in list order";
    EXPECT_FALSE(star.HasBeenPaintedRed);
    EXPECT_EQ(star.m_ShapeRenderer->GetDrawnColor(), unpainted);
    EXPECT_EQ(star.GetTransform().GetLocalScale(), tl::Vector3::One());
    EXPECT_TRUE(star.GetRB()->IsKinematic());
    EXPECT_FALSE(star.GetGameObject().ActiveSelf()) << "the caller activates it";

    star.GetGameObject().SetActive(true);
    star.GetTransform().SetLocalScale({3, 3, 3});
    // The explicit way of giving an item back: it deactivates the star and restores its scale at
    // once, without waiting for the next request.
    Pool().ReturnItemToPool(star);
    EXPECT_FALSE(star.GetGameObject().ActiveSelf());
    EXPECT_EQ(star.GetTransform().GetLocalScale(), tl::Vector3::One());
}

TEST_F(ShapesPoolTest, ATypeWithoutAConfigGivesNothingAndSaysSo)
{
    // The pool does not fall back on another type: the caller gets null and the log names the type
    // that was asked for.
    EXPECT_EQ(Pool().GetItemFromPool(IStackableItemType::BED), nullptr);
    EXPECT_TRUE(World().LogContains("no BED to hand out", tl::LogLevel::Error));
}

TEST_F(ShapesPoolTest, ADynamicTemplateFailsTheLoad)
{
    tl::ContentLibrary& content = *World()->GetSystem<tl::ContentLibrary>();
    // The template's body is explicitly not kinematic, while the pool requires shapes that start
    // out of physics. The load has to report this once, naming both the field and the type.
    const tl::SceneLoadResult loaded = content.LoadSceneText(R"({"objects": [
        {"id": "loose", "name": "Loose Star", "active": false, "components": [
            {"type": "ShapesWood", "fields": {"m_RB": "@loose"}}, {"type": "Rigidbody", "fields": {"m_IsKinematic": false}}]},
        {"id": "pool", "name": "Bad Pool", "components": [{"type": "ShapesPool", "fields": {
            "m_Configs": [{"ConeTemplate": "@loose", "ItemType": "SHAPE_STAR"}]}}]}
    ]})",
                                                             "pool.json");
    ASSERT_EQ(loaded.errors.size(), 1u);
    const std::string error = loaded.errors.front().ToString();
    EXPECT_NE(error.find("ShapesPool.m_Configs"), std::string::npos) << error;
    EXPECT_NE(error.find("SHAPE_STAR is not kinematic"), std::string::npos) << error;
}

} // namespace
} // namespace tg::test
