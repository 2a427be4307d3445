/*
 * Steps a simulated world frame by frame and checks when a stall's customers come, how its queue
 * fills, moves up and empties, and what becomes of a customer once it has been served. The tests
 * first build the yard scene, run frames until some state is reached and then read the fields of
 * the stall and its customers. Items reach a customer in two ways: from the player's stack,
 * through the stall's own check while frames run, or through TakeWoodFromHelper, which takes
 * effect at once without a frame. Time stands still between steps, so the order of building,
 * changing fields and stepping decides the times expected here.
 */
#include "game/customers/CustomerSpawner.h"
#include "game/customers/CustomerStallManager.h"
#include "platform/core/World.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Text.h"
#include "tests/game/customers/CustomerYard.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

// Customers every second exactly, so that spawn times can be read off.
constexpr const char* kEverySecond = R"("m_CustomerRandomtTime": [1, 1])";

class CustomerStallTest : public CustomerYard
{
protected:
    // Game time of the simulated clock, so the difference of two readings depends on the frames
    // stepped and not on how fast the test runs.
    double Now() { return World()->GetClock().GameTime(); }
    // The request's text counts the items still wanted: a customer that needs 3 shows 2, 1 and 0
    // as they arrive.
    std::string Label(IACustomer& customer) { return customer.m_WoodRequestedNumberText->GetText(); }
};

// The two runs bracket the half second: at 0.45 s nobody is there, at 0.55 s the customer exists
// but still walks. So it is available from its spawn but counts as waiting only on arrival.
TEST_F(CustomerStallTest, TheFirstCustomerComesHalfASecondAfterStartAndWaitsAtTheFront)
{
    Build();
    World().RunFor(0.45);
    EXPECT_FALSE(Stall().HasCustomerAvailable());
    World().RunFor(0.1);
    ASSERT_TRUE(Stall().HasCustomerAvailable());
    IACustomer& customer = *Stall().GetFirstCustomer();
    EXPECT_EQ(customer.GetCurrentState(), CustomerStates::MOVE_TO_WAITING_QUEUE);
    EXPECT_FALSE(Stall().IsCustomerWaiting());
    EXPECT_EQ(Label(customer), "2") << "the first customer of a new game asks for 2";
    EXPECT_EQ(Prefs().GetInt("CustomersSpawned"), 1);
    EXPECT_EQ(customer.m_ExitPoint.Get(), Stall().m_ExitPoint.Get());
    EXPECT_EQ(customer.m_CashCounter.Get(), &Counter());

    ASSERT_TRUE(RunUntil([&] { return Stall().IsCustomerWaiting(); }));
    const tl::Vector3 at = customer.GetTransform().GetPosition();
    const tl::Vector3 point = Stall().m_QueueArrangements[0]->GetPosition();
    // Height is left out, and 0.6 allows for a customer that stops near its point rather than
    // exactly on it.
    EXPECT_NEAR(at.x, point.x, 0.6f);
    EXPECT_NEAR(at.z, point.z, 0.6f);
    EXPECT_EQ(Stall().QueuedCustomers(), 1) << "a queue of 1 waits for its customer to be served";
}

