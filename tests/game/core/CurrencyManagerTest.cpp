/*
 * Follows a currency balance from the wallet to the places where it shows up: the counter panel,
 * the preferences in memory and the preferences on disk. The fixture launches the game and loads a
 * real level, then reaches the wallet through GameSDK and the counter through the wallet. Tests
 * change balances, step the world where a frame must end, and compare the three places. Others
 * cover the punch of the coin label, the icon flights, for which a recording mover stands in, and
 * the debug keys.
 */
#include "game/core/CurrencyManager.h"

#include "game/core/GameSDK.h"
#include "game/core/ICurrencyMover.h"
#include "game/core/InventoryPanelManager.h"
#include "platform/ui/Text.h"
#include "tests/game/GameTest.h"

#include <limits>

namespace tg::test
{

// Records the flights the wallet asks for.
class RecordingCurrencyMover : public tl::Behaviour, public ICurrencyMover
{
public:
    struct Flight
    {
        bool toCanvas;
        Currencies currency;
        std::string place;
        int count;
        // Lets a test compare a whole list of flights in one expectation.
        bool operator==(const Flight&) const = default;
    };
    void MoveObjectToCanvas(Currencies currency, tl::Transform& startingTarget, int count) override
    {
        // Keeps the name of the object rather than its transform, so a record can be read even
        // after the object is gone.
        flights.push_back({true, currency, startingTarget.GetGameObject().GetName(), count});
    }
    void MoveObjectFromCanvas(Currencies currency, tl::Transform& endTarget, int count) override
    {
        flights.push_back({false, currency, endTarget.GetGameObject().GetName(), count});
    }
    std::vector<Flight> flights;
};

TL_REGISTER(RecordingCurrencyMover)
{
    type.Base<tl::Behaviour>();
}

namespace
{

using namespace tl;

// The keys are spelled out here on purpose: balances already stored on a device are found by them,
// so a changed key must fail a test.
constexpr const char* CoinsKey = "KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_COINS";
constexpr const char* SurfboardKey = "KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_SURFBOARD";

class CurrencyManagerTest : public GameTest
{
protected:
    void LaunchLevel(const LaunchOptions& options = {})
    {
        Launch(options);
        LoadLevel(1);
        ASSERT_TRUE(GameSDK::Instance);
        ASSERT_NE(GameSDK::Instance->CurrencyManager(), nullptr);
    }
    // Looks the wallet up on each call, because a scene load or a restart brings a new one. A
    // reference held across LoadLevel would refer to the wallet of the old scene. Valid only after
    // LaunchLevel.
    CurrencyManager& Wallet() { return *GameSDK::Instance->CurrencyManager(); }
    InventoryPanelManager& Counter() { return *Wallet().m_InventoryManager; }
    const InventoryPanelManager::InventoryPanel& Panel(Currencies currency)
    {
        return *Counter().GetMatchingInventory(currency);
    }
    std::string Shown(Currencies currency) { return Panel(currency).CurrencyCountText->GetText(); }
    bool PanelShown(Currencies currency) { return Panel(currency).LayoutPanel->ActiveSelf(); }
    Transform& CoinLabel() { return Panel(Currencies::COINS).CurrencyCountText->GetTransform(); }
    // The default is a number that no test stores, so a missing key cannot pass for a balance of
    // zero.
    int32_t StoredOnDisk(const char* key) { return OnDisk().preferences->GetInt(key, -12345); }
};

TEST_F(CurrencyManagerTest, FirstLaunchShowsZeroCoinsAndHidesTheOtherCurrency)
{
    LaunchLevel();
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), 0);
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::SURFBOARD), 0);
    EXPECT_EQ(Shown(Currencies::COINS), "0");
    EXPECT_TRUE(PanelShown(Currencies::COINS)); // inactive in the scene, shown by the wallet
    EXPECT_FALSE(PanelShown(Currencies::SURFBOARD));
    EXPECT_FALSE(World().LogContains("", LogLevel::Error));
}

TEST_F(CurrencyManagerTest, EveryChangeReachesTheCounterAtOnceAndTheStoreByTheEndOfTheFrame)
{
    LaunchLevel();
    Wallet().SetCurrencyCount(Currencies::COINS, 10);
    Wallet().IncrementCurrencyCountBy(Currencies::COINS, 5);
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), 15);
    // Before the frame ends the new balance, 10 + 5 = 15, is already in the preferences; the file
    // is read only after the step.
    EXPECT_EQ(Prefs().GetInt(CoinsKey), 15);
    World().Step();
    EXPECT_EQ(StoredOnDisk(CoinsKey), 15);
    EXPECT_EQ(Shown(Currencies::COINS), "15");

    Wallet().SetCurrencyCount(Currencies::COINS, 20);
    // 20 - 30 gives -10: a balance may go below zero, it is stored and shown that way, and the
    // coin panel stays visible.
    Wallet().ReduceCurrencyCountBy(Currencies::COINS, 30);
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), -10);
    World().Step();
    EXPECT_EQ(StoredOnDisk(CoinsKey), -10);
    EXPECT_EQ(Shown(Currencies::COINS), "-10");
    EXPECT_TRUE(PanelShown(Currencies::COINS));
}

