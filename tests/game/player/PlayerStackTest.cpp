/*
 * Checks the stack of items the player carries: its capacity, the slots and the flight into them,
 * the ways items are taken off, and the items' own change between being carried and being moved by
 * physics. StackTest supplies a roomy stack and makes items in code; tests about start-up or a
 * single column build their own PlayerScene. Slots and counts change within the calls, while
 * flights, tosses and the destruction of objects need the world to run, so the tests let time pass
 * before looking at those.
 */
#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/HapticManager.h"
#include "game/player/ShapesWood.h"
#include "game/upgrades/GetUpgrades.h"
#include "platform/media/Animator.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "tests/game/player/PlayerScene.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using tl::Vector3;

constexpr float kFlight = 0.7f; // the flight (0.3 s) and the landing squash (0.35 s) are over

// Compares the length of the difference, so the tolerance covers the three axes together.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what)
{
    EXPECT_NEAR((actual - expected).Magnitude(), 0.0f, 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// The stack of the yard's player with items made in code (no physics), and room for them.
class StackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the first frame, when the capacity is worked out: 100 plus 2 for level 1
        // makes 102, so a test that wants a full stack lowers it first.
        Stack().m_StartingCapacity = 100;
        scene.World().Step();
    }

    PlayerStackManager& Stack() { return scene.Stack(); }

    // Makes an item in the world away from the stack and adds it at once, leaving its flight to
    // the frames that follow. A log becomes a Wood and ignores `painted`; the other types become a
    // ShapesWood.
    IStackableItem& Add(IStackableItemType type, bool painted = false)
    {
        tl::GameObject& object = scene.World().Create("Item " + std::to_string(++m_Made));
        object.GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
        IStackableItem* item = nullptr;
        if (type == IStackableItemType::WOOD_LOG)
            item = &object.AddComponent<Wood>();
        else
        {
            auto& shape = object.AddComponent<ShapesWood>();
            // Type and paint are set before the item is added, so they are in place when the stack
            // receives it.
            shape.m_ItemType = type;
            shape.HasBeenPaintedRed = painted;
            item = &shape;
        }
        Stack().AddItemInStack(*item);
        return *item;
    }
    void AddLogs(int count)
    {
        for (int i = 0; i < count; ++i)
            Add(IStackableItemType::WOOD_LOG);
    }
    // A copy of the list from the bottom up. It does not follow later changes, so a test asks
    // again after a removal.
    std::vector<IStackableItem*> Items()
    {
        std::vector<IStackableItem*> items;
        for (const auto& ref : Stack().m_ActiveStackList)
            items.push_back(ref.Get());
        return items;
    }

    PlayerScene scene;

private:
    int m_Made = 0;
};

TEST(StackCapacity, TwoPerLevelAtSceneStartFivePerLevelAfterAnUpgrade)
{
    PlayerScene scene;
    scene.Stack().m_StartingCapacity = 10;
    scene.SetLevel(Upgradable::STACK_CAPACITY, 3);
    // 10 + 2 x 3 = 16 at start-up, while the upgrade below works with 10 + 5 x 4 = 30.
    scene.World().Step();
    EXPECT_EQ(scene.Stack().m_MaxStackCounter, 16);

    scene.SetLevel(Upgradable::STACK_CAPACITY, 4);
    GetUpgrades::Instance->UpdateStackCapacityLevel();
    EXPECT_EQ(scene.Stack().m_MaxStackCounter, 30);

    // The bonus goes on the starting capacity and not on the current limit: 10 + 3, not 30 + 3.
    scene.Stack().UpdateMaxStackCapacityBy(3); // the carrying boost's own level
    EXPECT_EQ(scene.Stack().m_MaxStackCounter, 13);
}

