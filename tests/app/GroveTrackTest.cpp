#include "engine/world/GameWorld.h"
#include "game/monetisation/AdUnlockZone.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputPlayer.h"
#include "platform/input/InputTrack.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace tl::app
{
namespace
{

// The recorded track walks from the start into the purple ad zone at the south edge, stands there
// while the rewarded ad plays (15 s with the simulation's defaults), then walks on south.
TEST(GroveTrackTest, StandingInTheAdZoneForAWatchedAdOpensTheGroveToWalkInto)
{
    struct Case
    {
        const char* name;
        bool adUnits; ///< The environment gives the ad network its key and unit ids.
    };
    const Case cases[] = {{"no ad network configured", false}, {"the simulated network", true}};
    const std::filesystem::path source = TIMBERLOOP_SOURCE_DIR;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ScratchFolder data;
        // Made at run time: the source tree holds nothing shaped like a key.
        const std::map<std::string, std::string> environment = {
            {"TIMBERLOOP_AD_SDK_KEY", std::string(80, 'k') + "Secret"},
            {"TIMBERLOOP_AD_REWARDED_UNIT_ID", "0123456789abcdef"},
            {"TIMBERLOOP_AD_INTERSTITIAL_UNIT_ID", "fedcba9876543210"},
            {"TIMBERLOOP_AD_BANNER_UNIT_ID", "00112233445566ff"},
        };
        World world;
        GameWorldOptions setup;
        setup.dataFolder = data.Path();
        setup.contentFolder = source / "content";
        setup.durableWrites = false;
        setup.environment = [&](const char* name) -> std::optional<std::string>
        {
            auto it = environment.find(name);
            if (!c.adUnits || it == environment.end())
                return std::nullopt;
            return it->second;
        };
        ASSERT_EQ(InstallGameWorld(world, setup), "");
        InputTrackResult track = InputTrack::Load(source / "content/tracks/grove-ad.json");
        ASSERT_TRUE(track.Ok()) << track.error;
        InputPlayer player(world.GetInput(), std::move(track.track));
        for (int frame = 0; frame < 25 * 60; ++frame)
            world.Tick(1.0f / 60.0f);

        const tg::AdUnlockZone* zone = FindObjectOfType<tg::AdUnlockZone>();
        ASSERT_NE(zone, nullptr);
        ASSERT_TRUE(tg::PlayerController::Instance);
        const float z = tg::PlayerController::Instance->GetTransform().GetPosition().z;
        EXPECT_EQ(zone->IsUnlocked(), c.adUnits);
        if (c.adUnits)
            EXPECT_LT(z, -20.0f) << "the player walked into the grove";
        else
            EXPECT_GT(z, -15.5f) << "the locked grove kept the player out";
    }
}

} // namespace
} // namespace tl::app
