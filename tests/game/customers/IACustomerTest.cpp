/*
 * Follows a single customer from its request to the exit: what it pays, which events it raises,
 * where its items go and which pose it takes. The tests wait for the stall's front customer and
 * mostly replace its request with a known one. They then hand over logs directly, which runs no
 * frames, and step the world for the walks, the flights and the payment.
 */
#include "platform/core/World.h"
#include "platform/media/Animator.h"
#include "tests/game/customers/CustomerYard.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

class IACustomerTest : public CustomerYard
{
protected:
    /// The stall's first customer, waiting, asking for `count` logs of `value` coins each.
    IACustomer& Asking(int count, int value)
    {
        // The wait comes first because the request is replaced on a customer that already stands
        // at its point. The new request sets the amount to pay at once: 5 logs of 4 coins give 20.
        IACustomer& customer = WaitingFront();
        customer.InitialiseCustomer(RequestType::WOOD, "LogIcon", count, value, IStackableItemType::WOOD_LOG,
                                    false, Stall());
        return customer;
    }
    void Serve(IACustomer& customer)
    {
        // Asks the customer after each log, so the loop fits whatever amount it wants and ends
        // without a surplus log.
        while (customer.RequiresMoreWood())
            customer.TakeWoodFromHelper(NewLog());
    }
};

TEST_F(IACustomerTest, ThePaymentIsCountTimesValuePlusTheBonusTimesTheMultiplier)
{
    Build(R"("m_MoneyValueMultiplier": 2)");
    IACustomer& customer = Asking(5, 4);
    // (5 × 4 + 10) × 2 = 60. Before the serving m_CashToPay holds just the 20; the bonus and the
    // multiplier are in it by the time the customer turns to the exit.
    customer.m_VIPCashValue = 10;
    EXPECT_EQ(customer.m_CashToPay, 20);
    Serve(customer);
    ASSERT_TRUE(RunUntil([&] { return customer.GetCurrentState() == CustomerStates::RETURN_TO_EXIT; }));
    EXPECT_EQ(customer.m_CashToPay, 60);
    // The coins get another second to arrive on the counter before they are counted.
    World().RunFor(1.0);
    EXPECT_EQ(CoinValueOnCounter(), 60);
}

TEST_F(IACustomerTest, EachItemIsSoldOnceAndTheCustomerServedAfterTheLast)
{
    Build();
    IACustomer& customer = Asking(3, 5);
    CustomerEventLog log;
    Serve(customer);
    // A fourth log for a request of 3 must raise neither event, so the list still ends with one
    // "served".
    customer.TakeWoodFromHelper(NewLog());
    EXPECT_EQ(log.events, (std::vector<std::string>{"sold", "sold", "sold", "served"}));
    EXPECT_EQ(log.served, (std::vector<IACustomer*>{&customer}));
}

// A log handed over before it was ever picked up (still free for pick-up, as one fresh from a yard
// is) becomes the customer's: nobody may pick it off the pile.
TEST_F(IACustomerTest, AnItemOnThePileIsNotFreeForPickUp)
{
    Build();
    // Asks for 2 so that both handovers below fall within the request; a surplus log would stay
    // with its giver and prove nothing.
    IACustomer& customer = Asking(2, 5);
    Wood& fresh = NewLog();
    fresh.CanBePicked = true;
    customer.TakeWoodFromPlayer(fresh, true);
    EXPECT_FALSE(fresh.AvailableForPickup());
    Wood& fromHelper = NewLog();
    fromHelper.CanBePicked = true;
    customer.TakeWoodFromHelper(fromHelper);
    EXPECT_FALSE(fromHelper.AvailableForPickup());
}

TEST_F(IACustomerTest, ItemsOfferedAfterTheRequestIsCompleteStayWithTheGiver)
{
    Build();
    IACustomer& customer = Asking(2, 5);
    Serve(customer);
    Wood& extra = NewLog();
    customer.TakeWoodFromPlayer(extra, true);
    EXPECT_EQ(customer.m_WoodTaken, 2);
    EXPECT_EQ(customer.m_WoodStackList.size(), 2u);
    // The log's parent shows that it was not put on the pile, beyond the counts being unchanged.
    EXPECT_NE(extra.GetTransform().GetParent(), customer.m_Parent.Get());
}