TEST_F(StackTest, AFullStackStaysFullWhenTheCapacityRisesUntilAnItemLeaves)
{
    Stack().m_StartingCapacity = 10;
    // The limit becomes 10 + 6 = 16, so 15 logs leave room for one and the next fills the stack.
    Stack().UpdateMaxStackCapacityBy(6);
    AddLogs(15);
    EXPECT_FALSE(Stack().HasReachedMaxLimit);
    EXPECT_FALSE(Stack().m_MaxText->ActiveSelf());
    IStackableItem& last = Add(IStackableItemType::WOOD_LOG);
    EXPECT_TRUE(Stack().HasReachedMaxLimit);
    EXPECT_TRUE(Stack().m_MaxText->ActiveSelf());
    // The label sits where the next item would go once the stack is re-arranged.
    ExpectNear(Stack().m_MaxText->GetTransform().GetLocalPosition(), Stack().StackPosition(16, 1.2f),
               "label");

    // The limit is now 30 with 16 items on the stack, yet the full mark and the label stay until
    // an item is removed.
    Stack().UpdateMaxStackCapacityBy(20);
    EXPECT_TRUE(Stack().HasReachedMaxLimit);
    EXPECT_TRUE(Stack().m_MaxText->ActiveSelf());

    Stack().RemoveItemFromStack(last);
    EXPECT_FALSE(Stack().HasReachedMaxLimit);
    EXPECT_FALSE(Stack().m_MaxText->ActiveSelf());
}

TEST_F(StackTest, ColumnsOfEightHalfAUnitApartThenOnePointTwoAfterARemoval)
{
    AddLogs(10);
    scene.World().RunFor(kFlight);
    std::vector<IStackableItem*> items = Items();
    for (int i = 0; i < 10; ++i)
    {
        // Items 8 and 9 form a second column half a unit behind: item 9 sits at (0, 0.3, -0.5).
        const Vector3 slot = i < 8 ? Vector3(0.0f, 0.3f * static_cast<float>(i), 0.0f)
                                   : Vector3(0.0f, 0.3f * static_cast<float>(i - 8), -0.5f);
        ExpectNear(items[i]->GetTransform().GetLocalPosition(), slot, "item " + std::to_string(i));
        // The angle between the rotations is compared, since the same rotation can be written with
        // different Euler angles.
        EXPECT_NEAR(tl::Quaternion::Angle(items[i]->GetTransform().GetLocalRotation(),
                                          tl::Quaternion::Euler(-90.0f, 0.0f, 0.0f)),
                    0.0f, 1e-2f);
        ExpectNear(items[i]->GetTransform().GetLocalScale(), Vector3(0.75f, 0.75f, 0.75f), "scale");
    }

    Stack().RemoveItemFromStack(*items[3]);
    // The list is read anew without a frame in between: the removal itself moves the items to
    // their slots. Of the nine left, the last opens the second column, now at -1.2.
    items = Items();
    ASSERT_EQ(items.size(), 9u);
    for (int i = 0; i < 8; ++i)
        ExpectNear(items[i]->GetTransform().GetLocalPosition(),
                   Vector3(0.0f, 0.3f * static_cast<float>(i), 0.0f),
                   "re-arranged item " + std::to_string(i));
    ExpectNear(items[8]->GetTransform().GetLocalPosition(), Vector3(0.0f, 0.0f, -1.2f), "second column");
    EXPECT_EQ(Stack().CurrentStackCounter(), 9);
}

TEST_F(StackTest, TheFlightArcsFourUnitsAboveItsSlotSquashesAndLandsAtThreeQuarterScale)
{
    IStackableItem& item = Add(IStackableItemType::WOOD_LOG);
    tl::Transform& transform = item.GetTransform();
    EXPECT_EQ(transform.GetParent(), Stack().m_StackParent.Get());
    // Times since the add: 0.1 s stretched, 0.15 s half-way and high up, 0.3 s in the slot, 0.4 s
    // squashed and 0.7 s at rest.
    scene.World().RunFor(0.1);
    ExpectNear(transform.GetLocalScale(), Vector3(1.4f, 0.7f, 1.4f), "stretched");
    scene.World().RunFor(0.05);
    EXPECT_GT(transform.GetLocalPosition().y, 2.0f) << "on its way over the top";
    scene.World().RunFor(0.15);
    ExpectNear(transform.GetLocalPosition(), Vector3::Zero(), "landed");
    scene.World().RunFor(0.1);
    ExpectNear(transform.GetLocalScale(), Vector3(1.15f, 0.35f, 1.15f), "squashed");
    scene.World().RunFor(0.3);
    ExpectNear(transform.GetLocalScale(), Vector3(0.75f, 0.75f, 0.75f), "settled");
    EXPECT_FALSE(tl::Tweens::IsTweening(transform));
}

