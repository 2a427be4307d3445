#include "app/autopilot/Autopilot.h"

#include "engine/world/GameWorld.h"
#include "game/core/LevelScenes.h"
#include "game/customers/IACustomer.h"
#include "game/player/ShapesWood.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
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

/// What the autopilot hands to customers while it plays the shipped first level from a save with
/// its farm, plank block and paint block bought (the star convertor, the paint pool, the red-star
/// stall and the workshop on land), for `seconds` of game time.
Sold SoldInTheConversionYards(uint64_t seed, double seconds)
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
    for (const char* block : {"FarmMap", "ConvertorMachine_PlankMap", "PaintPool_RedMap"})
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
    for (int frame = 0; frame < frames; ++frame)
    {
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
    }
    tg::IACustomer::OnWoodSoldEvent.Remove(listening);
    return sold;
}

// Logs pay more as stars, painted stars and stools than raw, so a good player carries them to the
// yards: the convertor's stars are picked up and sold, painted ones (after the paint pool) at the
// red-star stall, and the workshop makes stools for its customers, all through the stick alone,
// while raw logs still go where no yard wants them.
TEST(AutopilotYardTest, LogsGoThroughTheConvertorThePaintPoolAndTheWorkshopToTheirCustomers)
{
    const Sold sold = SoldInTheConversionYards(3, 600.0);
    EXPECT_GT(sold.stars, 0) << "stars from the convertor";
    EXPECT_GT(sold.paintedStars, 0) << "stars painted at the paint pool";
    EXPECT_GT(sold.stools, 0) << "stools made at the workshop from carried logs";
    EXPECT_GT(sold.logs, 0) << "raw logs";
}

} // namespace
} // namespace tl::app
