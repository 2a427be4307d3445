/*
 * Checks the convertor from the player's drop to the finished output: logs go from the stack to
 * the drop grid, are worked one at a time, and after enough of them an output lands on the pickup
 * grid. The tests drive it through its two zones and read the machine's lists, flags and
 * indicators between steps. Both grids have a limit, and much of the checking concerns what a full
 * one stops and what sets it going again. The last test needs no yard and only loads faulty scene
 * text.
 */
#include "game/conversion/ConvertorDropZone.h"
#include "game/conversion/ConvertorPickupZone.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/ui/Text.h"
#include "tests/game/conversion/ConversionYard.h"

#include <gtest/gtest.h>
#include <vector>

namespace tg::test
{
namespace
{

class ConvertorMachineTest : public ConversionYard
{
protected:
    // The zones sit on the machine or below it in the hierarchy, so they are reached through the
    // object's name.
    ConvertorDropZone& DropZone() { return ZoneOf<ConvertorDropZone>("Convertor"); }
    ConvertorPickupZone& PickupZone() { return ZoneOf<ConvertorPickupZone>("Convertor"); }
    std::string CapacityText() { return Convertor().m_DropCapacityText->GetText(); }
    double Now() { return World()->GetClock().GameTime(); }
    /// The items the player carries, bottom first.
    std::vector<IStackableItem*> Carried()
    {
        // Raw pointers are copied out so that a test can still identify an item after it has left
        // the stack. This overload hides the counting Carried of the base class.
        std::vector<IStackableItem*> items;
        for (const tl::Ref<IStackableItem>& item : Stack().m_ActiveStackList)
            items.push_back(item.Get());
        return items;
    }
};

constexpr double kFrame = 1.0 / 60.0;

// With the default settings three logs go into one output, and they are used up one after another.
TEST_F(ConvertorMachineTest, ThreeLogsMakeOneStarAfterThreeWorkingSteps)
{
    BuildConversion();
    World().Step();
    CarryLogs(3);
    // Taken before the drop begins, because the stack no longer lists the logs afterwards.
    const std::vector<IStackableItem*> logs = Carried();
    const double dropped = Now();
    DropZone().BeginZoneInteraction();

    // Each log moves in (0.5 s) and is worked (0.6 s); only the third makes an output.
    ASSERT_TRUE(RunUntil([&] { return !logs[0]->GetGameObject().ActiveSelf(); }));
    // About 0.02 s to leave the stack, then 0.5 s and 0.6 s: the first log should vanish after
    // 1.12 s.
    EXPECT_NEAR(Now() - dropped, 0.02 + 0.5 + 0.6, 3 * kFrame);
    EXPECT_EQ(Convertor().m_WoodTaken, 1);
    EXPECT_FALSE(Convertor().HasBottleAvailableForPickup());
    ASSERT_TRUE(RunUntil([&] { return Convertor().m_WoodTaken == 2; }));
    EXPECT_FALSE(Convertor().HasBottleAvailableForPickup()) << "the second log simply vanishes too";

    ASSERT_TRUE(RunUntil([&] { return Convertor().HasBottleAvailableForPickup(); }));
    // Three logs at 1.1 s each, plus 0.02 s at the start and another 0.5 s before the output is
    // listed for pickup, make 3.82 s.
    EXPECT_NEAR(Now() - dropped, 0.02 + 3 * (0.5 + 0.6) + 0.5, 4 * kFrame);
    for (IStackableItem* log : logs)
        EXPECT_FALSE(log->GetGameObject().ActiveSelf());
    IStackableItem& star = *Convertor().m_WaitingForPickupList.front();
    EXPECT_EQ(star.ItemType(), IStackableItemType::SHAPE_STAR);
    EXPECT_TRUE(star.GetGameObject().ActiveSelf());
    // The count starts again from zero, so the next output needs three new logs.
    EXPECT_EQ(Convertor().m_WoodTaken, 0);
    EXPECT_FALSE(Convertor().m_StartFilling);
    EXPECT_EQ(Convertor().GetActiveBottle(), nullptr);

    World().RunFor(0.5); // the flight to the first pickup point
    const tl::Vector3 at = star.GetTransform().GetPosition();
    EXPECT_LT(tl::Vector3::Distance(at, Convertor().m_PickupArrangements[0]->GetPosition()), 1e-3f);
}

TEST_F(ConvertorMachineTest, TheMostRecentDropIsWorkedFirstAndTheMostRecentOutputPickedFirst)
{
    // One log per output gives every log its own result, which makes both orders visible.
    BuildConversion({.convertor = R"("m_WoodRequiredToMake": 1)"});
    World().Step();
    CarryLogs(3);
    const std::vector<IStackableItem*> logs = Carried();
    DropZone().BeginZoneInteraction();

    std::vector<IStackableItem*> worked;
    std::vector<IStackableItem*> outputs;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // The active item is first the log and then the output made from it. Each is recorded
            // only when it differs from the last one noted, since the same item stays active over
            // many frames.
            IStackableItem* active = Convertor().GetActiveBottle();
            if (active != nullptr && (worked.empty() || worked.back() != active) &&
                active->ItemType() == IStackableItemType::WOOD_LOG)
                worked.push_back(active);
            if (active != nullptr && active->ItemType() != IStackableItemType::WOOD_LOG &&
                (outputs.empty() || outputs.back() != active))
                outputs.push_back(active);
            return Convertor().m_WaitingForPickupList.size() == 3;
        }));
    // The lowest log leaves the stack first; the idle machine takes it at once, then the latest drop.
    EXPECT_EQ(worked, (std::vector<IStackableItem*>{logs[0], logs[2], logs[1]}));
    ASSERT_EQ(outputs.size(), 3u);

    PickupZone().StartPickingUp();
    std::vector<double> pickedAt;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // Notes a time only when the stack has outgrown the list, which gives one entry for
            // each item picked up.
            if (Stack().CurrentStackCounter() > static_cast<int>(pickedAt.size()))
                pickedAt.push_back(Now());
            return Stack().CurrentStackCounter() == 3;
        },
        1.0));
    // The stack is listed from the bottom: the newest output is picked first and so lies lowest,
    // which reverses the order in which they were made.
    EXPECT_EQ(Carried(), (std::vector<IStackableItem*>{outputs[2], outputs[1], outputs[0]}));
    // A pickup must wait until the interval has been exceeded, so the gap is strictly longer than
    // the constant.
    EXPECT_GT(pickedAt[1] - pickedAt[0], ConvertorPickupZone::TIME_PICKINGUP_FILLED_BOTTLES);
    EXPECT_GT(pickedAt[2] - pickedAt[1], ConvertorPickupZone::TIME_PICKINGUP_FILLED_BOTTLES);
    EXPECT_FALSE(Convertor().HasBottleAvailableForPickup());
}

