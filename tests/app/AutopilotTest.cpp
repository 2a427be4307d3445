#include "app/autopilot/Autopilot.h"

#include "app/Commands.h"
#include "app/DescribePlayer.h"
#include "app/DescribeWallet.h"
#include "app/autopilot/AutopilotRun.h"
#include "engine/world/GameWorld.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/core/LevelScenes.h"
#include "game/monetisation/RewardOffer.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MachineStopper.h"
#include "game/wood/MountainBase.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <string>

namespace tl::app
{
namespace
{

std::filesystem::path AutopilotSource()
{
    return TIMBERLOOP_SOURCE_DIR;
}

/// A game on the shipped content in `data`, on in-memory writes and no settings from the environment.
GameWorldOptions ShippedGame(const test::ScratchFolder& data, uint64_t seed)
{
    GameWorldOptions setup;
    setup.dataFolder = data.Path();
    setup.contentFolder = AutopilotSource() / "content";
    setup.durableWrites = false;
    setup.seed = seed;
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    return setup;
}

/// The end of an autopilot run on the shipped content: where the player stands, the wallet and
/// the level's counts.
struct RunEnd
{
    std::string player;
    int coins = 0;
    autopilot::LevelRecord level;
    std::map<tg::Upgradable, int> levels; ///< The shop's and the machine panel's upgrades at the end.
    bool levelEnded = false;              ///< The run stopped as the level ended through its way out.
};

/// Plays the shipped first level with the autopilot for `seconds` of game time from a fresh save
/// holding `coins` coins, or until the level ends (the end is then the level's, before the next loads).
RunEnd PlayLevelOne(uint64_t seed, double seconds, int coins = 0)
{
    test::ScratchFolder data;
    World world;
    EXPECT_EQ(InstallGameWorld(world, ShippedGame(data, seed)), "");
    if (coins > 0)
        tl::Prefs().SetInt(
            std::string(tg::CurrencyManager::KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT) + "COINS", coins);
    autopilot::Autopilot pilot(world, seed);
    const int frames = static_cast<int>(seconds * 60.0);
    bool ended = false;
    for (int frame = 0; frame < frames && !ended; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
        ended = tg::GameManager::Instance && tg::GameManager::Instance->IsLevelComplete();
    }
    RunEnd end{DescribePlayer(), WalletCoins().value_or(-1), pilot.GetTally().Current(), {}, ended};
    if (const tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
        sdk != nullptr && sdk->UpgradeManager() != nullptr)
        for (const tg::Upgradable upgradable :
             {tg::Upgradable::PLAYER_SPEED, tg::Upgradable::STACK_CAPACITY, tg::Upgradable::WOOD_GROWTH,
              tg::Upgradable::MACHINE_POWER, tg::Upgradable::MACHINE_RANGE})
            end.levels[upgradable] = sdk->UpgradeManager()->GetCurrentLevelForUpgradable(upgradable);
    return end;
}

// From a fresh save, within eight minutes of game time, the first level is played as a player would:
// wood cut and sold, coins collected and spent on land and on the shop's upgrades. The first upgrade
// comes after three blocks of land, at about six minutes: eight leave room for the run's chances
// (the order in which logs fall into a zone in one step), which six did not in most seeds.
TEST(AutopilotTest, FromAFreshSaveTheFirstLevelEarnsAndBuysUpgradesAndABlock)
{
    const RunEnd end = PlayLevelOne(1, 480.0);
    EXPECT_EQ(end.level.level, 1);
    EXPECT_EQ(end.level.scene, "Level1");
    EXPECT_GE(end.level.customers, 5);
    EXPECT_GE(end.level.coinsEarned, 200);
    EXPECT_GE(end.level.upgrades, 1) << "an upgrade bought through the panel's buttons";
    EXPECT_GE(end.level.blocks, 1) << "a map block bought by standing in its zone";
    EXPECT_GT(end.level.coinsSpent, 0);
    EXPECT_EQ(end.coins, end.level.coinsEarned - end.level.coinsSpent) << "the wallet is what the counts say";
    EXPECT_FALSE(end.level.completed);
    EXPECT_FALSE(end.levelEnded) << "the way out waits until the level's land is bought";
}

// With coins to spare the autopilot buys the land and then every row of both upgrade panels, the
// row on the shop's second tab too (it touches that tab before the row's button), and only then
// takes the way out: the level ends with the upgrades bought.
TEST(AutopilotTest, WithCoinsToSpareItBuysTheLandAndTheRowsOfEveryPanelAndTabThenLeaves)
{
    const RunEnd end = PlayLevelOne(1, 150.0, 20000);
    EXPECT_EQ(end.level.blocks, 4);
    EXPECT_EQ(end.level.lanes, 1);
    for (const auto& [upgradable, level] : end.levels)
        EXPECT_GT(level, 1) << EnumName(upgradable);
    EXPECT_EQ(end.levels.size(), 5u);
    EXPECT_TRUE(end.levelEnded) << "nothing left worth buying: the portal gate's zone is paid";
}

/// The levels a returning player with `coins` coins plays from level scene `scene` on, until the
/// next scene is entered (or `seconds` of game time).
std::vector<autopilot::LevelRecord> PlayOutOfLevel(int scene, uint64_t seed, int coins, double seconds)
{
    test::ScratchFolder data;
    World world;
    EXPECT_EQ(InstallGameWorld(world, ShippedGame(data, seed)), "");
    tl::Prefs().SetInt(tg::ACTIVE_SCENE_KEY, scene);
    tl::Prefs().SetInt(std::string(tg::GameManager::kLevelNumberKey), scene);
    tl::Prefs().SetInt(std::string(tg::CurrencyManager::KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT) + "COINS",
                       coins);
    autopilot::Autopilot pilot(world, seed);
    const int frames = static_cast<int>(seconds * 60.0);
    for (int frame = 0; frame < frames && pilot.GetTally().LevelsCompleted() == 0; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
    }
    return pilot.GetTally().Levels();
}

// Every level is left through its own way out, found and used as a player would: the portal gate
// paid (Levels 1 and 4), the selling portal's arena opened and its gate paid (2), every mountain a
// wood portal watches cleared and the portal entered (3; 5 behind its selling portal's arena), and
// the next scene is played on; Level 5 leads back into Level 1, which ends the cycle.
TEST(AutopilotCycleTest, EveryLevelIsLeftThroughItsWayOutIntoTheNextScene)
{
    for (int scene = 1; scene <= tg::LevelSceneCount; ++scene)
    {
        SCOPED_TRACE("Level" + std::to_string(scene));
        const std::vector<autopilot::LevelRecord> levels = PlayOutOfLevel(scene, 2, 60000, 1800.0);
        const auto played = std::find_if(levels.begin(), levels.end(),
                                         [](const autopilot::LevelRecord& level) { return level.level > 0; });
        ASSERT_NE(played, levels.end());
        EXPECT_EQ(played->scene, "Level" + std::to_string(scene));
        EXPECT_TRUE(played->completed) << "game time " << played->endedAt - played->startedAt << " s";
        ASSERT_NE(played + 1, levels.end()) << "the next scene was entered";
        EXPECT_EQ((played + 1)->scene, "Level" + std::to_string(scene % tg::LevelSceneCount + 1));
    }
}

TEST(AutopilotTest, TheSameSeedPlaysTheSameRun)
{
    const RunEnd first = PlayLevelOne(7, 150.0);
    const RunEnd second = PlayLevelOne(7, 150.0);
    EXPECT_EQ(first.player, second.player);
    EXPECT_EQ(first.coins, second.coins);
    EXPECT_EQ(first.level.coinsEarned, second.level.coinsEarned);
    EXPECT_EQ(first.level.coinsSpent, second.level.coinsSpent);
    EXPECT_EQ(first.level.customers, second.level.customers);
    EXPECT_EQ(first.level.blocks, second.level.blocks);
    EXPECT_GT(first.level.coinsEarned, 0) << "the run played: two idle runs would also agree";
}

class AutopilotCommandTest : public ::testing::Test
{
protected:
    AutopilotCommandTest() { ::setenv("TIMBERLOOP_CONTENT", (AutopilotSource() / "content").c_str(), 1); }
    ~AutopilotCommandTest() override { ::unsetenv("TIMBERLOOP_CONTENT"); }