// The stall's check is started before any customer exists and left running, so it covers the whole
// walk to the point as well as the wait there.
TEST_F(CustomerStallTest, OneItemPassesEveryFiftiethOfASecondOnlyToAWaitingCustomer)
{
    Build(kEverySecond);
    GiveLogs(4);
    Stall().StartPlayerCheck();
    ASSERT_TRUE(RunUntil([&] { return Stall().HasCustomerAvailable(); }));
    IACustomer& customer = *Stall().GetFirstCustomer();
    // Walking to its point, the front customer takes nothing.
    while (customer.GetCurrentState() == CustomerStates::MOVE_TO_WAITING_QUEUE)
    {
        EXPECT_EQ(customer.m_WoodTaken, 0);
        World().Step();
    }
    // Replaces the drawn request with a fixed one for 3 logs. With 4 logs on the stack, the
    // handover must end because the request is met and not because the stack runs out.
    customer.InitialiseCustomer(RequestType::WOOD, "", 3, 5, IStackableItemType::WOOD_LOG, false, Stall());
    std::vector<uint64_t> handedAt;
    std::vector<std::string> labels;
    std::vector<bool> bubble;
    // 30 frames are half a second, ample for three items 3 frames apart. If nothing is handed over
    // the loop still ends, and the size check below fails.
    for (int frame = 0; frame < 30 && handedAt.size() < 3; ++frame)
    {
        const int before = customer.m_WoodTaken;
        World().Step();
        if (customer.m_WoodTaken != before)
        {
            // Frame numbers are kept instead of times so that the spacing can be compared exactly,
            // without rounding.
            handedAt.push_back(World()->GetClock().FrameCount());
            labels.push_back(Label(customer));
            bubble.push_back(customer.m_CashBlobHolder->ActiveSelf());
        }
    }
    ASSERT_EQ(handedAt.size(), 3u);
    EXPECT_EQ(handedAt[1] - handedAt[0], 3u) << "0.05 s at 60 frames a second";
    EXPECT_EQ(handedAt[2] - handedAt[1], 3u);
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(bubble, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(customer.GetCurrentState(), CustomerStates::MOVE_TO_COUNTER)
        << "off in the frame of the last item";
    // 4 logs given less 3 required leaves 1.
    EXPECT_EQ(Stack().CurrentStackCounter(), 1);
    EXPECT_FALSE(Stall().HasCustomerAvailable()) << "the stall forgets a served customer at once";
}

// One second of checking would be time for about 20 handovers at 0.05 s each, yet with logs on the
// stack and a star asked for, both sides must stay as they were.
TEST_F(CustomerStallTest, ItemsOfAnotherKindAreNotHandedOver)
{
    // The kind is set on the stall, and the customer it spawns takes it over, here as the item
    // kind SHAPE_STAR.
    Build(R"("m_RequestType": "STAR")");
    GiveLogs(3);
    IACustomer& customer = WaitingFront();
    EXPECT_EQ(customer.GetItemTypreRequested(), IStackableItemType::SHAPE_STAR);
    Stall().StartPlayerCheck();
    World().RunFor(1.0);
    EXPECT_EQ(customer.m_WoodTaken, 0);
    EXPECT_EQ(Stack().CurrentStackCounter(), 3);
}

TEST_F(CustomerStallTest, APaintedRequestAsksForPaintedShapes)
{
    Build(R"("m_RequestType": "RED_STAR")");
    IACustomer& customer = WaitingFront();
    EXPECT_TRUE(customer.CheckForPaint());
    EXPECT_EQ(customer.m_CustomerRequestType, RequestType::RED_STAR);
}

// Starting and stopping follow each other without a frame between them, so a handover left pending
// by the start would show in the half second that follows, which has room for about 10 items.
TEST_F(CustomerStallTest, NobodyIsServedWhileThePlayerIsAway)
{
    Build();
    GiveLogs(3);
    IACustomer& customer = WaitingFront();
    Stall().StartPlayerCheck();
    Stall().StopPlayerCheck();
    World().RunFor(0.5);
    EXPECT_EQ(customer.m_WoodTaken, 0);
}

// A full queue pauses the spawn timer and does not reset it. Of the 1 s interval 0.5 s is already
// counted when the first customer comes, so 0.5 s remains once it has been served.
TEST_F(CustomerStallTest, AQueueOfOneSpawnsTheNextOneIntervalAfterTheLastWasServedLessWhatTheTimerHadCounted)
{
    Build(kEverySecond);
    IACustomer& first = WaitingFront();
    World().RunFor(3.0);
    EXPECT_EQ(Stall().QueuedCustomers(), 1) << "no spawn while the queue is full";
    // The first customer wants 2, so these two logs complete it. No frame runs meanwhile, which
    // makes the time read next the exact moment its place came free.
    for (int i = 0; i < 2; ++i)
        first.TakeWoodFromHelper(NewLog());
    const double served = Now();
    ASSERT_FALSE(Stall().HasCustomerAvailable());
    ASSERT_TRUE(RunUntil([&] { return Stall().HasCustomerAvailable(); }, 3.0));
    // The timer had counted the 0.5 s before the first customer came.
    EXPECT_NEAR(Now() - served, 0.5, 0.05);
}

// The limit rises from 1 to 3. The first customer comes at 0.5 s from the start-up call, the
// second at 1.0 s when the timer reaches the 1 s drawn before the sale, and the third half a
// second later at the sale's pace.
TEST_F(CustomerStallTest, TheSaleHoldsThreeCustomersAndSpawnsEveryHalfSecond)
{
    Build(kEverySecond);
    Stall().UpgradeMaxAllowedPeople();
    const double start = Now();
    std::vector<double> spawns;
    int queued = 0;
    // Runs for 4 s, well past the third spawn at 1.5 s, so that a fourth customer would be
    // recorded and break the count.
    for (int frame = 0; frame < 4 * 60; ++frame)
    {
        World().Step();
        // Nobody is served in this loop, so the queue changes only when a customer joins it and a
        // change marks a spawn.
        if (Stall().QueuedCustomers() != queued)
        {
            queued = Stall().QueuedCustomers();
            spawns.push_back(Now() - start);
        }
    }
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_NEAR(spawns[0], 0.5, 0.04) << "the start-up call";
    EXPECT_NEAR(spawns[1], 1.0, 0.05) << "the interval drawn before the sale, once more";
    EXPECT_NEAR(spawns[2], 1.5, 0.05);

    // Three customers are still queued here; the limit goes back to 1 regardless of them.
    Stall().ResetMaxAllowedPeople();
    EXPECT_EQ(Stall().m_MaxAllowedInQueue, 1);
    EXPECT_FALSE(Stall().m_IsBlackFridaySale);
}

// The sale would allow three customers but the stall has two queue points, and the smaller number
// rules. At 0.2 s a spawn, 4 s would be enough for many more.
TEST_F(CustomerStallTest, AQueueNeverGrowsPastItsQueuePoints)
{
    Build(R"("m_CustomerRandomtTime": [0.2, 0.2],
              "m_QueueArrangements": ["@stall/queue0", "@stall/queue1"])");
    Stall().UpgradeMaxAllowedPeople();
    World().RunFor(4.0);
    EXPECT_EQ(Stall().QueuedCustomers(), 2);
    EXPECT_EQ(Stall().m_QueueArrangementCounter, 2);
    // Asking for a spawn directly must respect the full queue too, and not just the spawns that
    // come with time.
    Stall().CheckForCustomerSpawn();
    EXPECT_EQ(Stall().QueuedCustomers(), 2);
}

TEST_F(CustomerStallTest, TheQueueMovesUpAndACustomerStillWalkingKeepsItsPoint)
{
    Build(kEverySecond);
    Stall().UpgradeMaxAllowedPeople();
    IACustomer& front = WaitingFront();
    ASSERT_TRUE(RunUntil([&] { return Stall().QueuedCustomers() >= 2; }));
    IACustomer& second = *Stall().m_CustomersInQueue[1];
    // The case exists only while the second customer is still walking. Had it arrived already, the
    // checks below would not be about a changed point during a walk.
    ASSERT_EQ(second.GetCurrentState(), CustomerStates::MOVE_TO_WAITING_QUEUE);
    tl::Transform& point0 = *Stall().m_QueueArrangements[0];
    tl::Transform& point1 = *Stall().m_QueueArrangements[1];

    // Completing the front customer moves the queue up in the same call. The second customer's
    // m_WaitingPoint changes at once, but its present walk is left alone.
    for (int i = 0; i < 2; ++i)
        front.TakeWoodFromHelper(NewLog());
    EXPECT_EQ(Stall().GetFirstCustomer(), &second);
    EXPECT_EQ(second.m_WaitingPoint.Get(), &point0) << "the new point is kept for later";
    ASSERT_TRUE(RunUntil([&] { return second.GetCurrentState() == CustomerStates::WAITING; }));
    EXPECT_NEAR(second.GetTransform().GetPosition().z, point1.GetPosition().z, 0.6f)
        << "it walked on to the point it was given first";

    // The next move of the queue sends it to the front.
    ASSERT_TRUE(RunUntil([&] { return Stall().QueuedCustomers() == 3; }));
    // The third customer is served from the back of the queue. That still makes the queue
    // rearrange, and the second customer, now waiting, is sent to the point it has been holding.
    IACustomer& third = *Stall().m_CustomersInQueue[2];
    for (int i = 0; i < third.m_WoodRequired; ++i)
        third.TakeWoodFromHelper(NewLog());
    EXPECT_EQ(second.GetCurrentState(), CustomerStates::MOVE_TO_WAITING_QUEUE);
    ASSERT_TRUE(RunUntil([&] { return second.GetCurrentState() == CustomerStates::WAITING; }));
    EXPECT_NEAR(second.GetTransform().GetPosition().z, point0.GetPosition().z, 0.6f);
}

// The served event is shared by all customers in the world, so a stall has to tell its own
// customers from those of others before it gives up a place.
TEST_F(CustomerStallTest, AStallIgnoresCustomersServedElsewhere)
{
    Build(kEverySecond, R"({"id": "other", "template": "CustomerStall", "name": "Other Stall",
        "transform": {"position": [-8, 0, 8]},
        "components": [{"type": "CustomerStall", "fields": {"m_CashCounter": "@counter"}}]})");
    // Both customers are brought to their points before anything is served, so this stall's queue
    // stands at 1 and a wrong removal would show in its counter.
    IACustomer& mine = WaitingFront();
    IACustomer& theirs = WaitingFront("Other Stall");
    for (int i = 0; i < theirs.m_WoodRequired; ++i)
        theirs.TakeWoodFromHelper(NewLog());
    EXPECT_FALSE(Stall("Other Stall").HasCustomerAvailable());
    EXPECT_EQ(Stall().GetFirstCustomer(), &mine);
    EXPECT_EQ(Stall().m_QueueArrangementCounter, 1);
}