// Of 22 logs one goes straight into the machine and 20 fill the grid, so one stays with the player
// when the transfer stops.
TEST_F(ConvertorMachineTest, AFullDropGridShowsItsIndicatorAndStopsThePlayerUntilReEntry)
{
    BuildConversion();
    World().Step();
    // Raises the limit first, since the test loads far more logs than the others do.
    Stack().UpdateMaxStackCapacityBy(15);
    CarryLogs(22);
    EXPECT_EQ(CapacityText(), "0/20");
    tl::GameObject& indicator = *Convertor().m_MaxIndicatorForDropZone;
    DropZone().BeginZoneInteraction();

    // The idle machine takes the first drop at once; the next 20 fill the grid.
    // The indicator goes 4 above the last drop where its flight starts: the bottom of the stack.
    float bottomOfStack = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // The value is refreshed only while the indicator is hidden. Once it shows, the last
            // dropped log has already left the stack and the front is another item, so the height
            // from the frame before is the one to compare with.
            if (!indicator.ActiveSelf())
                bottomOfStack = Stack().m_ActiveStackList.front()->GetTransform().GetPosition().y;
            return indicator.ActiveSelf();
        },
        2.0));
    EXPECT_TRUE(Convertor().m_StartFilling);
    EXPECT_EQ(CapacityText(), "20/20");
    EXPECT_FALSE(Convertor().HasSpaceInDropZone());
    EXPECT_NEAR(indicator.GetTransform().GetPosition().y, bottomOfStack + 4.0f, 1e-3f);

    World().RunFor(0.1);
    EXPECT_FALSE(DropZone().m_StartTransfer) << "the next step stops the transfer";
    EXPECT_EQ(Stack().CurrentStackCounter(), 1);
    // This log does not come from the player's stack, so the refusal is tested on the helper's own
    // path.
    Wood& helperLog = MakeLooseLog();
    Convertor().Helper_DropBottleInMachine(helperLog);
    EXPECT_EQ(Convertor().m_WaitingForRefillList.size(), 20u) << "a helper's drop is refused on a full grid";

    // A place becomes free when the machine finishes its first log and takes the next from the
    // grid, a little over a second after the start.
    ASSERT_TRUE(RunUntil([&] { return Convertor().m_WaitingForRefillList.size() == 19; }, 2.0));
    EXPECT_EQ(CapacityText(), "19/20");
    EXPECT_FALSE(indicator.ActiveSelf());
    World().RunFor(0.2);
    // There is room for the last log again, but only a new entry restarts the transfer.
    EXPECT_EQ(Stack().CurrentStackCounter(), 1) << "the transfer stays stopped while the player stays";

    DropZone().EndZoneInteraction();
    DropZone().BeginZoneInteraction();
    ASSERT_TRUE(RunUntil([&] { return Stack().CurrentStackCounter() == 0; }, 0.5));
    EXPECT_EQ(CapacityText(), "20/20");
}