TEST_F(IACustomerTest, ItemsFlyOntoThePileAndATallerPileStaysOnItsLastPoint)
{
    Build();
    IACustomer& customer = Asking(10, 1);
    const size_t points = customer.m_WoodStackArrangements.size();
    // The request must exceed the number of points, or no item would have to share the last one.
    ASSERT_LT(points, 10u);
    std::vector<Wood*> logs;
    for (int i = 0; i < 10; ++i)
    {
        logs.push_back(&NewLog());
        customer.TakeWoodFromHelper(*logs.back());
    }
    // Gives the last logs time to finish their flight before their places are compared.
    World().RunFor(0.5);
    for (size_t i = 0; i < logs.size(); ++i)
    {
        const tl::Transform& log = logs[i]->GetTransform();
        EXPECT_EQ(log.GetParent(), customer.m_Parent.Get());
        // Item i belongs on point i until the points run out. With 4 points, for example, items 0
        // to 3 would have their own and items 4 to 9 would share point 3.
        const tl::Vector3 point =
            customer.m_WoodStackArrangements[std::min(i, points - 1)]->GetLocalPosition();
        EXPECT_NEAR((log.GetLocalPosition() - point).Magnitude(), 0.0f, 1e-3f) << "item " << i;
    }
}

TEST_F(IACustomerTest, TheItemsGoOnlyWhenTheCustomerReachesTheExit)
{
    Build();
    IACustomer& customer = Asking(2, 5);
    // A Ref, so that the check after the exit can tell a customer that is switched off from one
    // that is destroyed.
    tl::Ref<IACustomer> alive = &customer;
    Wood& first = NewLog();
    Wood& second = NewLog();
    customer.TakeWoodFromHelper(first);
    customer.TakeWoodFromHelper(second);
    ASSERT_TRUE(RunUntil([&] { return customer.GetCurrentState() == CustomerStates::RETURN_TO_EXIT; }));
    EXPECT_TRUE(first.GetGameObject().ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return !customer.GetGameObject().ActiveSelf(); }, 15.0));
    EXPECT_TRUE(alive) << "back in its stall's pool, not removed";
    EXPECT_FALSE(first.GetGameObject().ActiveSelf());
    EXPECT_FALSE(second.GetGameObject().ActiveSelf());
    // The logs are detached from the customer as well as hidden, so its next visit does not bring
    // them along.
    EXPECT_EQ(first.GetTransform().GetParent(), nullptr);
    const tl::Vector3 exit = Stall().m_ExitPoint->GetPosition();
    EXPECT_NEAR((first.GetTransform().GetPosition() - exit).Magnitude(), 0.0f, 3.0f) << "left where it was";
}

TEST_F(IACustomerTest, TheCustomerRunsWhileWalkingAndHoldsItsArmsOutOnceItHasItems)
{
    Build();
    ASSERT_TRUE(RunUntil([&] { return Stall().HasCustomerAvailable(); }));
    IACustomer& customer = *Stall().GetFirstCustomer();
    // The running flag follows the state once a frame has run, so a step comes before each reading
    // of it. The carrying flag is set by the handover itself and is read below without a step.
    World().Step();
    EXPECT_TRUE(customer.m_Animator->GetBool("Run"));
    EXPECT_FALSE(customer.m_Animator->GetBool("Carry"));
    ASSERT_TRUE(RunUntil([&] { return customer.GetCurrentState() == CustomerStates::WAITING; }));
    World().Step();
    EXPECT_FALSE(customer.m_Animator->GetBool("Run"));
    customer.TakeWoodFromHelper(NewLog());
    EXPECT_TRUE(customer.m_Animator->GetBool("Carry"));
    EXPECT_EQ(customer.m_Animator->GetLayerWeight(1), 1.0f);
}

} // namespace
} // namespace tg::test
