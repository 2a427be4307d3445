#include "game/customers/CashCounter.h"
#include "tests/game/customers/CashScene.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using CashCollectionWalkTest = CashScene;

// A customer has paid 50 at the first level's counter. The player, steered by the joystick alone,
// walks from the start into the counter's zone: the coins reach the wallet one a frame, each with
// its own value, until all 50 are in.
TEST_F(CashCollectionWalkTest, WalkingIntoTheCounterCollectsOneCoinAFrameUntilThePaymentIsIn)
{
    Counter().SpawnCoinsOnCounter(50, Counter().GetCustomerPosition()->GetPosition());
    World().RunFor(0.5);
    std::vector<int> values = CoinValues();
    ASSERT_EQ(values.size(), 19u);

    World().TouchDown({540.0f, 400.0f});
    World().SetJoystick({0.0f, -1.0f});
    std::vector<int> gains;
    int last = Balance();
    for (int frame = 0; frame < 60 * 5 && Balance() < 50; ++frame)
    {
        World().Step();
        if (Balance() != last)
            gains.push_back(Balance() - last);
        else
            EXPECT_TRUE(gains.empty()) << "a frame without a coin at frame " << frame;
        last = Balance();
    }
    EXPECT_TRUE(Counter().m_HasPlayer);
    EXPECT_EQ(gains, values);
    EXPECT_EQ(Balance(), 50);
}

} // namespace
} // namespace tg::test