TEST_F(StackTest, AddingRaisesThePickUpEventAndMarksTheFirstPickup)
{
    std::vector<IStackableItem*> picked;
    // Collects the items in the order of the events, to show that a plank raises one as well as a
    // log.
    Stack().OnWoodPickedByPlayerEvent.Add(this, [&picked](IStackableItem& item) { picked.push_back(&item); });
    EXPECT_EQ(scene.Prefs().GetInt("WoodPickTut", 0), 0);
    IStackableItem& first = Add(IStackableItemType::WOOD_LOG);
    IStackableItem& second = Add(IStackableItemType::PLANK);
    EXPECT_EQ(picked, (std::vector<IStackableItem*>{&first, &second}));
    EXPECT_EQ(scene.Prefs().GetInt("WoodPickTut", 0), 1);
    EXPECT_EQ(Stack().CurrentStackCounter(), 2);
}

TEST(StackSingleColumn, OneColumnAndTheCarryingPoseDroppedWithTheLastItem)
{
    PlayerScene scene;
    scene.Stack().m_StartingCapacity = 100;
    scene.World().Step();
    // Switched off before the first log is added, because the single column and the carrying pose
    // come with adding.
    GameManager::Instance->UseNewStacking = false;
    std::vector<Wood*> logs;
    for (int i = 0; i < 10; ++i)
    {
        logs.push_back(&scene.World().Create("Log").AddComponent<Wood>());
        scene.Stack().AddItemInStack(*logs.back());
    }
    EXPECT_TRUE(scene.Animator().GetBool("Carry"));
    EXPECT_FLOAT_EQ(scene.Animator().GetLayerWeight(1), 1.0f);
    scene.World().RunFor(kFlight);
    ExpectNear(logs[9]->GetTransform().GetLocalPosition(), Vector3(0.0f, 2.7f, 0.0f), "top of one column");

    // A removal re-arranges into the columns of eight all the same.
    scene.Stack().RemoveItemFromStack(*logs[0]);
    // With nine items left logs[9] has index 8, which is the foot of the second column.
    ExpectNear(logs[9]->GetTransform().GetLocalPosition(), Vector3(0.0f, 0.0f, -1.2f), "re-arranged");
    // Eight more go and one is left, which still keeps the carrying pose.
    for (int i = 1; i < 9; ++i)
        scene.Stack().RemoveItemFromStack(*logs[i]);
    EXPECT_TRUE(scene.Animator().GetBool("Carry"));
    scene.Stack().RemoveItemFromStack(*logs[9]);
    EXPECT_FALSE(scene.Animator().GetBool("Carry"));
    EXPECT_FLOAT_EQ(scene.Animator().GetLayerWeight(1), 0.0f);
}

TEST_F(StackTest, TheRequestedItemIsTheTopMostOfItsTypeAndPaintedWhenAsked)
{
    using T = IStackableItemType;
    IStackableItem& log = Add(T::WOOD_LOG);
    IStackableItem& unpainted = Add(T::SHAPE_STAR);
    IStackableItem& painted = Add(T::SHAPE_STAR, true);
    // A returned item has left the stack, so asking again looks among the rest.
    EXPECT_EQ(Stack().GetRequestedItem(T::SHAPE_STAR, true), &painted);
    EXPECT_EQ(Stack().GetRequestedItem(T::SHAPE_STAR, true), nullptr) << "an unpainted star is skipped";
    EXPECT_EQ(Items(), (std::vector<IStackableItem*>{&log, &unpainted}));
    EXPECT_EQ(Stack().GetRequestedItem(T::WOOD_LOG, true), &log) << "logs are never skipped";
    EXPECT_EQ(Stack().GetRequestedItem(T::SHAPE_STAR, false), &unpainted);
    EXPECT_EQ(Stack().CurrentStackCounter(), 0);

    // The painted star lies under an unpainted one, so the search has to go past the first star it
    // meets from the top.
    IStackableItem& paintedBottom = Add(T::SHAPE_STAR, true);
    Add(T::SHAPE_STAR);
    EXPECT_EQ(Stack().GetRequestedItem(T::SHAPE_STAR, true), &paintedBottom);
    // A request that finds nothing takes nothing: the unpainted star is still there.
    EXPECT_EQ(Stack().GetRequestedItem(T::CHAIR, false), nullptr);
    EXPECT_EQ(Stack().CurrentStackCounter(), 1);
}

