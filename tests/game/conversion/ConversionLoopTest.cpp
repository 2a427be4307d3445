#include "game/conversion/ConvertorCustomerStall.h"
#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/PaintPoolMachine.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/customers/CashCounter.h"
#include "game/customers/CustomerStall.h"
#include "game/customers/IACustomer.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/ShapesWood.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "tests/game/conversion/ConversionPlay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using tl::Vector3;

// Where the thumb rests on the screen while it steers.
constexpr tl::Vector2 kTouch{540.0f, 500.0f};
// Close enough to a point: the character turns at a limited rate and circles a point it passes
// close by, so every route ends on a straight leg of some metres; a zone is 2.4 m across.
constexpr float kArrived = 1.0f;
constexpr float kPassed = 2.0f;
// The row of loose logs the test lays on the way north.
constexpr float kLogRowX = 2.6f;

// The first level with its farm, plank block and paint block bought in an earlier run, played with
// the joystick alone: the player walks over loose logs, unloads them at the star convertor,
// collects the stars, has them painted, sells them at the red-star stall, then makes stools at the
// workshop from more logs, and walks into the cash counter after each sale.
class ConversionLoopTest : public ConversionPlay
{
protected:
    void SetUp() override
    {
        Launch({false, ShippedContentFolder()});
        for (const char* block : {"FarmMap", "ConvertorMachine_PlankMap", "PaintPool_RedMap"})
            Prefs().SetInt(block, 1);
        LoadLevel(1);
        // A row of logs on the way north, as a chopping run would leave them.
        std::string logs = R"({"objects": [)";
        for (int i = 0; i < 30; ++i)
            logs += std::string(i ? ", " : "") + R"({"id": "extraLog)" + std::to_string(i) +
                    R"(", "template": "Log", "transform": {"position": [2.6, 0.2, )" + std::to_string(11 + i * 0.5) +
                    "]}}";
        LoadSceneText(logs + "]}");
        World().Step();
    }

    /// Holds a touch and steers the joystick straight at each point in turn (x and z): the last
    /// point is reached within kArrived, the ones before it, which only shape the route, within
    /// kPassed. False when a point is not reached.
    bool WalkTo(std::initializer_list<Vector3> points)
    {
        World().TouchDown(kTouch);
        size_t index = 0;
        for (const Vector3& target : points)
        {
            const float near = ++index == points.size() ? kArrived : kPassed;
            for (int frames = 0;; ++frames)
            {
                Vector3 to = target - Player();
                to.y = 0.0f;
                const float distance = to.Magnitude();
                if (distance < near)
                    break;
                if (frames > 60 * 30)
                {
                    ADD_FAILURE() << "could not reach (" << target.x << ", " << target.z << ") from ("
                                  << Player().x << ", " << Player().z << ")";
                    World().TouchUp(kTouch);
                    return false;
                }
                World().SetJoystick({to.x / distance, to.z / distance});
                Step();
            }
        }
        World().SetJoystick({0.0f, 0.0f});
        World().TouchUp(kTouch);
        Step();
        return true;
    }
    /// Walks north along the row of logs until the stack is full or `count` logs are carried.
    void FetchLogs(int count)
    {
        // Clear of the portal's upgrade zone, which would take coins while the player crosses it.
        WalkTo({{6, 0, 6}, {kLogRowX, 0, 9.5f}});
        for (float z = 11.0f; z < 26.5f && Carried(IStackableItemType::WOOD_LOG) < count && !Stack().HasReachedMaxLimit;
             z += 1.5f)
            WalkTo({{kLogRowX, 0, z}});
    }
    /// Walks into the counter's zone and stands there until it is bare.
    void CollectCash(CashCounter& counter, const Vector3& approach)
    {
        ASSERT_TRUE(StandUntil([&] { return !counter.m_CoinsOnCounter.empty() && m_Payments.pending.empty(); }, 20.0));
        const Vector3 zone = counter.GetTransform().TransformPoint({0, 0, 1.75f});
        WalkTo({approach, zone});
        ASSERT_TRUE(StandUntil([&] { return counter.m_CoinsOnCounter.empty(); }, 10.0)) << "every coin collected";
        // Each coin reaches the wallet as its icon lands on the counter at the top of the screen.
        StandUntil([&] { return Wallet() == m_Payments.Total(); }, 5.0);
    }
};

