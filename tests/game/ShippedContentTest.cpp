#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradeManager.h"
#include "tests/game/GameTest.h"
#include "tests/game/monetisation/AdsTest.h"

namespace tg::test
{
namespace
{

using namespace tl;

class ShippedContentTest : public GameTest
{
};

// The real start-up and level scenes bring the services up without a single error, and the upgrade
// configuration prices every upgradable exactly once.
TEST_F(ShippedContentTest, TheGameStartsIntoItsFirstLevelWithEveryUpgradablePriced)
{
    WriteAdSettings(m_Data.Path()); // as a player's build has them
    Launch({false, ShippedContentFolder()});
    LoadLevel(0);
    World().RunFor(0.5);
    EXPECT_EQ(ActiveSceneName(), "Level1");
    ASSERT_TRUE(GameSDK::Instance);
    UpgradeManager& upgrades = *GameSDK::Instance->UpgradeManager();
    for (int i = 0; i < UpgradableCount; ++i)
    {
        const auto u = static_cast<Upgradable>(i);
        const UpgradeData::Config* config = upgrades.ConfigForUpgradable(u);
        ASSERT_NE(config, nullptr) << UpgradableName(u);
        EXPECT_EQ(config->Upgradable, u);
        EXPECT_GE(upgrades.GetCoinCostOfUpgradeFor(u), 0) << UpgradableName(u);
    }
    EXPECT_EQ(GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS), 0);
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
    EXPECT_FALSE(World().LogContains("", LogLevel::Warning));
}

} // namespace
} // namespace tg::test