TEST_F(StackTest, TheBottomMostQueriesTakeFromBelowAndTheRestCloseUp)
{
    using T = IStackableItemType;
    IStackableItem& plankA = Add(T::PLANK);
    IStackableItem& log = Add(T::WOOD_LOG);
    IStackableItem& plankB = Add(T::PLANK);
    scene.World().RunFor(kFlight);

    // Plank A is taken rather than plank B, as this search starts from the bottom.
    EXPECT_EQ(Stack().GetWoodTypeFromStack(T::PLANK), &plankA);
    EXPECT_EQ(Items(), (std::vector<IStackableItem*>{&log, &plankB}));
    ExpectNear(log.GetTransform().GetLocalPosition(), Vector3::Zero(), "log");
    ExpectNear(plankB.GetTransform().GetLocalPosition(), Vector3(0.0f, 0.3f, 0.0f), "plank B");

    // The log is passed over because it is not a shaped item.
    EXPECT_EQ(Stack().GetShapedWoodFronStack(), &plankB);
    EXPECT_EQ(Stack().GetShapedWoodFronStack(), nullptr);
    EXPECT_EQ(Stack().GetWoodTypeFromStack(T::TABLE), nullptr);
    EXPECT_EQ(Items(), (std::vector<IStackableItem*>{&log}));
}

TEST_F(StackTest, TheTopItemLeavesForGetWoodFromStackEvenWhenItIsNotALog)
{
    IStackableItem& log = Add(IStackableItemType::WOOD_LOG);
    Add(IStackableItemType::STOOL);
    // The stool is the top item and is taken off although the result is null: the count drops from
    // 2 to 1.
    EXPECT_EQ(Stack().GetWoodFromStack(), nullptr);
    EXPECT_EQ(Stack().CurrentStackCounter(), 1);
    EXPECT_EQ(Stack().GetWoodFromStack(), &log);
    EXPECT_EQ(Stack().GetWoodFromStack(), nullptr);
    EXPECT_EQ(Stack().CurrentStackCounter(), 0);
}

TEST_F(StackTest, AnItemThatLeavesMidFlightGoesWhereItsNewOwnerSendsIt)
{
    IStackableItem& item = Add(IStackableItemType::WOOD_LOG);
    // Half of the 0.3 s flight is over, so it is still running when the item leaves.
    scene.World().RunFor(0.15);
    Stack().RemoveItemFromStack(item);
    // Without a parent the local and the world position are the same, so the new move heads for a
    // point in the yard.
    item.GetTransform().SetParent(nullptr);
    tl::Tweens::Move(item.GetTransform(), {5.0f, 0.0f, 5.0f}, 0.2f);
    // Runs past the end of the old flight and landing, so either would show if it still acted on
    // the item.
    scene.World().RunFor(kFlight);
    ExpectNear(item.GetTransform().GetPosition(), Vector3(5.0f, 0.0f, 5.0f), "at the customer");
    EXPECT_FALSE(tl::Tweens::IsTweening(item.GetTransform()));
    EXPECT_NE(item.GetTransform().GetLocalScale(), Vector3(0.75f, 0.75f, 0.75f))
        << "no landing squash after leaving";
}

TEST_F(StackTest, RemovingAnItemThatIsNotOnTheStackChangesNothing)
{
    AddLogs(2);
    scene.World().RunFor(2.0); // past the pitch reset
    // 1 + 2 makes the limit 3, so the third log fills the stack and there is a full mark to lose.
    Stack().m_StartingCapacity = 1;
    Stack().UpdateMaxStackCapacityBy(2);
    IStackableItem& top = Add(IStackableItemType::WOOD_LOG);
    ASSERT_TRUE(Stack().HasReachedMaxLimit);
    auto& stranger = scene.World().Create("Stranger").AddComponent<Wood>();
    // Read after the last add, so a later change could come from the removal alone.
    const int haptics = scene.Get<HapticManager>("Feedback").m_HapticCount;
    const float pitch = AudioManager::Instance->m_Pitch;

    Stack().RemoveItemFromStack(stranger);
    EXPECT_EQ(Stack().CurrentStackCounter(), 3);
    EXPECT_EQ(Items().back(), &top);
    EXPECT_TRUE(Stack().HasReachedMaxLimit);
    EXPECT_TRUE(Stack().m_MaxText->ActiveSelf());
    EXPECT_EQ(scene.Get<HapticManager>("Feedback").m_HapticCount, haptics);
    EXPECT_FLOAT_EQ(AudioManager::Instance->m_Pitch, pitch);
}