// 21 logs at one per output: 20 outputs fill the pickup grid and the last log has to stay on the
// drop grid.
TEST_F(ConvertorMachineTest, AFullPickupGridStallsTheMachineUntilAnOutputIsTaken)
{
    // Short move and working times keep the run of 20 outputs well inside its time limit.
    BuildConversion({.convertor = R"("m_WoodRequiredToMake": 1, "m_MoveTime": 0.1, "m_CleaningTime": 0.1)"});
    World().Step();
    Stack().UpdateMaxStackCapacityBy(15);
    CarryLogs(21);
    DropZone().BeginZoneInteraction();
    ASSERT_TRUE(RunUntil([&] { return Convertor().m_WaitingForPickupList.size() == 20; }, 20.0));
    // An extra second shows that the machine really stands still and was not just caught between
    // two logs.
    World().RunFor(1.0);
    EXPECT_EQ(Convertor().m_WaitingForPickupList.size(), 20u);
    EXPECT_EQ(Convertor().m_WaitingForRefillList.size(), 1u) << "the last log waits";
    EXPECT_FALSE(Convertor().m_StartFilling);
    EXPECT_TRUE(Convertor().m_MaxIndicatorForPickupZone->ActiveSelf());
    EXPECT_TRUE(Convertor().HasConesAvailableForHelper());

    IStackableItem* taken = Convertor().Helper_GetFilledDrinkFromMachine();
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(Convertor().m_MaxIndicatorForPickupZone->ActiveSelf());
    // No step runs between the taking and this check, so the restart has to happen inside the
    // helper's call itself.
    EXPECT_TRUE(Convertor().m_StartFilling) << "taking an output restarts the machine at once";
    ASSERT_TRUE(RunUntil([&] { return Convertor().m_WaitingForPickupList.size() == 20; }, 2.0));
    EXPECT_TRUE(Convertor().m_WaitingForRefillList.empty());
}

