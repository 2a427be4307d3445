/*
 * Plays the workshop stall frame by frame and checks how logs from the player's stack become
 * stools for the customer at the front of the queue. Most tests follow one path: build the yard,
 * load the stack, wait for a customer with a known order, enter the zone, then step the world and
 * watch the stack and the customer. The order matters, because the stall looks for a customer when
 * the player enters. The last test leaves the zone out and checks only the timer that refills the
 * queue.
 */
#include "platform/core/World.h"
#include "platform/media/Animator.h"
#include "tests/game/conversion/ConversionYard.h"

#include <gtest/gtest.h>
#include <vector>

namespace tg::test
{
namespace
{

// Events are noticed only after a whole step, so measured times are compared with a tolerance of
// one or two of these.
constexpr double kWorkshopFrame = 1.0 / 60.0;

class ConvertorCustomerStallTest : public ConversionYard
{
protected:
    double Now() { return World()->GetClock().GameTime(); }
    /// The workshop's front customer once it waits, asking for `stools`.
    IACustomer& WaitingCustomer(int stools)
    {
        // The customer has to be waiting before it is fetched and given its order.
        EXPECT_TRUE(RunUntil([&] { return Workshop().IsCustomerWaiting(); }));
        IACustomer& customer = *Workshop().GetFirstCustomer();
        // Replaces whatever the customer wanted with a fixed order at 30 coins a stool, so a test
        // knows both the count and the payment: two stools cost 60.
        customer.InitialiseCustomer(RequestType::STOOL, "", stools, 30, IStackableItemType::STOOL, false, Workshop());
        return customer;
    }
    /// Steps one frame; the times at which the stack shrank are appended to `taken`.
    void StepCounting(std::vector<double>& taken)
    {
        const int before = Stack().CurrentStackCounter();
        World().Step();
        // Adds one entry per item gone, so two items leaving in the same frame give the same time
        // twice. A stack that grew or stayed level adds nothing.
        for (int gone = before - Stack().CurrentStackCounter(); gone > 0; --gone)
            taken.push_back(Now());
    }
};

// Ten logs for two stools: four logs each makes eight taken, and two stay with the player.
TEST_F(ConvertorCustomerStallTest, EachStoolTakesFourLogsOneEveryFiftiethAndItsWorkingTime)
{
    BuildConversion({.workshop = R"("m_ConversionWaitTime": 1)"});
    CarryLogs(10);
    IACustomer& customer = WaitingCustomer(2);
    Workshop().BeginZoneInteraction();
    const double entered = Now();

    std::vector<double> taken;
    std::vector<double> handed;
    bool processingSeen = false;
    // The time limit ends the loop if the customer is never served, so the test fails on the
    // counts below instead of hanging.
    while (customer.GetCurrentState() == CustomerStates::WAITING && Now() - entered < 5.0)
    {
        // Read before the step, so that a change in the count marks the frame in which a stool was
        // handed over.
        const int stools = customer.m_WoodTaken;
        StepCounting(taken);
        processingSeen = processingSeen || Workshop().m_Animator->GetBool("Processing");
        if (customer.m_WoodTaken != stools)
            handed.push_back(Now());
    }
    ASSERT_EQ(taken.size(), 8u);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_NEAR(taken[0] - entered, 0.05, kWorkshopFrame);
    // Index 4 is left out because the fifth log waits for the first stool to be finished, so its
    // gap is not 0.05 s.
    for (size_t i : {1u, 2u, 3u, 5u, 6u, 7u})
        EXPECT_NEAR(taken[i] - taken[i - 1], 0.05, kWorkshopFrame) << "log " << i;
    EXPECT_LT(taken[3], handed[0]);
    // The stool is due 1.05 s after its fourth log. Both ends are measured to a frame, hence the
    // tolerance of two.
    EXPECT_NEAR(handed[0] - taken[3], 0.05 + 1.0, 2 * kWorkshopFrame) << "a last wait, then the working time";
    EXPECT_GT(taken[4], handed[0]) << "the second stool's logs come after the first stool";
    EXPECT_NEAR(handed[1] - taken[7], 0.05 + 1.0, 2 * kWorkshopFrame);
    EXPECT_TRUE(processingSeen);
    EXPECT_FALSE(Workshop().m_Animator->GetBool("Processing"));

    EXPECT_EQ(customer.GetCurrentState(), CustomerStates::MOVE_TO_COUNTER);
    EXPECT_EQ(Stack().CurrentStackCounter(), 2);
    ASSERT_EQ(customer.m_WoodStackList.size(), 2u);
    for (const tl::Ref<IStackableItem>& stool : customer.m_WoodStackList)
        EXPECT_EQ(stool->ItemType(), IStackableItemType::STOOL);
    EXPECT_EQ(customer.m_CashToPay, 2 * 30);
}

// From the bottom the stack is star, log, log, star, log, log, log. One stool takes the three top
// logs and then the one just under the upper star, which leaves both stars and one log.
TEST_F(ConvertorCustomerStallTest, LogsComeOffTheTopAndOtherItemsStay)
{
    BuildConversion({.workshop = R"("m_ConversionWaitTime": 0.5)"});
    World().Step();
    GiveShape(IStackableItemType::SHAPE_STAR);
    CarryLogs(2);
    GiveShape(IStackableItemType::SHAPE_STAR);
    CarryLogs(3);
    // Remembered before the zone is entered, because afterwards the top of the list is a different
    // item.
    const IStackableItem* top = Stack().m_ActiveStackList.back().Get();
    IACustomer& customer = WaitingCustomer(1);
    Workshop().BeginZoneInteraction();
    // Seven items were stacked, so six means that exactly one has left.
    ASSERT_TRUE(RunUntil([&] { return Stack().CurrentStackCounter() == 6; }, 0.1));
    EXPECT_FALSE(top->GetTransform().GetParent() == Stack().m_StackParent.Get()) << "the top log goes first";
    ASSERT_TRUE(RunUntil([&] { return customer.GetCurrentState() != CustomerStates::WAITING; }, 3.0));
    EXPECT_EQ(Carried(IStackableItemType::SHAPE_STAR), 2);
    EXPECT_EQ(Carried(IStackableItemType::WOOD_LOG), 1);
}

TEST_F(ConvertorCustomerStallTest, AnItemStartedIsFinishedWhateverThePlayerDoesAndNeverTwice)
{
    BuildConversion({.workshop = R"("m_ConversionWaitTime": 0.5)"});
    CarryLogs(10);
    IACustomer& customer = WaitingCustomer(3);
    Workshop().BeginZoneInteraction();
    // Nine left of ten means the first log is gone and a stool has been started.
    ASSERT_TRUE(RunUntil([&] { return Stack().CurrentStackCounter() == 9; }, 0.2));

    // The player walks off and back in, again and again, while the logs are gathered.
    for (int frame = 0; frame < 12; ++frame)
    {
        // Even frames leave and odd frames enter, six times each within about 0.2 s, while the
        // three remaining logs are due at 0.05 s intervals. If an entry started a second run
        // beside the first, the processed count would pass the required one.
        if (frame % 2 == 0)
            Workshop().EndZoneInteraction();
        else
            Workshop().BeginZoneInteraction();
        World().Step();
        EXPECT_LE(Workshop().m_WoodsProcessed, Workshop().m_ConversionWoodRequired);
    }
    Workshop().EndZoneInteraction();
    ASSERT_TRUE(RunUntil([&] { return customer.m_WoodTaken == 1; }, 2.0));
    // Ten logs less the four for one stool. The customer still wants two more, but none is started
    // while the player is away.
    EXPECT_EQ(Stack().CurrentStackCounter(), 6) << "exactly one stool's logs, though the player left";
}

TEST_F(ConvertorCustomerStallTest, APlayerAlreadyStandingThereIsServedOnlyAfterEnteringAgain)
{
    BuildConversion();
    CarryLogs(4);
    World().Step();
    Workshop().BeginZoneInteraction(); // nobody queues yet: the check finds no customer
    World().RunFor(0.1);
    // The check made on entering is used up once it finds nobody, so a customer who arrives later
    // does not set the stall going by itself.
    EXPECT_FALSE(Workshop().m_CheckForCustomer);
    IACustomer& customer = WaitingCustomer(1);
    World().RunFor(0.5);
    // Half a second would be enough for all four logs to go at 0.05 s each, so a full stack shows
    // that nothing began.
    EXPECT_EQ(Stack().CurrentStackCounter(), 4);
    EXPECT_FALSE(Workshop().IsConverting());

    // Leaving and entering again repeats the check, and this time there is a customer to find.
    Workshop().EndZoneInteraction();
    Workshop().BeginZoneInteraction();
    ASSERT_TRUE(RunUntil([&] { return Stack().CurrentStackCounter() == 0; }, 0.5));
    ASSERT_TRUE(RunUntil([&] { return customer.m_WoodTaken == 1; }, 3.0));
}

TEST_F(ConvertorCustomerStallTest, AStoolFinishedWithNoCustomerToTakeItWaitsForTheNext)
{
    // Equal bounds fix the spawn interval at 12 s. That keeps the queue empty when the stool is
    // finished after about 1 s, yet brings the next customer within the 15 s allowed below.
    BuildConversion({.workshop = R"("m_ConversionWaitTime": 1, "m_CustomerRandomtTime": [12, 12])"});
    CarryLogs(4);
    IACustomer& first = WaitingCustomer(1);
    Workshop().BeginZoneInteraction();
    ASSERT_TRUE(RunUntil([&] { return Workshop().m_Animator->GetBool("Processing"); }, 1.0));
    // A helper serves the customer while the stool is being made.
    first.TakeWoodFromHelper(NewLog());
    ASSERT_EQ(first.GetCurrentState(), CustomerStates::MOVE_TO_COUNTER);

    ASSERT_TRUE(RunUntil([&] { return Workshop().WaitingItem() != nullptr; }, 2.0));
    IStackableItem& stool = *Workshop().WaitingItem();
    EXPECT_EQ(stool.ItemType(), IStackableItemType::STOOL);
    EXPECT_TRUE(stool.GetGameObject().ActiveSelf());
    EXPECT_LT(tl::Vector3::Distance(stool.GetTransform().GetPosition(), Workshop().m_FurnitureOutPoint->GetPosition()),
              1e-3f);

    ASSERT_FALSE(Workshop().HasCustomerAvailable()) << "the queue has emptied";
    ASSERT_TRUE(RunUntil([&] { return Workshop().HasCustomerAvailable(); }, 15.0));
    EXPECT_EQ(Workshop().WaitingItem(), &stool) << "nobody took it while the next customer walked up";
    IACustomer& next = WaitingCustomer(1);
    Workshop().EndZoneInteraction();
    Workshop().BeginZoneInteraction();
    // The limit is shorter than the 1 s working time, so only the stool already lying there can
    // arrive this quickly.
    ASSERT_TRUE(RunUntil([&] { return next.GetCurrentState() != CustomerStates::WAITING; }, 0.5));
    ASSERT_EQ(next.m_WoodStackList.size(), 1u);
    EXPECT_EQ(next.m_WoodStackList.front().Get(), &stool);
    EXPECT_EQ(Workshop().WaitingItem(), nullptr);
    EXPECT_EQ(Stack().CurrentStackCounter(), 0) << "the player had no logs left, and needed none";
}

TEST_F(ConvertorCustomerStallTest, TheSpawnTimerRunsOnWhileTheQueueIsFull)
{
    // A fixed interval of 1 s fills the three queue places well within the 5 s limit.
    BuildConversion({.workshop = R"("m_CustomerRandomtTime": [1, 1])"});
    ASSERT_TRUE(RunUntil([&] { return Workshop().QueuedCustomers() == 3; }, 5.0)) << "the queue fills every point";
    // Longer than one interval, so a timer that still spawned on a full queue would have gone past
    // three.
    World().RunFor(1.4);
    EXPECT_EQ(Workshop().QueuedCustomers(), 3);
    const float counted = Workshop().m_CustomerSpawnTimer;
    EXPECT_GT(counted, 0.0f) << "the timer has been counting while full";

    IACustomer& front = *Workshop().GetFirstCustomer();
    // Fills the whole order without stepping the world. No game time passes, so the timer value
    // read above still holds when the place becomes free.
    while (front.RequiresMoreWood())
        front.TakeWoodFromHelper(NewLog());
    const double freed = Now();
    ASSERT_EQ(Workshop().QueuedCustomers(), 2);
    ASSERT_TRUE(RunUntil([&] { return Workshop().QueuedCustomers() == 3; }, 2.0));
    // With a 1 s interval and a timer at 0.4, for example, the new customer is due 0.6 s later and
    // not a full second.
    EXPECT_NEAR(Now() - freed, Workshop().m_SpawnTimeSelector - counted, 2 * kWorkshopFrame)
        << "the freed place fills at the end of the interval already under way";
}

} // namespace
} // namespace tg::test