// The array lists the other stall first, although it comes second in the scene, so the answer
// shows which of the two orders counts.
TEST_F(CustomerStallTest, TheRegistryFindsTheFirstActiveStallWhoseFrontCustomerWaits)
{
    Build(kEverySecond, R"({"id": "other", "template": "CustomerStall", "name": "Other Stall",
        "transform": {"position": [-8, 0, 8]},
        "components": [{"type": "CustomerStall", "fields": {"m_CashCounter": "@counter"}}]},
        {"id": "stalls", "name": "Stalls", "components": [{"type": "CustomerStallManager",
         "fields": {"m_AllStalls": ["@other", "@stall"]}}]})");
    CustomerStallManager& stalls = *CustomerStallManager::Instance;
    // No frame has run since the scene was loaded, so there is no waiting customer yet and the
    // result is null.
    EXPECT_EQ(stalls.GetStallWIthCustomerWaiting(), nullptr);
    WaitingFront();
    WaitingFront("Other Stall");
    EXPECT_EQ(stalls.GetStallWIthCustomerWaiting(), &Stall("Other Stall")) << "in array order";
    // Switched off instead of served, to show that a stall must be active as well as have a
    // waiting customer.
    Stall("Other Stall").GetGameObject().SetActive(false);
    EXPECT_EQ(stalls.GetStallWIthCustomerWaiting(), &Stall());
    IACustomer& front = *Stall().GetFirstCustomer();
    while (front.RequiresMoreWood())
        front.TakeWoodFromHelper(NewLog());
    EXPECT_EQ(stalls.GetStallWIthCustomerWaiting(), nullptr);
}