TEST_F(ConversionLoopTest, LogsBecomePaintedStarsForARedStarCustomerAndStoolsAtTheWorkshop)
{
    ConvertorMachine& convertor = Named<ConvertorMachine>("Star Convertor");
    PaintPoolMachine& paint = Named<PaintPoolMachine>("Paint Pool");
    CustomerStall& redStall = Named<CustomerStall>("Red Star Stall");
    ConvertorCustomerStall& workshop = Named<ConvertorCustomerStall>("Workshop");
    CashCounter& counter = Named<CashCounter>("Red Star Cash Counter");
    ASSERT_EQ(Wallet(), 0);

    ASSERT_TRUE(StandUntil([&] { return redStall.IsCustomerWaiting(); }, 20.0));
    const tl::Ref<IACustomer> redCustomer = redStall.GetFirstCustomer();
    ASSERT_TRUE(redCustomer->CheckForPaint());
    const int stars = redCustomer->m_WoodRequired;
    const Vector3 convertorDrop = convertor.GetTransform().TransformPoint({-4.8f, 0, -3.4f});
    const Vector3 convertorPick = convertor.GetTransform().TransformPoint({4.8f, 0, -3.4f});

    // Logs to stars, a trip at a time.
    while (Carried(IStackableItemType::SHAPE_STAR) < stars)
    {
        FetchLogs(3 * (stars - Carried(IStackableItemType::SHAPE_STAR)));
        ASSERT_GT(Carried(IStackableItemType::WOOD_LOG), 0) << "the row of logs ran out";
        ASSERT_TRUE(WalkTo({{convertorDrop.x, 0, 30}, convertorDrop}));
        ASSERT_TRUE(StandUntil([&] { return Carried(IStackableItemType::WOOD_LOG) == 0; }, 5.0));
        ASSERT_TRUE(WalkTo({{convertorDrop.x, 0, 31}, {convertorPick.x, 0, 31}, convertorPick}));
        ASSERT_TRUE(StandUntil(
            [&]
            {
                return !convertor.m_StartFilling && convertor.m_WaitingForRefillList.empty() &&
                       !convertor.HasBottleAvailableForPickup();
            },
            60.0));
        WalkTo({{convertorPick.x, 0, 31}});
    }
    EXPECT_EQ(Carried(IStackableItemType::SHAPE_STAR, true), 0);

    // Stars to painted stars.
    const Vector3 paintDrop = paint.GetTransform().TransformPoint({-4.8f, 0, -3.4f});
    const Vector3 paintPick = paint.GetTransform().TransformPoint({4.8f, 0, -3.4f});
    ASSERT_TRUE(WalkTo({{convertorPick.x, 0, 31}, {paintDrop.x, 0, 31}, paintDrop}));
    ASSERT_TRUE(StandUntil([&] { return Carried(IStackableItemType::SHAPE_STAR) == 0; }, 5.0));
    ASSERT_TRUE(WalkTo({{paintDrop.x + 5.0f, 0, 31}, paintPick}));
    ASSERT_TRUE(StandUntil([&] { return Carried(IStackableItemType::SHAPE_STAR, true) >= stars; }, 10.0 * stars));
    ASSERT_TRUE(StandUntil([&] { return !paint.m_StartFilling && !paint.HasBottleAvailableForPickup(); }, 10.0));

    // Painted stars to the red-star customer, and its coins into the wallet.
    const Vector3 redZone = redStall.GetTransform().TransformPoint({0, 0, 1.8f});
    const int painted = Carried(IStackableItemType::SHAPE_STAR, true);
    ASSERT_TRUE(WalkTo({{-12, 0, 36}, {-12, 0, 30}, redZone}));
    ASSERT_TRUE(StandUntil([&] { return !redCustomer->RequiresMoreWood(); }, 5.0));
    EXPECT_EQ(Carried(IStackableItemType::SHAPE_STAR, true), painted - stars) << "one painted star a star asked for";
    CollectCash(counter, {-24, 0, 36});
    ASSERT_EQ(m_Payments.paid.size(), 1u);
    EXPECT_EQ(m_Payments.paid[0].request, RequestType::RED_STAR);
    const int perStar = redStall.m_CustomerRequestHandler->GetMoneyValueForRequest(RequestType::RED_STAR);
    EXPECT_EQ(m_Payments.paid[0].coins, stars * perStar) << "the RED_STAR row's price a star";
    EXPECT_EQ(Wallet(), m_Payments.Total());

    // Logs to stools at the workshop.
    ASSERT_TRUE(StandUntil([&] { return workshop.IsCustomerWaiting(); }, 20.0));
    const tl::Ref<IACustomer> stoolCustomer = workshop.GetFirstCustomer();
    const int stools = stoolCustomer->m_WoodRequired;
    const Vector3 workshopZone = workshop.GetTransform().TransformPoint({0, 0, 1.8f});
    for (int trip = 0; stoolCustomer->RequiresMoreWood() && trip < 6; ++trip)
    {
        FetchLogs(4 * (stools - stoolCustomer->m_WoodTaken));
        ASSERT_GT(Carried(IStackableItemType::WOOD_LOG), 0) << "the row of logs ran out";
        ASSERT_TRUE(WalkTo({{-12, 0, 18}, workshopZone}));
        StandUntil([&] { return !stoolCustomer->RequiresMoreWood() || (Carried(IStackableItemType::WOOD_LOG) == 0 &&
                                                                      !workshop.IsConverting()); },
                   30.0);
        if (stoolCustomer->RequiresMoreWood())
            WalkTo({{-12, 0, 18}});
    }
    ASSERT_FALSE(stoolCustomer->RequiresMoreWood());
    CollectCash(counter, {-17, 0, 24});
    ASSERT_EQ(m_Payments.paid.size(), 2u);
    EXPECT_EQ(m_Payments.paid[1].request, RequestType::STOOL);
    EXPECT_EQ(m_Payments.paid[1].items, stools);
    EXPECT_EQ(m_Payments.paid[1].coins, stools * 30) << "the STOOL row pays 30 a stool";
    EXPECT_EQ(Wallet(), m_Payments.Total());
}

} // namespace
} // namespace tg::test
