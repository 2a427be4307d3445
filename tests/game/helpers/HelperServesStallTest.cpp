#include "game/player/PlayerController.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodPoint.h"
#include "platform/core/World.h"
#include "tests/game/helpers/HelperYard.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

constexpr const char* kMountainYard = R"(
    {"id": "chainsaw", "template": "ChainsawMachine", "transform": {"position": [-8, 0, 4]},
     "components": [{"type": "ChopMachineController", "fields": {"m_Joystick": "@joystick"}}]},
    {"id": "mountain", "template": "Mountain", "transform": {"position": [-8, 0, 4]},
     "components": [{"type": "MountainBase", "fields": {"m_ChopMachineController": "@chainsaw"}}]})";

/// What the stall's customers were served and what they owe, heard from the customer events.
class ServedLedger
{
public:
    explicit ServedLedger(int moneyValue, int multiplier) : m_MoneyValue(moneyValue), m_Multiplier(multiplier)
    {
        m_Served = IACustomer::OnCustomerServedEvent.Add(
            this,
            [this](IACustomer& customer)
            {
                ++served;
                items += customer.m_WoodRequired;
                owed += (customer.m_WoodRequired * m_MoneyValue + customer.m_VIPCashValue) * m_Multiplier;
            });
        m_Sold = IACustomer::OnWoodSoldEvent.Add(this, [this](IStackableItem&) { ++sold; });
    }
    ~ServedLedger()
    {
        IACustomer::OnCustomerServedEvent.Remove(m_Served);
        IACustomer::OnWoodSoldEvent.Remove(m_Sold);
    }
    ServedLedger(const ServedLedger&) = delete;
    ServedLedger& operator=(const ServedLedger&) = delete;

    int served = 0;
    int items = 0;
    int sold = 0;
    int owed = 0;

private:
    int m_MoneyValue;
    int m_Multiplier;
    IACustomer::OnCustomerServed::Id m_Served;
    IACustomer::OnWoodSold::Id m_Sold;
};

class HelperServesStallTest : public HelperYard
{
protected:
    MountainBase& Mountain() { return *World()->Find("Mountain")->GetComponent<MountainBase>(); }

    /// Stands in for a machine working the mountain: cuts a grown point a second while less than
    /// three loose logs lie about, and regrows the mountain once every point is cut.
    void WorkTheMountain()
    {
        m_SinceCut += World().FrameDt();
        if (m_SinceCut < 1.0 || Helper().m_WoodFinder->m_AvailableItems.size() >= 3)
            return;
        m_SinceCut = 0.0;
        for (const tl::Ref<WoodPoint>& point : Mountain().m_AllWoodPoints)
            if (point && point->IsActive())
            {
                point->OnWoodChopped();
                return;
            }
        Mountain().UnlockAndAnimateAllWoods();
    }

    double m_SinceCut = 0.0;
};

// The helper alone, no player input: for ten game minutes it keeps the stall's customers served
// from the mountain's loose wood. No customer waits at the front for long (the stand-in mountain
// gives about a log a second, so an order takes a few seconds an item), every item sold came from
// the helper, and once the player walks into the counter the wallet has grown by exactly what the
// served customers paid.
TEST_F(HelperServesStallTest, AHelperAloneKeepsTheStallServedForTenMinutesAndTheWalletGetsWhatTheyPaid)
{
    BuildWithHelper({}, kMountainYard, "@chainsaw");
    PlayerController::Instance->GetTransform().SetPosition({12.0f, 0.0f, 12.0f});
    ServedLedger ledger(Stall().m_CustomerRequestHandler->GetMoneyValueForRequest(RequestType::WOOD),
                        Stall().GetMoneyMultiplier());
    const int startBalance = Balance();

    // Seconds the front customer has stood waiting; the longest of any.
    tl::Ref<IACustomer> front;
    uint32_t frontVisit = 0;
    double wait = 0.0;
    double longestWait = 0.0;
    const double frame = World().FrameDt();
    const int frames = static_cast<int>(10.0 * 60.0 / frame);
    for (int i = 0; i < frames; ++i)
    {
        WorkTheMountain();
        World().Step();
        if (Stall().IsCustomerWaiting())
        {
            if (!front || front.Get() != Stall().GetFirstCustomer() || front->Visit() != frontVisit)
            {
                front = Stall().GetFirstCustomer();
                frontVisit = front->Visit();
                wait = 0.0;
            }
            wait += frame;
            longestWait = std::max(longestWait, wait);
        }
        ASSERT_FALSE(Stall().m_IsPlayerAvailable) << "the player reached the stall at frame " << i;
    }
    EXPECT_GE(ledger.served, 20);
    const RequestConfig* wood = Stall().m_CustomerRequestHandler->FindConfig(RequestType::WOOD);
    ASSERT_NE(wood, nullptr);
    const int largestOrder = static_cast<int>(wood->WoodCountRequest.y) - 1; // the maximum is exclusive
    EXPECT_LT(longestWait, 4.0 * largestOrder);
    // The ten minutes may end with the front customer's order half handed over.
    const int handedToFront = Stall().HasCustomerAvailable() ? Stall().GetFirstCustomer()->m_WoodTaken : 0;
    EXPECT_EQ(ledger.sold, ledger.items + handedToFront);
    EXPECT_EQ(Stack().CurrentStackCounter(), 0);
    EXPECT_GE(Mountain().m_WoodChoppedCount, ledger.items) << "wood came from elsewhere";
    EXPECT_FALSE(World().LogContains("AIHelper", tl::LogLevel::Warning));

    // The mountain rests: the helper hands out what is left and the customers served finish paying.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return Helper().CarriedCount() == 0 && !Helper().m_WoodFinder->IsWoodAvailable() &&
                   CoinValueOnCounter() == ledger.owed;
        },
        90.0));
    const int owed = ledger.owed;
    ASSERT_GT(owed, 0);
    // Into the counter's zone, in front of its table.
    ASSERT_TRUE(WalkPlayerTo(Counter().GetTransform().TransformPoint({0.0f, 0.0f, 1.75f}), 15.0, 0.3f));
    ASSERT_TRUE(RunUntil([&] { return CoinValueOnCounter() == 0; }, 30.0));
    World().RunFor(1.0);
    EXPECT_EQ(Balance() - startBalance, owed);
}

} // namespace
} // namespace tg::test