TEST_F(CurrencyManagerTest, AChangeBeyondThirtyTwoBitsSaturates)
{
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    // A zero in add or reduce means that the call is left out, so most cases test one direction
    // alone.
    struct Case
    {
        int32_t start;
        int32_t add;    // IncrementCurrencyCountBy
        int32_t reduce; // ReduceCurrencyCountBy
        int32_t expected;
    };
    // The limits hold on both sides and for both signs. For example, reducing -10 by min gives -10
    // + 2147483648 = 2147483638, which is max - 9 and still fits, while the same reduction from 10
    // would give 2147483658 and stops at max.
    const Case cases[] = {
        {max - 5, 100, 0, max}, {max, max, 0, max},   {min + 5, 0, 100, min},
        {min, 0, max, min},     {10, 0, min, max},    // taking away the lowest number adds 2^31
        {-10, 0, min, max - 9}, {max - 5, 5, 0, max}, // exactly to the limit
        {100, -300, 0, -200},                         // a negative increment is a plain reduction
    };
    LaunchLevel();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add) + " - " +
                     std::to_string(c.reduce));
        // Sets the balance afresh, so a case does not depend on the result of the one before it.
        Wallet().SetCurrencyCount(Currencies::COINS, c.start);
        if (c.add != 0)
            Wallet().IncrementCurrencyCountBy(Currencies::COINS, c.add);
        if (c.reduce != 0)
            Wallet().ReduceCurrencyCountBy(Currencies::COINS, c.reduce);
        EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), c.expected);
        EXPECT_EQ(Prefs().GetInt(CoinsKey), c.expected);
    }
}

TEST_F(CurrencyManagerTest, TheCoinLabelPunchesOnceAndTwoChangesWithinAPunchDoNotRestartIt)
{
    LaunchLevel();
    World().RunFor(0.5); // the start-up punch of Init is over
    const Vector3 rest = CoinLabel().GetLocalScale();
    // The label rests at a scale of 2, not 1, so the end of a punch is judged against this value.
    EXPECT_EQ(rest, Vector3(2.0f, 2.0f, 2.0f));
    ASSERT_FALSE(Counter().GetPunchTween().IsPlaying());

    Wallet().IncrementCurrencyCountBy(Currencies::COINS, 5);
    World().RunFor(0.1);
    EXPECT_NE(CoinLabel().GetLocalScale(), rest);
    // Both changes fall into one punch, so the count of completed loops may rise by just one
    // between here and the end of it.
    const int loopsBefore = Counter().GetPunchTween().CompletedLoops();
    Wallet().IncrementCurrencyCountBy(Currencies::COINS, 5); // 0.1 s into the punch
    // Brings the time since the first change to 0.15 s, the length of a punch. Had the second
    // change restarted it, it would run until 0.25 s and the label would still be off its resting
    // scale here.
    World().RunFor(0.05);
    EXPECT_EQ(CoinLabel().GetLocalScale(), rest); // ended 0.15 s after the first change
    EXPECT_FALSE(Counter().GetPunchTween().IsPlaying());
    EXPECT_EQ(Counter().GetPunchTween().CompletedLoops(), loopsBefore + 1);
    // Two more punch lengths pass, which shows that the second change was dropped and not queued.
    World().RunFor(0.3);
    EXPECT_EQ(CoinLabel().GetLocalScale(), rest);

    // The other currency's changes punch the coin label too.
    Wallet().SetCurrencyCount(Currencies::SURFBOARD, 3);
    // Checks in the middle of the punch, at 0.05 s, and then at its end, at 0.15 s.
    World().RunFor(0.05);
    EXPECT_NE(CoinLabel().GetLocalScale(), rest);
    World().RunFor(0.1);
    EXPECT_EQ(CoinLabel().GetLocalScale(), rest);
}

TEST_F(CurrencyManagerTest, TheEndlessPunchGoesWithTheCounter)
{
    LaunchLevel();
    // The tween handle is taken before the counter is destroyed, since the counter cannot be asked
    // for it afterwards.
    Tween punch = Counter().GetPunchTween();
    // Tells whether the label still exists, so that the end of the tween can be put down to the
    // counter and not to a lost target.
    Ref<Transform> label(&CoinLabel());
    ASSERT_TRUE(punch.IsActive());
    Destroy(Counter());
    World().Step();
    EXPECT_TRUE(label); // the punch's target lives on
    EXPECT_FALSE(punch.IsActive());
}