TEST_F(StackTest, ThrowingIntoTheGarbageTossesTheTopItemThereAndHidesIt)
{
    IStackableItem& bottom = Add(IStackableItemType::WOOD_LOG);
    IStackableItem& top = Add(IStackableItemType::WOOD_LOG);
    scene.World().RunFor(kFlight);
    const float startY = top.GetTransform().GetPosition().y;
    Stack().ThrowItemIntoGarbage({3.0f, 0.5f, -2.0f});
    EXPECT_EQ(Items(), (std::vector<IStackableItem*>{&bottom}));
    scene.World().RunFor(0.1);
    // Half-way through the 0.2 s toss the item is 5 units above where it started.
    EXPECT_NEAR(top.GetTransform().GetPosition().y, startY + 5.0f, 1e-3f);
    scene.World().RunFor(0.1);
    ExpectNear(top.GetTransform().GetPosition(), Vector3(3.0f, 0.5f, -2.0f), "in the garbage");
    // The item is hidden and not destroyed, so the reference can still be used.
    EXPECT_FALSE(top.GetGameObject().ActiveSelf());

    Stack().ThrowItemIntoGarbage({3.0f, 0.5f, -2.0f});
    Stack().ThrowItemIntoGarbage({3.0f, 0.5f, -2.0f}); // empty: nothing happens
    EXPECT_EQ(Stack().CurrentStackCounter(), 0);
    EXPECT_TRUE(Items().empty());
}

TEST_F(StackTest, AnItemDestroyedOnTheStackLeavesItAndTheStackKeepsWorking)
{
    IStackableItem& bottom = Add(IStackableItemType::WOOD_LOG);
    IStackableItem& middle = Add(IStackableItemType::WOOD_LOG);
    IStackableItem& top = Add(IStackableItemType::WOOD_LOG);
    scene.World().RunFor(kFlight);
    // Two of the three are destroyed without a call to the stack; after a frame the count must
    // have followed.
    scene.World()->Destroy(top.GetGameObject());
    scene.World()->Destroy(middle.GetGameObject());
    scene.World().Step();

    EXPECT_EQ(Stack().CurrentStackCounter(), 1);
    EXPECT_EQ(Stack().GetWoodFromStack(), &bottom) << "the top live item, not the dead entry";
    EXPECT_EQ(Stack().CurrentStackCounter(), 0);

    IStackableItem& kept = Add(IStackableItemType::WOOD_LOG);
    IStackableItem& doomed = Add(IStackableItemType::WOOD_LOG);
    scene.World().RunFor(kFlight);
    scene.World()->Destroy(doomed.GetGameObject());
    scene.World().Step();
    Stack().ThrowItemIntoGarbage({3.0f, 0.5f, -2.0f});
    scene.World().RunFor(0.3);
    EXPECT_FALSE(kept.GetGameObject().ActiveSelf()) << "the garbage throw takes the live item";
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Stack().CurrentStackCounter(), 0);
}

