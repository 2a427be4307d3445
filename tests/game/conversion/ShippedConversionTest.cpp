/*
 * Plays the conversion chains of the shipped levels 3 to 5 from log to coin, one parameterised run
 * for each row of the table. The fixture loads the row's level with its blocks already bought, and
 * the test body then takes the player past convertor, paint pool, stall and counter in that order.
 * What one stage leaves in the player's stack is the input of the next, so the stages cannot be
 * swapped. A failed assertion ends the run, since later stages would only report the missing
 * output again.
 */
#include "game/conversion/ConvertorCustomerStall.h"
#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/PaintPoolMachine.h"
#include "game/customers/CashCounter.h"
#include "game/customers/CustomerQueueStall.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/services/Preferences.h"
#include "tests/game/conversion/ConversionPlay.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using tl::Vector3;

// A level's conversion chain: logs go through the convertor (if any) and the paint pool (if any)
// to the stall's customers, who pay at the counter.
struct ConversionCase
{
    int buildIndex;
    std::vector<std::string> blocks; ///< Bought in an earlier run.
    const char* convertor;
    const char* paint;
    const char* stall;
    const char* counter;
    RequestType request;
    IStackableItemType item;
    int logsPerItem;
    int price; ///< Coins an item, from content/requests.json.
};

// Rows without a convertor rely on a stall that takes the logs itself. With 3 logs an item and a
// price of 24, a customer who wants 2 red swords uses up 6 logs and pays 48 coins.
const ConversionCase kChains[] = {
    {3, {"L3_SecondStall", "L3_WorkshopYard"}, nullptr, nullptr, "Workshop", "Workshop Cash Counter",
     RequestType::STOOL, IStackableItemType::STOOL, 4, 30},
    {4, {"L4_StallRow", "L4_TreeYard"}, "Tree Convertor", nullptr, "Tree Stall", "Tree Cash Counter",
     RequestType::TREE, IStackableItemType::SHAPE_TREE, 2, 12},
    {5, {"L5_AxeYard", "L5_SwordYard"}, "Sword Convertor", "Paint Pool", "Red Sword Stall", "Red Sword Cash Counter",
     RequestType::RED_SWORD, IStackableItemType::SHAPE_SWORD, 3, 24},
    {5, {"L5_AxeYard", "L5_SwordYard"}, nullptr, nullptr, "Sword Yard Workshop", "Red Sword Cash Counter",
     RequestType::STOOL, IStackableItemType::STOOL, 4, 30},
};

// GoogleTest finds this overload by argument-dependent lookup and prints a readable name in
// failure messages instead of the struct's raw bytes. It must stay in the namespace of
// ConversionCase to be found.
void PrintTo(const ConversionCase& chain, std::ostream* out)
{
    *out << "Level" << chain.buildIndex << " " << chain.stall;
}

// The grid machines' zones, in the machine's own frame.
constexpr Vector3 kDropZone{-4.8f, 0, -3.4f};
constexpr Vector3 kPickZone{4.8f, 0, -3.4f};

class ShippedConversionTest : public ConversionPlay, public ::testing::WithParamInterface<ConversionCase>
{
protected:
    // The preferences are written before LoadLevel so that the level starts from them; the block
    // "L4_StallRow" is stored under the key "L4_StallRowMap". The start position is read after one
    // step, when the level has run its first frame.
    void SetUp() override
    {
        Launch({false, ShippedContentFolder()});
        for (const std::string& block : GetParam().blocks)
            Prefs().SetInt(block + "Map", 1);
        Prefs().SetInt("ActiveScene", GetParam().buildIndex);
        LoadLevel(GetParam().buildIndex);
        World().Step();
        m_Start = Player();
    }

    // Puts the player on `at`, as walking there would (the walks are proved by ShippedLevelsTest).
    void Warp(const Vector3& at)
    {
        // The move goes through the agent, and the step that follows gives the world a frame at
        // the new position.
        World()->Find("Player")->GetComponent<tl::NavMeshAgent>()->Warp(at);
        Step();
    }
    Vector3 ZoneOf(const tl::Component& owner, const Vector3& local)
    {
        // Offsets are local to the owner, so they hold wherever the level places or turns it.
        return owner.GetTransform().TransformPoint(local);
    }
    // Unloads what the player carries at the machine's drop zone and collects all it makes.
    template <class Machine>
    void Work(Machine& machine, const std::function<bool()>& collected, double seconds)
    {
        // An ASSERT in here returns from Work alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        Warp(ZoneOf(machine, kDropZone));
        ASSERT_TRUE(StandUntil([&] { return Stack().m_ActiveStackList.empty(); }, 10.0)) << "everything unloaded";
        Warp(ZoneOf(machine, kPickZone));
        ASSERT_TRUE(StandUntil(collected, seconds));
        // `collected` is met as soon as enough items are carried. Waiting until the machine has
        // stopped filling and holds nothing more lets a surplus reach the stack, where the
        // caller's exact count shows it.
        ASSERT_TRUE(StandUntil([&] { return !machine.m_StartFilling && !machine.HasBottleAvailableForPickup(); }, 10.0));
        Warp(m_Start);
    }