TEST_F(CustomerStallTest, ACustomerThatIsGoneLeavesTheQueue)
{
    Build(kEverySecond);
    IACustomer& customer = WaitingFront();
    // Destroyed before it has been served, so the stall has to notice that the customer is gone
    // rather than that it was completed.
    tl::Destroy(customer.GetGameObject());
    // Two frames leave room for the removal and for the stall to react to it, whichever of them
    // comes first within a frame.
    World().Step();
    World().Step();
    EXPECT_FALSE(Stall().HasCustomerAvailable());
    EXPECT_EQ(Stall().m_QueueArrangementCounter, 0);
    EXPECT_TRUE(RunUntil([&] { return Stall().HasCustomerAvailable(); }, 2.0)) << "the place is free again";
}

TEST_F(CustomerStallTest, ACustomerBackFromTheExitComesAgainAsANewOneAndGoesWithTheStall)
{
    Build(kEverySecond);
    auto serveFront = [&]
    {
        IACustomer& front = WaitingFront();
        while (front.RequiresMoreWood())
            front.TakeWoodFromHelper(NewLog());
        // A Ref tests false once its object is destroyed, so the test can hold on to the customer
        // after it has left the queue.
        return tl::Ref<IACustomer>(&front);
    };
    const tl::Ref<IACustomer> first = serveFront();
    // The 15 s cover the walk to the counter, the payment and the way to the exit. Being switched
    // off is the sign that the customer is back in the pool.
    ASSERT_TRUE(RunUntil([&] { return !first->GetGameObject().ActiveSelf(); }, 15.0));
    ASSERT_TRUE(first) << "kept for the next visit";
    EXPECT_EQ(first->GetCurrentState(), CustomerStates::IDLE);
    EXPECT_TRUE(first->m_WoodStackList.empty());

    // The second customer came while the first was about; the third is the first again.
    const tl::Ref<IACustomer> second = serveFront();
    EXPECT_NE(second.Get(), first.Get());
    ASSERT_TRUE(RunUntil([&] { return Stall().HasCustomerAvailable(); }));
    IACustomer& again = *Stall().GetFirstCustomer();
    ASSERT_EQ(&again, first.Get());
    EXPECT_EQ(again.GetCurrentState(), CustomerStates::MOVE_TO_WAITING_QUEUE);
    // The object is reused, so whatever its last visit left must be undone: items taken, places
    // used on the pile, the hidden bubble, the carrying pose and the weight of its layer.
    EXPECT_EQ(again.m_WoodTaken, 0);
    EXPECT_EQ(again.m_ArrangementCounter, 0);
    EXPECT_EQ(Label(again), std::to_string(again.m_WoodRequired));
    EXPECT_TRUE(again.m_CashBlobHolder->ActiveSelf());
    EXPECT_FALSE(again.m_Animator->GetBool("Carry"));
    EXPECT_EQ(again.m_Animator->GetLayerWeight(1), 0.0f);
    const tl::Vector3 entry = Stall().m_EntryPoint->GetPosition();
    EXPECT_LT((again.GetTransform().GetPosition() - entry).Magnitude(), 3.0f) << "comes in at the entry";
    ASSERT_TRUE(RunUntil([&] { return Stall().IsCustomerWaiting(); }));
    while (again.RequiresMoreWood())
        again.TakeWoodFromHelper(NewLog());
    EXPECT_EQ(again.GetCurrentState(), CustomerStates::MOVE_TO_COUNTER);
}