TEST_F(CurrencyManagerTest, TheOtherCurrencysPanelShowsOnlyAboveZero)
{
    LaunchLevel();
    // Runs through a positive, a zero and a negative balance. Zero is the boundary: it hides this
    // panel, while the coin panel stays shown at zero.
    Wallet().SetCurrencyCount(Currencies::SURFBOARD, 3);
    EXPECT_TRUE(PanelShown(Currencies::SURFBOARD));
    EXPECT_EQ(Shown(Currencies::SURFBOARD), "3");
    Wallet().SetCurrencyCount(Currencies::SURFBOARD, 0);
    EXPECT_FALSE(PanelShown(Currencies::SURFBOARD));
    Wallet().SetCurrencyCount(Currencies::SURFBOARD, -2);
    EXPECT_FALSE(PanelShown(Currencies::SURFBOARD));
    Wallet().SetCurrencyCount(Currencies::COINS, 0);
    EXPECT_TRUE(PanelShown(Currencies::COINS));
}

TEST_F(CurrencyManagerTest, ARestartRestoresTheBalancesAndAKilledAppKeepsThem)
{
    LaunchLevel();
    Wallet().SetCurrencyCount(Currencies::COINS, 120);
    Wallet().SetCurrencyCount(Currencies::SURFBOARD, 7);
    Wallet().ReduceCurrencyCountBy(Currencies::COINS, 20);
    // Nothing commits the preferences: they are on disk at the end of the frame that changed them.
    World().Step();
    // 120 - 20 = 100; the reduction in the same frame is part of what reaches the disk.
    EXPECT_EQ(StoredOnDisk(CoinsKey), 100);
    EXPECT_EQ(StoredOnDisk(SurfboardKey), 7);

    Restart();
    LoadLevel(1);
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), 100);
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::SURFBOARD), 7);
    EXPECT_EQ(Shown(Currencies::COINS), "100");
    EXPECT_TRUE(PanelShown(Currencies::SURFBOARD));

    // A new scene's wallet starts where the last one stopped.
    Wallet().IncrementCurrencyCountBy(Currencies::COINS, 1);
    // No step separates the increment from the scene load, so the new wallet must find 101 without
    // a frame having ended in between.
    LoadLevel(2);
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), 101);
}

TEST_F(CurrencyManagerTest, IconFlightsGoToTheSceneCurrencyMover)
{
    LaunchLevel();
    auto& mover = World().Add<RecordingCurrencyMover>("Currency Mover");
    Transform& coin = World().Create("Coin").GetTransform();
    Transform& chest = World().Create("Chest").GetTransform();
    Wallet().m_CurrencyMover = nullptr; // the shipped core has one
    // The scene does contain a mover, but the wallet uses just the one it has been given: the call
    // logs an error and the recorder stays empty.
    Wallet().MoveCoinToCanvas(Currencies::COINS, coin, 1);
    EXPECT_TRUE(World().LogContains("m_CurrencyMover is not set", LogLevel::Error));
    EXPECT_TRUE(mover.flights.empty());

    Wallet().m_CurrencyMover = &mover;
    Wallet().MoveCoinToCanvas(Currencies::COINS, coin, 1);
    Wallet().MoveToCanvas(Currencies::SURFBOARD, chest, 7);
    Wallet().MoveFromCanvas(Currencies::COINS, chest, 3);
    using Flight = RecordingCurrencyMover::Flight;
    // The flights are compared in the order of the calls; the first field is true for flights to
    // the canvas and false for the one from it.
    EXPECT_EQ(mover.flights, (std::vector<Flight>{{true, Currencies::COINS, "Coin", 1},
                                                  {true, Currencies::SURFBOARD, "Chest", 7},
                                                  {false, Currencies::COINS, "Chest", 3}}));
    EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), 0); // a flight credits nothing
}

TEST_F(CurrencyManagerTest, TheDebugKeysAndTheCheatButtonWorkOnlyWhenTurnedOn)
{
    for (bool debugKeys : {false, true})
    {
        SCOPED_TRACE(debugKeys ? "debug keys on" : "debug keys off");
        LaunchLevel({debugKeys});
        // A preference that has nothing to do with the wallet, to show that the X key clears the
        // whole store and not only the balances.
        Prefs().SetInt("Sound", 0);
        // Writes the coin key even though the balance is zero, so that the later HasKey check has
        // something to find or miss.
        Wallet().SetCurrencyCount(Currencies::COINS, 0);
        World().PressKey("C");
        World().Step();
        EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), debugKeys ? 100 : 0);
        // The operation is found by its registered name, so this string must match the
        // registration exactly. With the debug keys on it adds another 100 to the 100 from the C
        // key.
        Wallet().Type().FindOperation("_CHEATBUTTON")->call(Wallet());
        EXPECT_EQ(Wallet().GetCurrencyCount(Currencies::COINS), debugKeys ? 200 : 0);

        World().PressKey("X");
        World().Step();
        EXPECT_EQ(OnDisk().preferences->HasKey("Sound"), !debugKeys);
        EXPECT_EQ(OnDisk().preferences->HasKey(CoinsKey), !debugKeys);
        // With the debug keys off both values are still stored at this point, so they are removed
        // before the next pass launches.
        Prefs().DeleteAll();
    }
}

} // namespace
} // namespace tg::test
