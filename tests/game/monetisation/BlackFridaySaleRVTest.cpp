/*
 * Checks the offer that lets customer stalls queue more people for a while in return for a watched
 * ad. The tests load the first level, bring the offer up through the OfferScene helpers and follow
 * the stall's queue limit from kNormalQueue to kSaleQueue and back. One test starts and stops the
 * sale directly to see how it treats a mixed list of stalls, and another follows an offer that
 * nobody takes.
 */
#include "game/monetisation/BlackFridaySaleRV.h"

#include "game/customers/CustomerStall.h"
#include "game/customers/ICustomerStall.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "tests/game/monetisation/OfferScene.h"

namespace tg::test
{

/// A stall of another kind than CustomerStall, for the sale's list.
class OtherStall : public ICustomerStall
{
public:
    // The answers below only satisfy the interface. What the sale test needs is the type, which is
    // an ICustomerStall but not a CustomerStall.
    void BeginZoneInteraction() override {}
    void EndZoneInteraction() override {}
    WoodFinder* GetWoodFinder() const override { return nullptr; }
    int32_t GetMoneyMultiplier() const override { return 1; }
    IACustomer* GetFirstCustomer() const override { return nullptr; }
    bool HasCustomerAvailable() const override { return false; }
    bool IsCustomerWaiting() const override { return false; }
    tl::Transform* GetHelperStopPoint() const override { return nullptr; }
    HelperType GetHelperType() const override { return HelperType::Helper_1; }
};

TL_REGISTER(OtherStall)
{
    type.Base<ICustomerStall>();
}

namespace
{

using namespace tl;

class BlackFridaySaleRVTest : public OfferScene
{
protected:
    void SetUp() override
    {
        LoadFirstLevel();
        sale = &Find<BlackFridaySaleRV>("Sale Offer");
        stall = &Find<CustomerStall>("Wood Stall");
        // The tests watch "Wood Stall" alone, so a second stall in the scene's list would go
        // unchecked; this makes such a change fail here.
        ASSERT_EQ(sale->m_CustomerStalls.size(), 1u);
    }

    BlackFridaySaleRV* sale = nullptr;
    CustomerStall* stall = nullptr;
};

TEST_F(BlackFridaySaleRVTest, AWatchedAdLetsTheStallsQueueThreeForThirtySeconds)
{
    for (const ViewerCase& c : kViewerCases)
    {
        SCOPED_TRACE(c.name);
        Viewers(c.viewer);
        // All cases run in one scene. After an unpaid ad the chest is still out, while after a
        // sale the restart has taken it away and it must be brought back.
        if (!sale->m_IsChestAvailable)
            ShowNow(*sale);
        OpenPanel(*sale);
        RunUntilRewardedReady();
        Tap(WatchButton(*sale));
        // Covers the 5 s ad and the delay before the sale, so the checks below run about 0.1 s
        // into the sale.
        World().RunFor(5.0 + BlackFridaySaleRV::kSaleDelay + 0.1);
        if (!c.rewarded)
        {
            EXPECT_FALSE(sale->IsOnSale());
            EXPECT_EQ(stall->QueueLimit(), CustomerStall::kNormalQueue);
            EXPECT_TRUE(sale->m_IsCanvasOpen);
            continue;
        }
        ASSERT_TRUE(sale->IsOnSale());
        EXPECT_EQ(stall->m_MaxAllowedInQueue, CustomerStall::kSaleQueue);
        EXPECT_TRUE(stall->m_IsBlackFridaySale);
        // The interval drawn before the sale (at most 7 s) runs out first, then one comes every 0.5 s.
        World().RunFor(8.5);
        EXPECT_EQ(stall->QueuedCustomers(), CustomerStall::kSaleQueue);
        // With the 0.1 s and 8.5 s already run, this reaches about 29.1 s of the 30, so the sale
        // is still on. The next second takes it to about 30.1 s and ends it.
        World().RunFor(BlackFridaySaleRV::kSaleSeconds - 9.5);
        EXPECT_TRUE(sale->IsOnSale());
        World().RunFor(1.0);
        EXPECT_FALSE(sale->IsOnSale());
        EXPECT_EQ(stall->m_MaxAllowedInQueue, CustomerStall::kNormalQueue);
        EXPECT_FALSE(stall->m_IsBlackFridaySale);
        World().RunFor(RewardOffer::kRestartPause + 0.1);
        EXPECT_FALSE(sale->m_IsChestAvailable);
    }
    EXPECT_EQ(AnalyticsEvents("rv_clicked_").back(), "rv_clicked_BlackFridaySale");
}

TEST_F(BlackFridaySaleRVTest, TheSaleSkipsAndNamesListEntriesThatAreNotCustomerStalls)
{
    OtherStall& other = World().Add<OtherStall>("Other Stall");
    // The usable stall stands last, so a sale that gave up at the wrong kind of stall or at the
    // empty entry would never reach it.
    sale->m_CustomerStalls = {Ref<ICustomerStall>(&other), Ref<ICustomerStall>(), Ref<ICustomerStall>(stall)};
    // The scene has already started with its own list, so OnStart is called again to make the
    // offer go through this one.
    sale->OnStart();
    EXPECT_TRUE(
        World().LogContains("m_CustomerStalls[0] (Other Stall) is not a CustomerStall", LogLevel::Error));
    EXPECT_TRUE(World().LogContains("m_CustomerStalls[1] (none) is not a CustomerStall", LogLevel::Error));
    sale->StartBlackFridaySale();
    EXPECT_EQ(stall->m_MaxAllowedInQueue, CustomerStall::kSaleQueue) << "the stalls after it still sell";
    sale->StopBlackFridaySale();
    EXPECT_EQ(stall->m_MaxAllowedInQueue, CustomerStall::kNormalQueue);
}

TEST_F(BlackFridaySaleRVTest, AnIgnoredSaleWithdrawsAndAnOverriddenOneShowsTenSecondsIntoItsWait)
{
    ShowNow(*sale);
    // Nobody opens the panel, so the offer withdraws by itself, restarts after the pause and is
    // about 0.2 s into a new wait.
    World().RunFor(RewardOffer::kWithdrawAfter + RewardOffer::kRestartPause + 0.2);
    ASSERT_FALSE(sale->m_IsChestAvailable);
    sale->OverrideTimer();
    // The override does not act at once: 0.9 s after the call the old wait still stands, and 1.1 s
    // after it the new one is in place.
    World().RunFor(0.9);
    EXPECT_NE(sale->m_SelectedTime, BlackFridaySaleRV::kOverriddenWait);
    World().RunFor(0.2);
    EXPECT_EQ(sale->m_SelectedTime, BlackFridaySaleRV::kOverriddenWait);
    // Together with the 1.1 s above this makes 9.8 s since the call, and the chest is still
    // hidden; at 10.1 s it is out.
    World().RunFor(8.7);
    EXPECT_FALSE(sale->m_IsChestAvailable);
    World().RunFor(0.3);
    EXPECT_TRUE(sale->m_IsChestAvailable);
}

} // namespace
} // namespace tg::test