// When the stall is destroyed it has one customer in each situation: one served and switched off
// in the pool, and one still in the queue.
TEST_F(CustomerStallTest, CustomersWaitingInThePoolGoWithTheStallAndThoseAboutLeaveAtTheExit)
{
    Build(kEverySecond);
    IACustomer& front = WaitingFront();
    // Held as Refs because one of the two is destroyed along with the stall, and a plain reference
    // to it would dangle.
    const tl::Ref<IACustomer> served = &front;
    while (front.RequiresMoreWood())
        front.TakeWoodFromHelper(NewLog());
    ASSERT_TRUE(RunUntil([&] { return !served->GetGameObject().ActiveSelf(); }, 15.0));
    ASSERT_TRUE(Stall().HasCustomerAvailable());
    const tl::Ref<IACustomer> about = Stall().GetFirstCustomer();
    ASSERT_NE(about.Get(), served.Get());
    tl::Destroy(Stall().GetGameObject());
    World().Step();
    World().Step();
    EXPECT_FALSE(served) << "waiting in the pool";
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->ReturnsToPool()) << "no stall to return to: removed at the exit";
}

// The spawner has room for 1 and is full from the start. Were it to count a stall's served
// customer as its own, it would free a place and spawn a second one.
TEST_F(CustomerStallTest, TheSpawnerCountsOnlyItsOwnCustomers)
{
    Build(kEverySecond,
          R"({"id": "spawner", "name": "Spawner", "components": [{"type": "CustomerSpawner", "fields": {
        "m_CustomerTemplates": ["template:Customer"], "m_EntryPoint": "@spawnPoint", "m_ExitPoint": "@spawnPoint",
        "m_RandomSpawnTime": [0.5, 0.5], "m_MaxQueueCapacity": 1}}]},
        {"id": "spawnPoint", "name": "Spawn Point", "transform": {"position": [-10, 0, 10]}})");
    auto& spawner = *World()->Find("Spawner")->GetComponent<CustomerSpawner>();
    IACustomer& stallCustomer = WaitingFront();
    ASSERT_EQ(spawner.m_CustomersInQueue, 1);
    EXPECT_FALSE(spawner.m_CanSpawn) << "full";
    for (int i = 0; i < stallCustomer.m_WoodRequired; ++i)
        stallCustomer.TakeWoodFromHelper(NewLog());
    EXPECT_EQ(spawner.m_CustomersInQueue, 1);
    EXPECT_FALSE(spawner.m_CanSpawn);
    // Four times the spawner's 0.5 s, so a place freed by mistake would have been filled by now.
    World().RunFor(2.0);
    EXPECT_EQ(spawner.m_CustomersWaitingList.size(), 1u);

    IACustomer& own = *spawner.m_CustomersWaitingList[0];
    EXPECT_EQ(own.GetCurrentState(), CustomerStates::IDLE) << "a spawner's customer stays where it appears";
    // A request for a single log, so that one handover serves this customer.
    own.InitialiseCustomer(RequestType::WOOD, "", 1, 1, IStackableItemType::WOOD_LOG, false, Stall());
    own.TakeWoodFromHelper(NewLog());
    // Read without a step in between: the count, the flag and the list have to change during the
    // handover itself.
    EXPECT_EQ(spawner.m_CustomersInQueue, 0);
    EXPECT_TRUE(spawner.m_CanSpawn);
    EXPECT_TRUE(spawner.m_CustomersWaitingList.empty());
}

} // namespace
} // namespace tg::test
