#include "game/customers/CashCounter.h"
#include "tests/game/customers/CashScene.h"

#include <gtest/gtest.h>
#include <random>

namespace tg::test
{
namespace
{

using CashCounterPropertyTest = CashScene;

// Payments of any size land at any moment, and the player steps in and out at any moment, also
// while payments are still being laid out: the wallet gains exactly what was paid, the grid never
// shows more than its points less one, and its index never leaves it.
TEST_F(CashCounterPropertyTest, TheWalletGainsExactlyWhatWasPaidWhateverTheOrderOfPaymentsAndCollections)
{
    const size_t allPoints = Counter().m_Arrangements.size();
    const std::vector<tl::Ref<tl::Transform>> points = Counter().m_Arrangements;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 random(seed);
        const int gridPoints = std::uniform_int_distribution<int>(2, static_cast<int>(allPoints))(random);
        Counter().m_Arrangements.assign(points.begin(), points.begin() + gridPoints);
        const int start = Balance();
        int paid = 0;
        bool inside = false;
        for (int frame = 0; frame < 240; ++frame)
        {
            const int roll = std::uniform_int_distribution<int>(0, 99)(random);
            if (roll < 12)
            {
                const int count = std::uniform_int_distribution<int>(0, 3 * gridPoints)(random);
                Counter().SpawnCoinsOnCounter(count, {0.0f, 0.0f, -10.0f});
                paid += count;
            }
            else if (roll < 18)
            {
                inside ? Leave() : Enter();
                inside = !inside;
            }
            ASSERT_LT(Counter().m_ArrangementCounterIndex, gridPoints)
                << "seed " << seed << ", frame " << frame;
            ASSERT_LE(Counter().m_CoinsOnCounter.size(), static_cast<size_t>(gridPoints - 1))
                << "seed " << seed << ", frame " << frame;
            Step();
        }
        if (!inside)
            Enter();
        RunUntilSettled(30.0);
        Leave();
        ASSERT_EQ(Balance() - start, paid) << "seed " << seed << " on " << gridPoints << " points";
    }
}

} // namespace
} // namespace tg::test
