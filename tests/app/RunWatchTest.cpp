// What `timberloop run` watches: the state hashes are the same for the same run and differ for another;
// a restart from a save in the middle of the level gets back every saved quantity exactly; the
// invariant checks hold on the recorded track and catch each kind of fault.
#include "app/Commands.h"
#include "app/DescribeWallet.h"
#include "app/InvariantChecker.h"
#include "engine/stores/FilePreferences.h"
#include "engine/stores/JsonSaveFile.h"
#include "engine/world/GameWorld.h"
#include "game/core/GameSDK.h"
#include "game/player/PlayerStackManager.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputPlayer.h"
#include "platform/input/InputTrack.h"
#include "platform/data/StateHash.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/GameServices.h"
#include "tests/app/TrackWorld.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace tl::app
{
namespace
{

const std::filesystem::path kSource = TIMBERLOOP_SOURCE_DIR;

/// The hash lines of a run: the core-loop track for 36 s, hashed every 4 s; or, with `autopilot`,
/// the autopilot's first 15 game minutes of Level 1 from a fresh save, hashed every minute.
std::vector<std::string> HashLines(uint64_t seed, bool autopilot = false)
{
    // Each call gets its own folder, so a second run with the same seed can't pick up saves left
    // by the first. Equal hashes then come from seed, content and input alone.
    test::ScratchFolder data;
    ::setenv("TIMBERLOOP_CONTENT", (kSource / "content").c_str(), 1);
    RunOptions options;
    options.common.dataDir = data.Path();
    options.common.seed = seed;
    options.autopilot = autopilot;
    if (!autopilot)
        options.inputTrack = kSource / "content/tracks/core-loop.json";
    // These two settings fix how many lines come back: 36 s hashed every 4 s gives 9, and 900 s
    // hashed every 60 s gives 15. The callers assert those counts, so change them together.
    options.seconds = autopilot ? 900.0 : 36.0;
    options.watch.hashEvery = autopilot ? 60.0 : 4.0;
    ::testing::internal::CaptureStdout();
    // The hash lines are taken from standard output, so the capture has to surround this call. A
    // non-zero code prints the captured text with the failure, but the lines are still parsed and
    // returned.
    const int code = RunCommand(options);
    const std::string output = ::testing::internal::GetCapturedStdout();
    ::unsetenv("TIMBERLOOP_CONTENT");
    EXPECT_EQ(code, 0) << output;
    std::vector<std::string> lines;
    std::istringstream in(output);
    // Searching backwards from position 0 can match only at the start of the line, so output that
    // merely mentions a hash further along is left out.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("hash ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(StateHashTest, TheSameSeedContentAndInputGiveTheSameHashesAndAnotherSeedOthers)
{
    const std::vector<std::string> first = HashLines(1);
    ASSERT_EQ(first.size(), 9u) << "one every 4 s of 36";
    // At 60 frames a second the first hash falls at 4 * 60 = frame 240. The 22 characters compared
    // are exactly this prefix and stop before the hash value, so a change of game state doesn't
    // break the line.
    EXPECT_EQ(first.front().substr(0, 22), "hash frame=240 t=4.000");
    EXPECT_EQ(HashLines(1), first);
    const std::vector<std::string> other = HashLines(2);
    ASSERT_EQ(other.size(), first.size());
    // Only the last hashes have to differ, because two seeds may agree until the first random
    // choice shows in the state. The size check above makes sure both runs got equally far.
    EXPECT_NE(other.back(), first.back());
}

// The autopilot decides from the world and a seeded random source alone, so its run hashes the
// same twice; its choices, drawn with another seed, lead elsewhere.
TEST(StateHashTest, TheAutopilotPlaysTheSameLevelTwiceToTheSameHashes)
{
    const std::vector<std::string> first = HashLines(1, true);
    ASSERT_EQ(first.size(), 15u) << "one every minute of 15";
    EXPECT_EQ(HashLines(1, true), first);
    const std::vector<std::string> other = HashLines(2, true);
    ASSERT_EQ(other.size(), first.size());
    EXPECT_NE(other.back(), first.back());
}

// One way to alter a running world. The name becomes the end of the test's name, so it must be
// unique and made of characters GoogleTest accepts there.
struct StateChange
{
    const char* name;
    std::function<void(World&)> make;
};

class StateHashChangeTest : public ::testing::TestWithParam<StateChange>
{
};

// Each kind of state the hash promises to cover moves it; hashing itself moves nothing.
TEST_P(StateHashChangeTest, EachKindOfStateChangesTheHash)
{
    test::ScratchFolder data;
    TrackWorld run(data.Path());
    run.RunFor(26.0); // customers walk, logs lie about, the player carries some
    const uint64_t before = HashWorldState(run.world);
    // Hashing twice before the change shows that hashing doesn't itself alter the result. Without
    // this, the inequality at the end could hold even if the change went unnoticed.
    ASSERT_EQ(HashWorldState(run.world), before);
    // No frame is ticked between the change and the second hash, so the difference can come only
    // from the change. An ASSERT that fails inside it leaves just the lambda, and the comparison
    // below still runs.
    GetParam().make(run.world);
    EXPECT_NE(HashWorldState(run.world), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StateHashChangeTest,
    ::testing::Values(
        StateChange{"AReflectedField", [](World& world) { ++world.FindObjectOfType<tg::PlayerStackManager>()->m_MaxStackCounter; }},
        StateChange{"ATransform",
                    [](World& world)
                    {
                        Transform& moved = world.FindObjectOfType<tg::PlayerStackManager>()->GetGameObject().GetTransform();
                        // The step is added to the current position and kept small, so the hash
                        // has to notice a move of 0.001 and not just a large jump.
                        moved.SetLocalPosition(moved.GetLocalPosition() + Vector3(0.0f, 0.001f, 0.0f));
                    }},
        StateChange{"ABodysVelocity",
                    [](World& world)
                    {
                        Rigidbody* body = nullptr;
                        // Keeps the first body that is not kinematic and already has a physics
                        // body behind it; once one is found, the first condition skips the rest.
                        for (Rigidbody* candidate : world.FindObjectsOfType<Rigidbody>())
                            if (!body && !candidate->IsKinematic() && candidate->GetPhysicsBody() != nullptr)
                                body = candidate;
                        ASSERT_NE(body, nullptr);
                        const float before = body->GetVelocity().x;
                        body->SetVelocity(body->GetVelocity() + Vector3(0.5f, 0.0f, 0.0f));
                        // Reads the velocity back to prove that the body took it. Otherwise an
                        // unchanged hash could mean that nothing had changed, not that the hash
                        // misses velocities.
                        ASSERT_NE(body->GetVelocity().x, before);
                    }},
        StateChange{"AnAgentsDestination",
                    [](World& world)
                    {
                        NavMeshAgent* agent = world.FindObjectOfType<NavMeshAgent>();
                        ASSERT_NE(agent, nullptr);
                        agent->SetDestination(agent->GetDestination() + Vector3(1.0f, 0.0f, 0.0f));
                    }},
        StateChange{"AnObjectsActivation",
                    [](World& world)
                    {
                        GameObject& object = world.FindObjectOfType<tg::PlayerStackManager>()->GetGameObject();
                        // Flips the object's own flag instead of setting a fixed value, so the
                        // state changes whichever way it stood.
                        object.SetActive(!object.ActiveSelf());
                    }}),
    [](const ::testing::TestParamInfo<StateChange>& change) { return std::string(change.param.name); });

// Every key of both stores' files, with its value as text.
std::map<std::string, std::string> StoredQuantities(const std::filesystem::path& data)
{
    // The values come from stores newly opened on the files, not from the running game, so they
    // show what a restart would read. The two prefixes keep a key that occurs in both stores as
    // two entries.
    std::map<std::string, std::string> out;
    FilePreferences prefs(data / "preferences.json");
    for (const auto& [key, value] : prefs.Values())
        out["prefs " + key] = std::visit([](const auto& v) { return fmt::format("{}", v); }, value);
    JsonSaveFile save(data / "gameData.json");
    // The keys and values below are asked of the cache, so it has to be filled from the file
    // first.
    save.LoadCache();
    for (const std::string& key : save.GetKeys(SaveLocation::Cache))
        out["save " + key] = save.GetJson(key, SaveLocation::Cache).value_or("?");
    return out;
}

TEST(RestartTest, ARestartFromASaveInTheMiddleOfTheLevelRestoresEverySavedQuantity)
{
    test::ScratchFolder data;
    std::map<std::string, std::string> saved;
    int coins = 0;
    std::map<int, int> levels;
    {
        // The inner block ends the first game before the second opens the same folder. Coins and
        // levels are read inside it, while the game they come from still exists.
        TrackWorld first(data.Path());
        first.RunFor(34.0); // the customers have paid and the coins are collected
        // Losing focus commits the stores, so this must come before the files are read; they then
        // hold the state at 34 s.
        first.world.SetFocus(false);
        saved = StoredQuantities(data.Path());
        // A wallet that can't be read becomes -1 and fails the check for more than 0 coins below,
        // instead of being compared with the restart.
        coins = WalletCoins().value_or(-1);
        for (int i = 0; i < tg::UpgradableCount; ++i)
            levels[i] = tg::GameSDK::Instance->UpgradeManager()->GetCurrentLevelForUpgradable(
                static_cast<tg::Upgradable>(i));
    }
    ASSERT_GT(coins, 0);
    // Guards the loop at the end, which would pass without comparing anything if no quantities had
    // been stored.
    ASSERT_GT(saved.size(), 5u);

    TrackWorld second(data.Path());
    // Without its input player the second game doesn't replay the track, so recorded input can't
    // alter the restored state.
    second.player.reset();
    // Up to the first frame of the level, before its play (a customer's arrival) changes anything.
    for (int frame = 0; frame < 120 && !tg::GameSDK::Instance; ++frame)
        second.world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(tg::GameSDK::Instance);
    EXPECT_EQ(WalletCoins(), coins);
    for (int i = 0; i < tg::UpgradableCount; ++i)
        EXPECT_EQ(tg::GameSDK::Instance->UpgradeManager()->GetCurrentLevelForUpgradable(static_cast<tg::Upgradable>(i)),
                  levels[i])
            << i;
    // Commits again so that the files reflect what the second game loaded. The comparison runs one
    // way: each key saved before must return with the same text, while keys added since are
    // allowed.
    second.world.SetFocus(false);
    const std::map<std::string, std::string> restored = StoredQuantities(data.Path());
    for (const auto& [key, value] : saved)
    {
        auto found = restored.find(key);
        ASSERT_NE(found, restored.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
}

TEST(InvariantCheckerTest, TheRecordedTrackKeepsEveryInvariant)
{
    test::ScratchFolder data;
    TrackWorld run(data.Path());
    InvariantChecker checker(run.world);
    std::vector<std::string> failures;
    run.RunFor(36.0,
               [&]
               {
                   if (run.world.GetClock().FrameCount() % 60 == 0)
                       for (const std::string& failure : checker.Check())
                           failures.push_back(failure);
               });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // 36 s are 2160 frames, and a check every 60th frame makes 36. The checker is built before the
    // first frame, so its totals cover the whole run.
    EXPECT_EQ(checker.Checks(), 36);
    EXPECT_EQ(checker.Earned(), 25);
    EXPECT_EQ(checker.Spent(), 0);
    EXPECT_GT(checker.PeakObjects(), 100u);
}

struct Fault
{
    const char* name;
    std::function<void(World&)> make;
    const char* reported; ///< A part of the failure line.
};

class InvariantFaultTest : public ::testing::TestWithParam<Fault>
{
};

TEST_P(InvariantFaultTest, EachFaultIsReported)
{
    test::ScratchFolder data;
    TrackWorld run(data.Path());
    InvariantLimits limits;
    limits.maxObjects = 5000;
    InvariantChecker checker(run.world, limits);
    // 26 s is frame 1560, after logs are picked up but before the first coins arrive. The coin
    // count is therefore still 0, and writing 999 to the store is reported as 999 more.
    run.RunFor(26.0); // the player carries logs from the ride
    // This check must be clean, and it also gives the checker the earlier state against which a
    // log that vanishes can be noticed.
    ASSERT_TRUE(checker.Check().empty());
    GetParam().make(run.world);
    // Two checks are taken and their failures joined, since a fault told by comparison with the
    // last check may not show in the first one. No frame runs between them, so the game can't
    // change the state meanwhile.
    std::vector<std::string> failures = checker.Check();
    for (const std::string& failure : checker.Check())
        failures.push_back(failure);
    std::string all;
    for (const std::string& failure : failures)
        all += failure + "\n";
    EXPECT_NE(all.find(GetParam().reported), std::string::npos) << all;
}

// Gives the live stack, so the faults below edit the game's own list. The world must already hold
// a PlayerStackManager, as it does once the level is running.
tg::PlayerStackManager& Stack(World& world)
{
    return *world.FindObjectOfType<tg::PlayerStackManager>();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InvariantFaultTest,
    ::testing::Values(
        Fault{"CoinsWrittenBehindTheWallet", [](World&) { Prefs().SetInt("KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_COINS", 999); },
              "coins: the store holds 999 more"},
        Fault{"ACarriedLogAlsoIndexedAsLoose",
              [](World& world)
              {
                  tg::WoodFinder* finder = world.FindObjectOfType<tg::WoodFinder>();
                  ASSERT_NE(finder, nullptr);
                  ASSERT_FALSE(Stack(world).m_ActiveStackList.empty());
                  // The log stays in the player's stack as well, so one object is now listed in
                  // two places.
                  finder->m_AvailableItems.push_back(Stack(world).m_ActiveStackList.front());
              },
              "places at once"},
        Fault{"ALogDroppedFromTheStackList",
              [](World& world)
              {
                  // Removing from an empty vector is undefined behaviour, so the stack has to hold
                  // a log first.
                  ASSERT_FALSE(Stack(world).m_ActiveStackList.empty());
                  Stack(world).m_ActiveStackList.pop_back();
              },
              "has been in no place since the last check"},
        Fault{"APositionTurnedNaN",
              [](World& world)
              {
                  const float nan = std::numeric_limits<float>::quiet_NaN();
                  world.CreateGameObject("Lost").GetTransform().SetPosition({nan, 0.0f, 0.0f});
              },
              "transforms: Lost is at (nan"},
        Fault{"APositionRunAway",
              [](World& world) { world.CreateGameObject("Far").GetTransform().SetPosition({0.0f, -1e6f, 0.0f}); },
              "transforms: Far is at"},
        Fault{"TooManyObjects",
              [](World& world)
              {
                  // The world already holds the level's objects, so 5000 more are sure to pass the
                  // limit of 5000 set in the test.
                  for (int i = 0; i < 5000; ++i)
                      world.CreateGameObject("Extra");
              },
              "more than the limit of 5000"}),
    [](const ::testing::TestParamInfo<Fault>& fault) { return std::string(fault.param.name); });

} // namespace
} // namespace tl::app
