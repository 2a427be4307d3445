#include "engine/analytics/FileAnalytics.h"
#include "engine/services/Services.h"
#include "engine/world/GameWorld.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/InputPlayer.h"
#include "platform/input/InputTrack.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tl::app
{
namespace
{

using tg::Upgradable;

constexpr float kPortalRunFrame = 1.0f / 60.0f;

GameWorldOptions PortalRunOptions(const std::filesystem::path& data)
{
    GameWorldOptions setup;
    setup.dataFolder = data;
    setup.contentFolder = std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content";
    setup.durableWrites = false;
    setup.debugKeys = true;
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    return setup;
}

tg::UpgradeManager& PortalRunUpgrades()
{
    return *tg::GameSDK::Instance->UpgradeManager();
}

std::vector<std::string> PortalRunLevelEvents(const std::filesystem::path& data)
{
    std::vector<std::string> names;
    for (const AnalyticsLogEntry& entry : ReadAnalyticsFile(data / DataFiles::Analytics))
        if (entry.event.name.starts_with("Level_"))
            names.push_back(entry.event.name);
    return names;
}

// The player of a fresh game, by the recorded track alone, takes 600 coins with the debug key,
// walks north into the farm's unlock zone and buys the farm, goes on to the portal's purchase zone
// on the farm and stands there until the portal is paid for: the level completes and the next
// scene loads behind the loading screen. Upgrades bought in an earlier session are there first.
TEST(LevelPortalTest, TheFirstLevelEndsThroughItsPortalAndTheNextSceneIsWhereTheGameGoesOn)
{
    test::ScratchFolder data;
    {
        World world;
        ASSERT_EQ(InstallGameWorld(world, PortalRunOptions(data.Path())), "");
        InputTrackResult track = InputTrack::Load(std::filesystem::path(TIMBERLOOP_SOURCE_DIR) /
                                                  "content/tracks/level-portal.json");
        ASSERT_TRUE(track.Ok()) << track.error;
        InputPlayer player(world.GetInput(), std::move(track.track));

        int frame = 0;
        for (; frame < 29 && world.GetActiveScene().Name() != "Level1"; ++frame)
            world.Tick(kPortalRunFrame);
        ASSERT_EQ(world.GetActiveScene().Name(), "Level1") << "loaded before the track's first input";
        ASSERT_TRUE(tg::GameSDK::Instance);
        for (int i = 1; i < 3; ++i)
            PortalRunUpgrades().IncrementUpgradableLevel(Upgradable::MACHINE_POWER);
        PortalRunUpgrades().IncrementUpgradableLevel(Upgradable::STACK_CAPACITY);
        PortalRunUpgrades().IncrementUpgradableLevel(Upgradable::SAW_POWER);
        tg::GameSDK::Instance->DBManager()->CommitDB();

        for (; frame < 16 * 60; ++frame)
            world.Tick(kPortalRunFrame);

        EXPECT_EQ(world.GetActiveScene().Name(), "Level2");
        Preferences& prefs = Prefs();
        EXPECT_EQ(prefs.GetInt("LevelNumber", 0), 2);
        EXPECT_EQ(prefs.GetInt("ActiveScene", 0), 2);
        EXPECT_EQ(prefs.GetInt("Portalled", -1), 0) << "the new scene has made its reset";
        EXPECT_EQ(prefs.GetInt("FarmMap", 0), 1) << "the farm was bought on the way";
        ASSERT_TRUE(tg::GameSDK::Instance);
        EXPECT_EQ(PortalRunUpgrades().GetCurrentLevelForUpgradable(Upgradable::MACHINE_POWER), 1);
        EXPECT_EQ(PortalRunUpgrades().GetCurrentLevelForUpgradable(Upgradable::STACK_CAPACITY), 1);
        EXPECT_EQ(PortalRunUpgrades().GetCurrentLevelForUpgradable(Upgradable::SAW_POWER), 2)
            << "not bound to the level";
        world.Quit();
    }
    EXPECT_EQ(PortalRunLevelEvents(data.Path()), (std::vector<std::string>{"Level_1", "Level_1", "Level_2"}));

    // The next launch goes straight to the scene the portal led to, and resets nothing again.
    World world;
    ASSERT_EQ(InstallGameWorld(world, PortalRunOptions(data.Path())), "");
    for (int frame = 0; frame < 60; ++frame)
        world.Tick(kPortalRunFrame);
    EXPECT_EQ(world.GetActiveScene().Name(), "Level2");
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 0), 2);
    ASSERT_TRUE(tg::GameSDK::Instance);
    EXPECT_EQ(PortalRunUpgrades().GetCurrentLevelForUpgradable(Upgradable::SAW_POWER), 2);
    EXPECT_EQ(PortalRunUpgrades().GetCurrentLevelForUpgradable(Upgradable::MACHINE_POWER), 1);
}

} // namespace
} // namespace tl::app
