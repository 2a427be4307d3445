/*
 * Follows items through the paint pool: from the player's stack to the drop grid, into the
 * gripper, through the paint and out onto the pickup grid. The machine's work is driven by events
 * in its animation clip, which the tests either let play or call themselves at the wrong moment.
 * Logs are never accepted, and other items keep their type while their colour changes.
 */
#include "game/conversion/PaintDropZone.h"
#include "game/conversion/PaintMachineAnimationEvents.h"
#include "game/conversion/PaintPickZone.h"
#include "platform/core/World.h"
#include "platform/media/Renderer.h"
#include "platform/ui/Text.h"
#include "tests/game/conversion/ConversionYard.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tg::test
{
namespace
{

class PaintPoolMachineTest : public ConversionYard
{
protected:
    PaintDropZone& DropZone() { return ZoneOf<PaintDropZone>("Paint Pool"); }
    PaintPickZone& PickZone() { return ZoneOf<PaintPickZone>("Paint Pool"); }
    // Gives tests the receiver of the clip's events, so that they can fire one out of turn.
    PaintMachineAnimationEvents& Arm() { return ZoneOf<PaintMachineAnimationEvents>("Paint Pool"); }
    double Now() { return World()->GetClock().GameTime(); }
};

// From the bottom the player carries log, star, tree, log, stool. The three shapes are handed over
// from among the logs, and the two logs remain.
TEST_F(PaintPoolMachineTest, EveryCarriedItemButALogComesOutPaintedWithItsTypeKept)
{
    BuildConversion({.paint = R"("m_ColorToPaint": "#00FF00")"});
    World().Step();
    CarryLogs(1);
    GiveShape(IStackableItemType::SHAPE_STAR);
    GiveShape(IStackableItemType::SHAPE_TREE);
    CarryLogs(1);
    GiveShape(IStackableItemType::STOOL);
    const double dropped = Now();
    DropZone().BeginZoneInteraction();

    World().RunFor(0.2);
    EXPECT_EQ(Carried(IStackableItemType::WOOD_LOG), 2) << "logs stay with the player";
    EXPECT_EQ(Stack().CurrentStackCounter(), 2);
    EXPECT_FALSE(DropZone().m_StartTransfer);
    // Three items were dropped and the machine took one off the grid, which leaves two of ten
    // places in use.
    EXPECT_EQ(Paint().m_DropCapacityText->GetText(), "2/10") << "one is already being painted";

    // The clip sets the item down at 2.0 s and it travels m_MoveTime (0.5 s) to the pickup grid.
    ASSERT_TRUE(RunUntil([&] { return Paint().HasBottleAvailableForPickup(); }, 5.0));
    // 0.02 s for the drop, 2.0 s in the clip and 0.5 s of travel: the first item is due after 2.52
    // s.
    EXPECT_NEAR(Now() - dropped, 0.02 + 2.0 + 0.5, 0.1);
    ASSERT_TRUE(RunUntil([&] { return Paint().m_WaitingForPickupList.size() == 3; }, 10.0));
    std::vector<IStackableItemType> types;
    for (const tl::Ref<IStackableItem>& item : Paint().m_WaitingForPickupList)
    {
        // The cast to a reference throws if an item is of another class, so the stool has to be a
        // ShapesWood as well.
        auto& shape = dynamic_cast<ShapesWood&>(*item);
        types.push_back(shape.ItemType());
        // The flag is set although the paint here is green, so code reading it learns that an item
        // is painted and not which colour it has.
        EXPECT_TRUE(shape.HasBeenPaintedRed) << "painted, whatever the colour";
        EXPECT_EQ(shape.m_ShapeRenderer->GetDrawnColor(), tl::Color(0, 1, 0, 1));
        EXPECT_EQ(shape.GetTransform().GetParent(), nullptr) << "out of the gripper";
    }
    // The order of painting is not the point here, so the types are sorted, and the expected list
    // has to follow the order of the enum.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<IStackableItemType>{IStackableItemType::SHAPE_STAR, IStackableItemType::SHAPE_TREE,
                                                      IStackableItemType::STOOL}));
    EXPECT_EQ(Paint().m_DropCapacityText->GetText(), "0/10");
}

// The zone has to give up when the stack holds nothing it can take, instead of waiting for the
// logs to go.
TEST_F(PaintPoolMachineTest, APlayerCarryingOnlyLogsGivesNothingAndTheTransferStopsAtOnce)
{
    BuildConversion();
    World().Step();
    CarryLogs(3);
    DropZone().BeginZoneInteraction();
    World().RunFor(0.05);
    EXPECT_FALSE(DropZone().m_StartTransfer);
    EXPECT_EQ(Stack().CurrentStackCounter(), 3);
    EXPECT_TRUE(Paint().m_WaitingForRefillList.empty());
    EXPECT_EQ(Paint().GetActiveBottle(), nullptr);
}

TEST_F(PaintPoolMachineTest, ClipEventsWithNoItemInTheGripperAreIgnored)
{
    BuildConversion();
    World().Step();
    // With nothing being painted, each of the three events must return without touching an item.
    Arm()._PickupItem();
    Arm()._DipInPaint();
    Arm()._DropItem();
    EXPECT_EQ(Paint().GetActiveBottle(), nullptr);
    EXPECT_FALSE(Paint().HasBottleAvailableForPickup());

    ShapesWood& star = GiveShape(IStackableItemType::SHAPE_STAR);
    DropZone().BeginZoneInteraction();
    // Before the clip picks it up, a dip does not paint the item lying on the grid.
    ASSERT_TRUE(RunUntil([&] { return Paint().GetActiveBottle() == &star; }, 1.0));
    Arm()._DipInPaint();
    EXPECT_FALSE(star.HasBeenPaintedRed);
    // Being parented to the mouth is what marks the item as gripped, and it then sits at a fixed
    // offset from it.
    ASSERT_TRUE(RunUntil([&] { return star.GetTransform().GetParent() == Paint().m_MouthParent.Get(); }, 2.0));
    EXPECT_LT(tl::Vector3::Distance(star.GetTransform().GetLocalPosition(), PaintPoolMachine::kGripOffset), 1e-4f);

    // Once set down, more events change nothing: it is laid out once, and not gripped again.
    ASSERT_TRUE(RunUntil([&] { return star.HasBeenPaintedRed && star.GetTransform().GetParent() == nullptr; }, 3.0));
    // Fired in the short time between setting down and arrival, when the star may still be the
    // active item.
    Arm()._DropItem();
    Arm()._PickupItem();
    EXPECT_EQ(star.GetTransform().GetParent(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Paint().HasBottleAvailableForPickup(); }, 2.0));
    // Leaves time for a second delivery to show up: if the repeated drop had counted, the list
    // would hold more than one entry.
    World().RunFor(1.0);
    EXPECT_EQ(Paint().m_WaitingForPickupList.size(), 1u);
    EXPECT_FALSE(Paint().m_StartFilling);
}