    int Run(RunOptions options, const std::filesystem::path& dataDir, std::string& output)
    {
        options.common.dataDir = dataDir;
        ::testing::internal::CaptureStdout();
        const int code = RunCommand(options);
        output = ::testing::internal::GetCapturedStdout();
        return code;
    }

    static std::string Line(const std::string& output, const std::string& pattern)
    {
        std::smatch match;
        return std::regex_search(output, match, std::regex(pattern)) ? match.str(1) : std::string("(none)");
    }
};

// The track recorded while the autopilot plays, replayed with --input, ends where the autopilot did.
TEST_F(AutopilotCommandTest, ARecordedAutopilotTrackReplaysToTheSameEnd)
{
    test::ScratchFolder played;
    test::ScratchFolder replayed;
    const std::filesystem::path track = played / "autopilot.json";
    RunOptions options;
    options.autopilot = true;
    options.seconds = 120.0;
    options.common.seed = 3;
    options.recordTrack = track;
    std::string autopilotOutput;
    ASSERT_EQ(Run(options, played.Path() / "data", autopilotOutput), 0) << autopilotOutput;

    RunOptions replay;
    replay.seconds = 120.0;
    replay.common.seed = 3;
    replay.inputTrack = track;
    std::string replayOutput;
    ASSERT_EQ(Run(replay, replayed.Path(), replayOutput), 0) << replayOutput;

    const std::string player = Line(autopilotOutput, "(player at [^\n]*)\n");
    EXPECT_NE(player, "(none)") << autopilotOutput;
    EXPECT_EQ(Line(replayOutput, "(player at [^\n]*)\n"), player);
    const std::string wallet = Line(autopilotOutput, "run: (\\d+) in the wallet");
    EXPECT_NE(wallet, "0") << autopilotOutput;
    EXPECT_EQ(Line(replayOutput, ", (\\d+) in the wallet"), wallet) << replayOutput;
}

// Each limit ends the run where it says, and the table marks the level cut short as not completed.
TEST_F(AutopilotCommandTest, TheRunEndsAtItsLimitAndTheTableMarksTheLevelNotCompleted)
{
    struct Case
    {
        const char* name;
        double seconds;
        int untilLevel;
        const char* gameTime; ///< The game time the summary prints.
        const char* row;      ///< The table's row of the first level.
    };
    const Case cases[] = {
        {"the time limit", 30.0, 0, "30.00 s game time", "\n1 +Level1 +0:(29|30) +no "},
        {"the level reached", 30.0, 1, "0.2[0-9] s game time", "\n1 +Level1 +0:00 +no "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ScratchFolder data;
        RunOptions options;
        options.autopilot = true;
        options.seconds = c.seconds;
        options.untilLevel = c.untilLevel;
        std::string output;
        ASSERT_EQ(Run(options, data.Path(), output), 0) << output;
        EXPECT_NE(output.find("level  scene        time completed"), std::string::npos) << output;
        EXPECT_TRUE(std::regex_search(output, std::regex(c.gameTime))) << output;
        EXPECT_TRUE(std::regex_search(output, std::regex(c.row))) << output;
    }
}

// Each strategy the balance runs name plays; a name it does not know, or a strategy without the
// autopilot, is refused before anything runs.
TEST_F(AutopilotCommandTest, TheKnownStrategiesPlayAndOthersAreRefused)
{
    struct Case
    {
        const char* strategy;
        bool autopilot;
        int code;
    };
    const Case cases[] = {
        {"greedy", true, 0}, {"saver", true, 0}, {"no-ads", true, 0}, {"default", true, 0},
        {"lazy", true, 1},   {"greedy", false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.strategy) + (c.autopilot ? " with the autopilot" : " alone"));
        test::ScratchFolder data;
        RunOptions options;
        options.autopilot = c.autopilot;
        options.strategy = c.strategy;
        options.seconds = 20.0;
        std::string output;
        EXPECT_EQ(Run(options, data.Path(), output), c.code) << output;
        EXPECT_EQ(output.find("level  scene") != std::string::npos, c.code == 0) << output;
    }
}

// From a fresh save the autopilot plays the whole cycle, the five levels and into the first scene
// again, with the ads the simulated network plays and with none; `make seeds` plays twenty seeds.
TEST_F(AutopilotCommandTest, FromAFreshSaveTheWholeCycleIsPlayedThroughInSeveralSeeds)
{
    struct Case
    {
        uint64_t seed;
        bool ads;
        const char* strategy;
    };
    const Case cases[] = {{2, true, ""}, {5, false, "no-ads"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.ads ? " with ads" : " without"));
        test::ScratchFolder data;
        RunOptions options;
        options.autopilot = true;
        options.common.seed = c.seed;
        options.common.simulatedAds = c.ads;
        options.strategy = c.strategy;
        std::string output;
        ASSERT_EQ(Run(options, data.Path(), output), 0) << output;
        for (int level = 1; level <= tg::LevelSceneCount; ++level)
            EXPECT_TRUE(std::regex_search(
                output, std::regex("\n" + std::to_string(level) + " +Level" + std::to_string(level) +
                                   " +[0-9]+:[0-9][0-9] +yes ")))
                << "level " << level << " not completed:\n" << output;
        EXPECT_TRUE(std::regex_search(output, std::regex("\n6 +Level1 "))) << output;
    }
}

TEST_F(AutopilotCommandTest, AnAutopilotAndAnInputTrackTogetherAreRefused)
{
    test::ScratchFolder data;
    RunOptions options;
    options.autopilot = true;
    options.inputTrack = AutopilotSource() / "content/tracks/first-walk.json";
    std::string output;
    EXPECT_EQ(Run(options, data.Path(), output), 1);
}

/// Sets `world` up over a copy of the content whose first level is `scene`.
std::string InstallWithFirstLevel(World& world, const test::ScratchFolder& scratch,
                                  const std::filesystem::path& scene)
{
    const std::filesystem::path content = scratch / "content";
    std::filesystem::copy(AutopilotSource() / "content", content, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(scene, content / "scenes/Level1.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(scratch / "data");
    GameWorldOptions setup;
    setup.dataFolder = scratch / "data";
    setup.contentFolder = content;
    setup.durableWrites = false;
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    return InstallGameWorld(world, setup);
}

// A level with nothing to cut, sell or buy: after three minutes of game time without progress the
// run stops with the stuck code and says what it was trying and where the player was.
TEST(AutopilotStuckTest, ALevelWhereNothingCanBeDoneIsReportedStuck)
{
    test::ScratchFolder scratch;
    World world;
    ASSERT_EQ(InstallWithFirstLevel(world, scratch, AutopilotSource() / "tests/app/scenes/EmptyField.json"),
              "");

    autopilot::RunLimits limits;
    limits.seconds = 600.0;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const int code = autopilot::RunAutopilot(world, limits, out);
    std::rewind(out);
    std::string printed;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
        printed += static_cast<char>(c);
    std::fclose(out);

    EXPECT_EQ(code, autopilot::kStuckExitCode) << printed;
    EXPECT_NE(printed.find("stuck: no progress for 180 s of game time"), std::string::npos) << printed;
    EXPECT_NE(printed.find("trying: looking for something to do"), std::string::npos) << printed;
    EXPECT_NE(printed.find("goals: tutorial 0, offer 0, buy land 0, upgrade 0, pay the way out 0, portal 0, "
                           "ad zone 0, collect 0, fetch 0, feed 0, workshop 0, serve 0, pick up 0, ride 0\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("player at (0.0, 0.0, 0.0)"), std::string::npos) << printed;
    EXPECT_LT(world.GetClock().GameTime(), 200.0) << "stopped at the stuck limit, not the time limit";
}

// Each machine type is boarded, driven through its mountain and off again, and what it cut is
// picked up: the wood yards of the machine tests, played by the autopilot alone.
class AutopilotRideTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(AutopilotRideTest, EveryMachineTypeIsRiddenThroughItsWoodAndOff)
{
    test::ScratchFolder scratch;
    World world;
    const std::string yard = GetParam();
    ASSERT_EQ(InstallWithFirstLevel(world, scratch,
                                    AutopilotSource() / "tests/game/wood/fixtures/scenes" / (yard + ".json")),
              "");
    int ridesEnded = 0;
    const auto id =
        tg::ChopMachineController::GotOffMachineEvent.Add(&ridesEnded, [&ridesEnded] { ++ridesEnded; });
    autopilot::Autopilot pilot(world, 1);
    int most = 0;
    for (int frame = 0; frame < 60 * 60 && ridesEnded == 0; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
    }
    for (int frame = 0; frame < 15 * 60; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
        if (const tg::PlayerController* player = tg::PlayerController::Instance.Get())
            most = std::max(most, player->PlayerStackManager()->CurrentStackCounter());
    }
    tg::ChopMachineController::GotOffMachineEvent.Remove(id);

    EXPECT_GE(ridesEnded, 1) << pilot.GetPlanner().Doing();
    const tg::MountainBase* mountain = world.FindObjectOfType<tg::MountainBase>();
    ASSERT_NE(mountain, nullptr);
    EXPECT_GT(mountain->m_WoodChoppedCount, 0) << "the ride cut wood";
    EXPECT_GT(most, 0) << "what was cut was picked up";
}

INSTANTIATE_TEST_SUITE_P(Yards, AutopilotRideTest,
                         ::testing::Values("ChainsawYard", "AxeYard", "ScraperYard", "BucketSawYard"));

} // namespace
} // namespace tl::app

namespace tl::app
{
namespace
{

// The bucket saw's ride ends in its stopper with every arm the upgrades give it, twice over (the
// second ride starts from where the first left the arm), and when the arm's target has run far up
// and past the stopper before the saw is brought back.
struct BucketSawArm
{
    int arm;
    bool targetRunOff;
};

class AutopilotBucketSawArmTest : public ::testing::TestWithParam<BucketSawArm>
{
};

TEST_P(AutopilotBucketSawArmTest, EveryArmIsRiddenIntoTheStopper)
{
    test::ScratchFolder scratch;
    World world;
    ASSERT_EQ(InstallWithFirstLevel(world, scratch,
                                    AutopilotSource() / "tests/game/wood/fixtures/scenes/BucketSawYard.json"),
              "");
    // The level scene opens after the start-up scene, and its machines start with their first arm.
    for (int frame = 0; frame < 30; ++frame)
        world.Tick(1.0f / 60.0f);
    tg::ChopMachineController* machine = world.FindObjectOfType<tg::ChopMachineController>();
    ASSERT_NE(machine, nullptr);
    machine->_UpgradeIKSaw(GetParam().arm);
    bool ranOff = false;
    int ridesEnded = 0;
    const auto id =
        tg::ChopMachineController::GotOffMachineEvent.Add(&ridesEnded, [&ridesEnded] { ++ridesEnded; });
    autopilot::Autopilot pilot(world, 1);
    for (int frame = 0; frame < 240 * 60 && ridesEnded < 2; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
        if (GetParam().targetRunOff && !ranOff && pilot.GetPlanner().Doing().starts_with("bring back"))
        {
            const Vector3 stopper = machine->m_MachineStopper->m_MachineStopperZone->GetTransform().GetPosition();
            machine->m_IKMachineTarget->SetPosition(stopper + Vector3{-3.0f, 30.0f, 0.0f});
            ranOff = true;
        }
    }
    tg::ChopMachineController::GotOffMachineEvent.Remove(id);
    EXPECT_EQ(ranOff, GetParam().targetRunOff);
    EXPECT_EQ(ridesEnded, 2) << pilot.GetPlanner().Doing();
}

INSTANTIATE_TEST_SUITE_P(Arms, AutopilotBucketSawArmTest,
                         ::testing::Values(BucketSawArm{1, false}, BucketSawArm{2, false}, BucketSawArm{1, true},
                                           BucketSawArm{2, true}));

} // namespace
} // namespace tl::app

namespace tl::app
{
namespace
{

// Two offer panels open at once, one over the other, and no ad to watch: both are declined. The
// covered one cannot be touched until the one over it is gone; tapping at it for ever left both open.
TEST(AutopilotOfferTest, TwoPanelsOpenOneOverTheOtherAreBothAnswered)
{
    test::ScratchFolder data;
    World world;
    ASSERT_EQ(InstallGameWorld(world, ShippedGame(data, 1)), "");
    for (int frame = 0; frame < 60 && !tg::GameManager::Instance; ++frame)
        world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);
    std::vector<tg::RewardOffer*> offers = world.FindObjectsOfType<tg::RewardOffer>(true);
    ASSERT_GE(offers.size(), 2u);
    offers.resize(2);
    for (tg::RewardOffer* offer : offers)
    {
        // Shown as their opener shows them once the tutorial has come so far.
        for (Transform* at = &offer->GetTransform(); at != nullptr; at = at->GetParent())
            at->GetGameObject().SetActive(true);
        world.Tick(1.0f / 60.0f);
        offer->m_IsChestAvailable = true;
        offer->BeginZoneInteraction();
        ASSERT_TRUE(offer->m_IsCanvasOpen);
    }

    autopilot::Autopilot pilot(world, 1);
    for (int frame = 0; frame < 60 * 20; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
    }
    for (const tg::RewardOffer* offer : offers)
        EXPECT_FALSE(offer->m_IsCanvasOpen) << offer->GetGameObject().GetName() << " left open";
}

} // namespace
} // namespace tl::app