    // Where the player stood after the first frame; going back here takes the player out of a
    // machine's or stall's zone.
    Vector3 m_Start;
};

TEST_P(ShippedConversionTest, ItsMachinesTurnLogsIntoWhatItsCustomersBuy)
{
    const ConversionCase& chain = GetParam();
    CustomerQueueStall& stall = Named<CustomerQueueStall>(chain.stall);
    CashCounter& counter = Named<CashCounter>(chain.counter);
    ASSERT_TRUE(StandUntil([&] { return stall.IsCustomerWaiting(); }, 20.0));
    const tl::Ref<IACustomer> customer = stall.GetFirstCustomer();
    ASSERT_EQ(customer->m_CustomerRequestType, chain.request);
    // Taken before any delivery, because the order size sets the number of logs and the expected
    // payment. The wallet is read here too, as the base for the final difference.
    const int wanted = customer->m_WoodRequired;
    const int before = Wallet();

    if (chain.convertor)
    {
        auto& convertor = Named<ConvertorMachine>(chain.convertor);
        CarryLogs(chain.logsPerItem * wanted);
        ASSERT_NO_FATAL_FAILURE(Work(convertor, [&] { return Carried(chain.item) >= wanted; }, 60.0));
        EXPECT_EQ(Carried(chain.item), wanted) << chain.logsPerItem << " logs an item";
        EXPECT_EQ(Carried(chain.item, true), 0) << "painted before the paint pool";
    }
    if (chain.paint)
    {
        auto& paint = Named<PaintPoolMachine>(chain.paint);
        // The time limit grows with the order: 3 items get 30 seconds.
        ASSERT_NO_FATAL_FAILURE(Work(paint, [&] { return Carried(chain.item, true) >= wanted; }, 10.0 * wanted));
    }

    const Vector3 stallZone = ZoneOf(stall, {0, 0, 1.8f});
    // The stall's real type picks the way to deliver: a ConvertorCustomerStall is fed logs, any
    // other stall gets the finished items the player already carries.
    if (auto* workshop = dynamic_cast<ConvertorCustomerStall*>(&stall))
    {
        // The workshop makes its items from the logs themselves, as many trips as the stack needs.
        for (int trip = 0; customer->RequiresMoreWood() && trip < 4; ++trip)
        {
            // Brings logs for what is still owed: with 3 stools wanted, 1 taken and 4 logs each,
            // the next trip carries 8.
            CarryLogs(chain.logsPerItem * (wanted - customer->m_WoodTaken));
            Warp(stallZone);
            // A trip also ends when the logs are gone and the stall has finished converting, since
            // standing longer would add nothing. The result is ignored; the loop condition and the
            // assertion after the branches decide.
            StandUntil([&] { return !customer->RequiresMoreWood() ||
                                    (Carried(IStackableItemType::WOOD_LOG) == 0 && !workshop->IsConverting()); },
                       30.0);
            Warp(m_Start);
        }
    }
    else
    {
        Warp(stallZone);
        StandUntil([&] { return !customer->RequiresMoreWood(); }, 10.0);
        Warp(m_Start);
    }
    ASSERT_FALSE(customer->RequiresMoreWood());
    // Helpers serve the wood stalls meanwhile: only this stall's payment counts here.
    const auto sold = [&]
    {
        // Searches afresh at every call, so a payment recorded while the world steps is found.
        return std::find_if(m_Payments.paid.begin(), m_Payments.paid.end(),
                            [&](const Payments::Paid& paid) { return paid.request == chain.request; });
    };
    ASSERT_TRUE(StandUntil([&] { return sold() != m_Payments.paid.end(); }, 20.0));
    EXPECT_EQ(sold()->items, wanted);
    EXPECT_EQ(sold()->coins, wanted * chain.price);

    // Its coins land on the yard's counter and reach the wallet when the player walks in.
    ASSERT_TRUE(StandUntil([&] { return !counter.m_CoinsOnCounter.empty(); }, 20.0));
    Warp(ZoneOf(counter, {0, 0, 1.75f}));
    ASSERT_TRUE(StandUntil([&] { return counter.m_CoinsOnCounter.empty(); }, 10.0)) << "every coin collected";
    // An empty counter does not yet prove that the wallet holds the full sum, so it gets up to 5
    // seconds. The wait's result is dropped because the next line reports both amounts on a
    // mismatch.
    StandUntil([&] { return Wallet() - before == sold()->coins; }, 5.0);
    EXPECT_EQ(Wallet() - before, sold()->coins);
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedConversionTest, ::testing::ValuesIn(kChains),
                         [](const ::testing::TestParamInfo<ConversionCase>& chain)
                         {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique. The spaces go, and the stall keeps the two
                             // level 5 rows apart: "Level5_RedSwordStall" and
                             // "Level5_SwordYardWorkshop".
                             std::string stall = chain.param.stall;
                             std::erase(stall, ' ');
                             return "Level" + std::to_string(chain.param.buildIndex) + "_" + stall;
                         });

} // namespace
} // namespace tg::test
