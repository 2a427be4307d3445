#include "app/Commands.h"
#include "app/DescribeWallet.h"
#include "engine/world/GameWorld.h"
#include "game/customers/CashCounter.h"
#include "game/customers/IACustomer.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/World.h"
#include "platform/input/InputPlayer.h"
#include "platform/input/InputTrack.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tl::app
{
namespace
{

std::filesystem::path CoreLoopFolder()
{
    return TIMBERLOOP_SOURCE_DIR;
}

/// Watches the customers that are served and what each pays, without touching them.
struct Payments
{
    Payments()
    {
        m_Served = tg::IACustomer::OnCustomerServedEvent.Add(this, [this](tg::IACustomer& customer)
                                                             { pending.emplace_back(&customer); });
    }
    ~Payments() { tg::IACustomer::OnCustomerServedEvent.Remove(m_Served); }
    Payments(const Payments&) = delete;
    Payments& operator=(const Payments&) = delete;

    /// After each frame: a served customer has paid once it walks to the exit.
    void Watch()
    {
        std::erase_if(pending,
                      [this](const Ref<tg::IACustomer>& customer)
                      {
                          if (!customer)
                              return true;
                          if (customer->GetCurrentState() < tg::CustomerStates::RETURN_TO_EXIT)
                              return false;
                          paid += customer->m_CashToPay;
                          ++customers;
                          return true;
                      });
    }

    std::vector<Ref<tg::IACustomer>> pending;
    int paid = 0;
    int customers = 0;

private:
    tg::IACustomer::OnCustomerServed::Id m_Served;
};

// The whole loop of the first level driven by the recorded track alone: the player walks to the
// chainsaw, rides it and cuts, gets off and picks up the logs, stands at the stall while customers
// take one log every 0.05 s, and walks into the cash counter once they have paid.
TEST(CoreLoopTest, TheWalletHoldsExactlyWhatTheCustomersPaid)
{
    test::ScratchFolder data;
    World world;
    GameWorldOptions setup;
    setup.dataFolder = data.Path();
    setup.contentFolder = CoreLoopFolder() / "content";
    setup.durableWrites = false;
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    ASSERT_EQ(InstallGameWorld(world, setup), "");
    InputTrackResult track = InputTrack::Load(CoreLoopFolder() / "content/tracks/core-loop.json");
    ASSERT_TRUE(track.Ok()) << track.error;
    InputPlayer player(world.GetInput(), std::move(track.track));

    Payments payments;
    int most = 0;
    std::optional<int> start;
    for (int frame = 0; frame < 36 * 60; ++frame)
    {
        world.Tick(1.0f / 60.0f);
        payments.Watch();
        if (!start)
            start = WalletCoins();
        if (const tg::PlayerController* character = tg::PlayerController::Instance.Get())
            most = std::max(most, character->PlayerStackManager()->CurrentStackCounter());
    }

    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(*start, 0);
    EXPECT_GE(most, 5) << "the ride's logs were picked up";
    EXPECT_GE(payments.customers, 2);
    EXPECT_GT(payments.paid, 0);
    EXPECT_EQ(WalletCoins(), payments.paid);
    const tg::CashCounter* counter = FindObjectOfType<tg::CashCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->m_CoinsOnCounter.empty()) << "every coin was collected";
}

TEST(CoreLoopTest, TheRunOfTheTrackPrintsTheCoinsEarned)
{
    test::ScratchFolder data;
    ::setenv("TIMBERLOOP_CONTENT", (CoreLoopFolder() / "content").c_str(), 1);
    RunOptions options;
    options.common.dataDir = data.Path();
    options.inputTrack = CoreLoopFolder() / "content/tracks/core-loop.json";
    options.seconds = 36.0;
    ::testing::internal::CaptureStdout();
    const int code = RunCommand(options);
    const std::string output = ::testing::internal::GetCapturedStdout();
    ::unsetenv("TIMBERLOOP_CONTENT");
    ASSERT_EQ(code, 0) << output;
    // Two customers: the first of a new game asks for 2 logs, the next for 3, at 5 coins a log.
    EXPECT_NE(output.find("timberloop run: 25 coins earned, 25 in the wallet\n"), std::string::npos)
        << output;
}

} // namespace
} // namespace tl::app
