/*
 * Serves customers in a yard added to the first level and counts the interstitials the ad network
 * reports as displayed. Logs are handed over directly, by helper or by player, so each test step
 * decides who delivers the last item. Two frames run after a delivery before the count is read.
 */
#include "game/player/Wood.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "tests/game/customers/CustomerYard.h"
#include "tests/game/monetisation/AdsTest.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

class CustomerInterstitialTest : public AdsTest
{
protected:
    void SetUp() override
    {
        LaunchAds(true); // interstitials from 65 s of game time
        LoadLevel(1);
        LoadSceneText(CustomerYardText());
        m_Counting = Network().ConnectInterstitial(
            {.displayed = [this](const std::string&, const AdInfo&) { ++interstitials; }});
        // One second past the 65 s from which interstitials may show, so a count of 0 later on is
        // not merely due to the time.
        RunUntil(66.0);
    }
    CustomerStall& Stall() { return *World()->Find("Customer Stall")->GetComponent<CustomerStall>(); }
    IACustomer& NextWaiting()
    {
        // Waits up to 1200 frames for a customer to reach the stall.
        for (int i = 0; i < 60 * 20 && !Stall().IsCustomerWaiting(); ++i)
            World().Step();
        EXPECT_TRUE(Stall().IsCustomerWaiting());
        return *Stall().GetFirstCustomer();
    }
    Wood& NewLog()
    {
        Wood& wood =
            *Instantiate(*World()->GetSystem<ContentLibrary>()->GetTemplate("Log")).GetComponent<Wood>();
        wood.DeactivateRB();
        return wood;
    }

    int interstitials = 0;

private:
    AdConnection m_Counting;
};

TEST_F(CustomerInterstitialTest, OnlyACustomerWhoseLastItemCameFromThePlayerAsksForAnInterstitial)
{
    IACustomer& byHelper = NextWaiting();
    while (byHelper.RequiresMoreWood())
        byHelper.TakeWoodFromHelper(NewLog());
    World().RunFrames(2);
    EXPECT_EQ(interstitials, 0);

    IACustomer& byPlayer = NextWaiting();
    ASSERT_EQ(byPlayer.m_WoodTaken, 0) << "the next customer";
    // Stops one item short: for a request of 3 the helper gives 2, and the player's single log
    // completes it. The helper's share must not matter.
    while (byPlayer.m_WoodTaken + 1 < byPlayer.m_WoodRequired)
        byPlayer.TakeWoodFromHelper(NewLog());
    World().RunFrames(2);
    EXPECT_EQ(interstitials, 0);
    byPlayer.TakeWoodFromPlayer(NewLog(), true);
    World().RunFrames(2);
    EXPECT_EQ(interstitials, 1);
}

} // namespace
} // namespace tg::test