// Five buttons choose among three outputs: B and D both give the tree, C and E the sword. A comes
// last, so the star has to be selected again and cannot pass merely as the starting value.
TEST_F(ConvertorMachineTest, TheSelectorButtonsChooseTheOutput)
{
    BuildConversion();
    World().Step();
    const struct
    {
        ButtonCategory button;
        IStackableItemType produced;
    } cases[] = {
        {ButtonCategory::B, IStackableItemType::SHAPE_TREE}, {ButtonCategory::D, IStackableItemType::SHAPE_TREE},
        {ButtonCategory::C, IStackableItemType::SHAPE_SWORD}, {ButtonCategory::E, IStackableItemType::SHAPE_SWORD},
        {ButtonCategory::A, IStackableItemType::SHAPE_STAR},
    };
    for (const auto& c : cases)
    {
        Convertor().SelectButton(c.button);
        EXPECT_EQ(Convertor().GetItemProduced(), c.produced) << "button " << static_cast<int>(c.button);
    }
}

TEST_F(ConvertorMachineTest, APickupZoneLeavesOutputsOnTheGridWhileTheStackIsFull)
{
    BuildConversion({.convertor = R"("m_WoodRequiredToMake": 1, "m_MoveTime": 0.1, "m_CleaningTime": 0.1)"});
    World().Step();
    CarryLogs(2);
    DropZone().BeginZoneInteraction();
    // The outputs must exist before the stack is filled up, as the logs for them come from that
    // same stack.
    ASSERT_TRUE(RunUntil([&] { return Convertor().m_WaitingForPickupList.size() == 2; }));
    // Adds logs one at a time until the stack reports its limit, so the test does not depend on
    // what that limit is.
    while (!Stack().HasReachedMaxLimit)
        CarryLogs(1);
    PickupZone().BeginZoneInteraction();
    World().RunFor(0.5);
    EXPECT_EQ(Convertor().m_WaitingForPickupList.size(), 2u);
    PickupZone().EndZoneInteraction();
    // Leaving clears both flags, so a pickup that was held back by the full stack is not left
    // pending.
    EXPECT_FALSE(PickupZone().m_HasPlayerAvailable);
    EXPECT_FALSE(PickupZone().m_StartPickingUpBottles);
}

// The checks happen while a scene is loading, so the level is launched only to reach the content
// library.
TEST_F(ConvertorMachineTest, GridsWithTooFewPointsFailTheLoadNamingTheField)
{
    Launch();
    LoadLevel(1);
    tl::ContentLibrary& content = *World()->GetSystem<tl::ContentLibrary>();
    const struct
    {
        const char* type;
        const char* message;
    } cases[] = {
        {"ConvertorMachine", "has 1 points; the grid holds 20 items"},
        {"PaintPoolMachine", "has 1 points; the grid holds 10 items"},
    };
    for (const auto& c : cases)
    {
        // Both fields name the same single child, so each grid has one point where 20 or 10 are
        // needed, and each field reports its own error.
        const std::string text = std::string(R"({"objects": [{"id": "bare", "name": "Bare", "children": [{"id": "p", "name": "P"}],
            "components": [{"type": ")") + c.type + R"(", "fields": {"m_DropArrangements": ["@p"], "m_PickupArrangements": ["@p"]}}]}]})";
        const tl::SceneLoadResult loaded = content.LoadSceneText(text, "grids.json");
        ASSERT_EQ(loaded.errors.size(), 2u) << c.type;
        // The two messages are joined so that the test does not depend on the order in which the
        // fields are checked.
        const std::string drop = loaded.errors[0].ToString() + loaded.errors[1].ToString();
        EXPECT_NE(drop.find(std::string(c.type) + ".m_DropArrangements"), std::string::npos) << drop;
        EXPECT_NE(drop.find(std::string(c.type) + ".m_PickupArrangements"), std::string::npos) << drop;
        EXPECT_NE(drop.find(c.message), std::string::npos) << drop;
    }
}

} // namespace
} // namespace tg::test