TEST_F(StackTest, ClearingForgetsTheItemsAndClearingEntirelyAlsoHidesThem)
{
    GameManager::Instance->UseNewStacking = false; // sets the carrying pose
    IStackableItem& kept = Add(IStackableItemType::WOOD_LOG);
    // 1 + 1 makes the limit 2, so the second log fills the stack and clearing has a full mark to
    // take back.
    Stack().m_StartingCapacity = 1;
    Stack().UpdateMaxStackCapacityBy(1);
    Add(IStackableItemType::WOOD_LOG);
    ASSERT_TRUE(Stack().HasReachedMaxLimit);
    Stack().ClearStack();
    EXPECT_EQ(Stack().CurrentStackCounter(), 0);
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(Stack().HasReachedMaxLimit);
    EXPECT_FALSE(Stack().m_MaxText->ActiveSelf());
    EXPECT_FALSE(scene.Animator().GetBool("Carry"));
    EXPECT_FLOAT_EQ(scene.Animator().GetLayerWeight(1), 0.0f);
    EXPECT_EQ(kept.GetTransform().GetParent(), Stack().m_StackParent.Get()) << "untouched";
    EXPECT_TRUE(kept.GetGameObject().ActiveSelf());

    IStackableItem& hidden = Add(IStackableItemType::WOOD_LOG);
    // Here the item is detached and hidden too, unlike the log that ClearStack left in place.
    Stack().ClearEntireStack();
    EXPECT_EQ(hidden.GetTransform().GetParent(), nullptr);
    EXPECT_FALSE(hidden.GetGameObject().ActiveSelf());
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(scene.Animator().GetBool("Carry"));
    EXPECT_FLOAT_EQ(scene.Animator().GetLayerWeight(1), 1.0f) << "the layer's weight is left as it is";
}

TEST(StackableItems, LogsHandOverToPhysicsAndBack)
{
    PlayerScene scene;
    scene.World().Step();
    Wood& log = scene.Log(1);
    log.ScaleWood(2.0f);
    log.RotateWood(30.0f);
    EXPECT_EQ(log.m_WoodModel->GetLocalScale(), Vector3(2.0f, 2.0f, 0.3f));
    EXPECT_NEAR(log.m_WoodModel->GetLocalEulerAngles().z, 30.0f, 1e-3f);

    // In a helper's hands the body is kinematic and not interpolated, so physics does not move the
    // log while it is carried.
    log.PickedByHelper();
    EXPECT_FALSE(log.AvailableForPickup());
    EXPECT_TRUE(log.GetRB()->IsKinematic());
    EXPECT_FALSE(log.GetRB()->IsInterpolated());

    // This is the size an item has on the stack; AddForce must bring the log back to full size as
    // it hands it to physics.
    log.GetTransform().SetLocalScale({0.75f, 0.75f, 0.75f});
    log.AddForce({0.0f, 1.0f, 0.0f}, 3.0f);
    EXPECT_TRUE(log.CanBePicked);
    EXPECT_FALSE(log.GetRB()->IsKinematic());
    EXPECT_TRUE(log.GetRB()->IsInterpolated());
    EXPECT_EQ(log.GetTransform().GetLocalScale(), Vector3::One());
    scene.World().RunFor(0.1);
    EXPECT_GT(log.GetTransform().GetPosition().y, 0.4f) << "thrown up";
    EXPECT_EQ(log.ItemType(), IStackableItemType::WOOD_LOG);
}

TEST(StackableItems, ShapesStartUnpickableKeepTheirScaleAndTakePaint)
{
    PlayerScene scene;
    tl::GameObject& object = scene.World().Create("Star");
    auto& body = object.AddComponent<tl::Rigidbody>();
    auto& renderer = object.AddComponent<tl::MeshRenderer>();
    auto& star = object.AddComponent<ShapesWood>();
    // The object is built in code, so its body and renderer are wired by hand.
    star.m_RB = &body;
    star.m_ShapeRenderer = &renderer;
    // Set to true so the check below can show that the first frame clears it.
    star.CanBePicked = true;
    scene.World().Step();
    EXPECT_FALSE(star.AvailableForPickup());
    EXPECT_EQ(star.ItemType(), IStackableItemType::SHAPE_STAR);

    object.GetTransform().SetLocalScale({0.75f, 0.75f, 0.75f});
    // The shape becomes pickable but keeps its 0.75 scale, where a log handed to physics goes back
    // to 1.
    star.ActivateRB();
    EXPECT_TRUE(star.CanBePicked);
    EXPECT_EQ(object.GetTransform().GetLocalScale(), Vector3(0.75f, 0.75f, 0.75f));
    star.PickedByHelper();
    EXPECT_TRUE(star.CanBePicked) << "a helper takes a shape as it is";

    EXPECT_FALSE(star.HasBeenPaintedRed);
    star.ColorShapeWood(tl::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(star.HasBeenPaintedRed);
    EXPECT_EQ(renderer.GetMaterial().GetColor(), tl::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace
} // namespace tg::test
