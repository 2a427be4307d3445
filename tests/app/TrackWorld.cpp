/*
 * Installs the game into a world on the given data folder, loads the recorded track and attaches
 * it to the world's input, then steps the world in fixed frames. Setup problems are reported as
 * test failures and don't stop the constructor.
 */
#include "tests/app/TrackWorld.h"

#include "engine/world/GameWorld.h"
#include "platform/input/InputTrack.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tl::app
{

TrackWorld::TrackWorld(const std::filesystem::path& data, StoreIo* io)
{
    const std::filesystem::path source = TIMBERLOOP_SOURCE_DIR;
    GameWorldOptions setup;
    setup.dataFolder = data;
    setup.contentFolder = source / "content";
    setup.durableWrites = io != nullptr;
    setup.storeIo = io;
    // Reports each variable as unset, so the machine's environment can't change the run.
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    EXPECT_EQ(InstallGameWorld(world, setup), "");
    InputTrackResult track = InputTrack::Load(source / "content/tracks/core-loop.json");
    EXPECT_TRUE(track.Ok()) << track.error;
    player.emplace(world.GetInput(), std::move(track.track));
}

void TrackWorld::RunFor(double seconds, const std::function<void()>& afterFrame)
{
    // Rounds to whole frames, so 0.5 s gives 30 and a product just under a whole number loses
    // none.
    for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 60.0)); ++frame)
    {
        world.Tick(1.0f / 60.0f);
        if (afterFrame)
            afterFrame();
    }
}

} // namespace tl::app