// Four finished items are not enough to call a helper and the fifth is, while the player may take
// from the grid at any count.
TEST_F(PaintPoolMachineTest, AHelperIsCalledForOnlyOnceFiveItemsWaitAndThePlayerTakesTheLatestFirst)
{
    BuildConversion({.paint = R"("m_MoveTime": 0.1)"});
    World().Step();
    std::vector<ShapesWood*> stars;
    for (int i = 0; i < 5; ++i)
        stars.push_back(&GiveShape(IStackableItemType::SHAPE_STAR));
    DropZone().BeginZoneInteraction();
    ASSERT_TRUE(RunUntil([&] { return Paint().m_WaitingForPickupList.size() == 4; }, 15.0));
    EXPECT_FALSE(Paint().HasConesAvailableForHelper());
    ASSERT_TRUE(RunUntil([&] { return Paint().m_WaitingForPickupList.size() == 5; }, 5.0));
    EXPECT_TRUE(Paint().HasConesAvailableForHelper());

    // Read before the pickup starts, because taking an item changes which one is last in the list.
    const IStackableItem* latest = Paint().m_WaitingForPickupList.back().Get();
    PickZone().StartPickingUp();
    // The limit is short, so the first item has to come almost at once, and it must be the one
    // finished last.
    ASSERT_TRUE(RunUntil([&] { return Stack().CurrentStackCounter() == 1; }, 0.1));
    EXPECT_EQ(Stack().m_ActiveStackList.front().Get(), latest);
    ASSERT_TRUE(RunUntil([&] { return Stack().CurrentStackCounter() == 5; }, 1.0));
    EXPECT_FALSE(Paint().HasBottleAvailableForPickup());
}

} // namespace
} // namespace tg::test
