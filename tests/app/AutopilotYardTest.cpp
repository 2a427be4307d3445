#include "app/autopilot/Autopilot.h"

#include "engine/world/GameWorld.h"
#include "game/core/LevelScenes.h"
#include "game/customers/IACustomer.h"
#include "game/player/ShapesWood.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>

namespace tl::app
{
namespace
{

/// Items handed to customers, by what they were.
struct Sold
{
    int logs = 0;
    int stars = 0;
    int paintedStars = 0;
    int stools = 0;
};

/// What the autopilot hands to customers while it plays the shipped first level for `seconds` of game
/// time (or until it leaves the level) from a save with `blocks` bought: the farm, the plank block (the star
/// convertor) and the paint block (the paint pool, the red-star stall and the workshop).
Sold SoldInTheConversionYards(uint64_t seed, double seconds, std::initializer_list<const char*> blocks)
{
    test::ScratchFolder data;
    World world;
    GameWorldOptions setup;
    setup.dataFolder = data.Path();
    setup.contentFolder = std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content";
    setup.durableWrites = false;
    setup.seed = seed;
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    EXPECT_EQ(InstallGameWorld(world, setup), "");
    tl::Prefs().SetInt(tg::ACTIVE_SCENE_KEY, 1);
    for (const char* block : blocks)
        tl::Prefs().SetInt(block, 1);

    Sold sold;
    int owner = 0;
    const auto listening = tg::IACustomer::OnWoodSoldEvent.Add(
        &owner,
        [&sold](tg::IStackableItem& item)
        {
            using tg::IStackableItemType;
            const auto* shape = dynamic_cast<const tg::ShapesWood*>(&item);
            switch (item.ItemType())
            {
            case IStackableItemType::WOOD_LOG:
                ++sold.logs;
                break;
            case IStackableItemType::SHAPE_STAR:
                ++(shape != nullptr && shape->HasBeenPaintedRed ? sold.paintedStars : sold.stars);
                break;
            case IStackableItemType::STOOL:
                ++sold.stools;
                break;
            default:
                break;
            }
        });
    autopilot::Autopilot pilot(world, seed);
    const int frames = static_cast<int>(seconds * 60.0);
    bool entered = false;
    for (int frame = 0; frame < frames; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
        // The yards are the first level's: the play ends when its way out is taken.
        const bool inLevel = world.GetActiveScene().Name() == "Level1";
        if (entered && !inLevel)
            break;
        entered = entered || inLevel;
    }
    tg::IACustomer::OnWoodSoldEvent.Remove(listening);
    return sold;
}

// Logs pay more as stars and painted stars than raw, so a good player carries them to the yards: the
// convertor's stars are picked up and sold, painted ones (after the paint pool) at the red-star
// stall, all through the stick alone, while raw logs still go where no yard wants them. With these
// blocks bought the level's way out opens within about five minutes, and whether a red-star order
// is served before it depends on the play: five plays are counted together.
TEST(AutopilotYardTest, LogsGoThroughTheConvertorAndThePaintPoolToTheirCustomers)
{
    Sold sold;
    for (uint64_t seed = 1; seed <= 5; ++seed)
    {
        const Sold play = SoldInTheConversionYards(
            seed, 600.0, {"FarmMap", "ConvertorMachine_PlankMap", "PaintPool_RedMap"});
        EXPECT_GT(play.stars, 0) << "stars from the convertor, seed " << seed;
        EXPECT_GT(play.logs, 0) << "raw logs, seed " << seed;
        sold.paintedStars += play.paintedStars;
    }
    EXPECT_GT(sold.paintedStars, 0) << "stars painted at the paint pool";
}

// A star pays more per log than a stool, so with the convertor on land the workshop gets logs only
// once the stalls want no more stars; until the convertor is bought, the workshop makes stools from
// carried logs.
TEST(AutopilotYardTest, WithoutTheConvertorLogsGoToTheWorkshopsCustomersAsStools)
{
    const Sold sold = SoldInTheConversionYards(3, 600.0, {"FarmMap", "PaintPool_RedMap"});
    EXPECT_GT(sold.stools, 0) << "stools made at the workshop from carried logs";
    EXPECT_GT(sold.logs, 0) << "raw logs";
}

} // namespace
} // namespace tl::app
