/*
 * Follows a designer override from its text to the price the game charges. ParseOverride and
 * ParseOverrides split and check the text alone, CheckOverrides then loads the content to find
 * values the configuration cannot hold, and ApplyOverrides changes a parsed document in place. The
 * last test passes the same values through OverridePatch into a real game world and reads the
 * price back. The stages matter: a value can parse well and still be refused at loading.
 */
#include "app/balance/DesignerOverrides.h"

#include "engine/world/GameWorld.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace tl::app
{
namespace
{

const std::filesystem::path kOverridesContent = std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content";

// An override text and the parts it must split into; the asset is "upgrades" in all of these
// cases.
struct GoodOverride
{
    const char* text;
    const char* entry;
    const char* field;
    DataValue value;
};

TEST(DesignerOverridesTest, AKeyNamesTheUpgradableAndTheFieldAndTheValueIsReadAsJson)
{
    // The key ends at the equals sign, so the dot in 1.25 does not count as another key part. A
    // bare word and the same word in JSON quotes give the same value. The spelling sCRAPER_RANGE
    // is deliberate: names match exactly, and the all-capitals form is refused in the next test.
    const GoodOverride cases[] = {
        {"upgrades.PLAYER_SPEED.GrowthRate=1.25", "PLAYER_SPEED", "GrowthRate", DataValue(1.25)},
        {"upgrades.sCRAPER_RANGE.StartingCost=300", "sCRAPER_RANGE", "StartingCost", DataValue(300)},
        {"upgrades.AXE_POWER.GrowthFunction=Linear", "AXE_POWER", "GrowthFunction", DataValue("Linear")},
        {"upgrades.AXE_POWER.GrowthFunction=\"Linear\"", "AXE_POWER", "GrowthFunction", DataValue("Linear")},
        {"upgrades.HELPER_1.HasCost=false", "HELPER_1", "HasCost", DataValue(false)},
        {"upgrades.WOOD_GROWTH.MaxUpgradeLevel=-2", "WOOD_GROWTH", "MaxUpgradeLevel", DataValue(-2)},
    };
    for (const GoodOverride& c : cases)
    {
        const OverrideParse parsed = ParseOverride(c.text);
        // Stops at the first text that fails to parse, because its parts would mean nothing.
        ASSERT_EQ(parsed.error, "") << c.text;
        EXPECT_EQ(parsed.value.asset, "upgrades") << c.text;
        EXPECT_EQ(parsed.value.entry, c.entry) << c.text;
        EXPECT_EQ(parsed.value.field, c.field) << c.text;
        EXPECT_EQ(parsed.value.value, c.value) << c.text;
    }
}

// An override text and a fragment of the error it must cause; used for parsing errors and for
// loading errors.
struct BadOverride
{
    const char* text;
    const char* says;
};

TEST(DesignerOverridesTest, AMalformedOverrideSaysWhatIsWrongWithIt)
{
    // The key needs exactly an asset, an upgradable and a field, so two parts and four parts both
    // fail. Upgradable is refused as a field because it is what identifies a configuration. Lists
    // and null are valid JSON but are not values a field may take.
    const BadOverride cases[] = {
        {"upgrades.PLAYER_SPEED.GrowthRate", "expected KEY=VALUE"},
        {"upgrades.PLAYER_SPEED=1", "three parts"},
        {"upgrades.PLAYER_SPEED.GrowthRate.x=1", "three parts"},
        {"requests.PLAYER_SPEED.GrowthRate=1", "unknown designer asset \"requests\""},
        {"upgrades.PLAYER_SPEEDY.GrowthRate=1", "unknown upgradable \"PLAYER_SPEEDY\""},
        {"upgrades.SCRAPER_RANGE.GrowthRate=1", "unknown upgradable \"SCRAPER_RANGE\""},
        {"upgrades.PLAYER_SPEED.=1", "no field"},
        {"upgrades.PLAYER_SPEED.GrowthRate=", "no value"},
        {"upgrades.PLAYER_SPEED.Upgradable=AXE_POWER", "cannot be set"},
        {"upgrades.PLAYER_SPEED.GrowthRate=[1]", "a number, true/false or a word"},
        {"upgrades.PLAYER_SPEED.GrowthRate=null", "a number, true/false or a word"},
    };
    for (const BadOverride& c : cases)
    {
        const OverrideParse parsed = ParseOverride(c.text);
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << c.text << " -> " << parsed.error;
        // The message repeats the override in full, so that one bad entry can be found among
        // several --set options.
        EXPECT_NE(parsed.error.find(c.text), std::string::npos) << "names the override: " << parsed.error;
    }
}

TEST(DesignerOverridesTest, AKeySetTwiceIsRefused)
{
    // The repeated key is neither adjacent nor given the same value, and still counts as set
    // twice. The AXE_POWER entry sets the same field of another upgradable, which is a different
    // key.
    const std::vector<std::string> texts{"upgrades.PLAYER_SPEED.GrowthRate=1.2",
                                         "upgrades.AXE_POWER.GrowthRate=1.3",
                                         "upgrades.PLAYER_SPEED.GrowthRate=1.4"};
    const OverrideList list = ParseOverrides(texts);
    EXPECT_NE(list.error.find("upgrades.PLAYER_SPEED.GrowthRate is set twice"), std::string::npos)
        << list.error;
}

// Values that parse but that the upgrade configuration cannot hold are found by loading the asset
// as a run would, and named with their override.
TEST(DesignerOverridesTest, AValueTheConfigurationCannotHoldIsAnErrorBeforeTheRun)
{
    // Parsing knows neither field names nor field types, so the misspelt GrowthRatee and the
    // number given for a true/false field get through it and fail only here.
    const BadOverride cases[] = {
        {"upgrades.PLAYER_SPEED.GrowthRate=fast", "expected a number"},
        {"upgrades.PLAYER_SPEED.StartingCost=1.5", "expected a whole number"},
        {"upgrades.PLAYER_SPEED.GrowthFunction=Cubic", "is not a GrowthFunction"},
        {"upgrades.PLAYER_SPEED.GrowthRatee=1.2", "unknown field"},
        {"upgrades.PLAYER_SPEED.HasCost=1", "HasCost"},
    };
    for (const BadOverride& c : cases)
    {
        const OverrideList list = ParseOverrides(std::vector<std::string>{c.text});
        // Shows that parsing accepted the text, so the error checked below can only come from
        // CheckOverrides.
        ASSERT_EQ(list.error, "") << c.text;
        const std::string error = CheckOverrides(kOverridesContent, list.values);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find(std::string("--set ") + c.text), std::string::npos) << error;
    }
    // A good value must give an empty string. Without this case, content that fails to load for
    // some other reason could account for the errors above.
    const OverrideList good = ParseOverrides(std::vector<std::string>{"upgrades.PLAYER_SPEED.GrowthRate=2"});
    EXPECT_EQ(CheckOverrides(kOverridesContent, good.values), "");
}

TEST(DesignerOverridesTest, AnUpgradableWithoutAConfigurationCannotBeChanged)
{
    // Only PLAYER_SPEED has a configuration in this document, although AXE_POWER is a known
    // upgradable and parses.
    DataParseResult doc = ParseData(R"({"type": "UpgradeData", "fields": {"UpgradeConfigs": [
        {"Upgradable": "PLAYER_SPEED", "StartingCost": 60}]}})");
    ASSERT_TRUE(doc.Ok());
    const OverrideList list = ParseOverrides(std::vector<std::string>{"upgrades.PLAYER_SPEED.StartingCost=70",
                                                                      "upgrades.AXE_POWER.StartingCost=80"});
    ASSERT_EQ(list.error, "");
    DataErrors errors;
    // Changes the document in place and appends to `errors`, so the caller has to look at the list
    // to learn that something failed.
    ApplyOverrides(list.values, "upgrades", doc.value, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("AXE_POWER has no configuration"), std::string::npos)
        << errors[0].ToString();
    // The good override took effect although its neighbour failed: 60 became 70. A document that
    // comes back with errors may therefore be partly changed.
    EXPECT_EQ(*doc.value.Find("fields")->Find("UpgradeConfigs")->Elements()[0].Find("StartingCost"),
              DataValue(70));

    DataErrors untouched;
    DataValue other = doc.value;
    // Both overrides name the asset "upgrades", so for "requests" they are skipped before any
    // lookup and even the AXE_POWER entry raises no error.
    ApplyOverrides(list.values, "requests", other, untouched);
    EXPECT_TRUE(untouched.empty()) << "another asset is left alone";
}

/// The whole-coin price of PLAYER_SPEED at level 1 in a game whose content loads with `sets`.
int32_t PlayerSpeedPrice(const std::vector<std::string>& sets)
{
    const OverrideList list = ParseOverrides(sets);
    EXPECT_EQ(list.error, "");
    World world;
    GameWorldOptions setup;
    setup.contentFolder = kOverridesContent;
    // Has to be set before InstallGameWorld, because the patch acts on the content while it loads.
    setup.assetPatch = OverridePatch(list.values);
    EXPECT_EQ(InstallGameWorld(world, setup), "");
    // The level comes up over several frames. The loop ends as soon as the SDK instance exists and
    // gives up after 600 frames of 1/60 s, ten seconds of game time.
    for (int frame = 0; frame < 600 && tg::GameSDK::Instance.Get() == nullptr; ++frame)
        world.Tick(1.0f / 60.0f);
    const tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    if (sdk == nullptr || sdk->UpgradeManager() == nullptr)
    {
        // ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in
        // a function that returns one. The -1 then fails the caller's comparison too.
        ADD_FAILURE() << "no level scene came up";
        return -1;
    }
    return sdk->UpgradeManager()->GetCoinCostOfUpgradeFor(tg::Upgradable::PLAYER_SPEED).value_or(-1);
}

TEST(DesignerOverridesTest, AnOverrideChangesThePriceTheGameCharges)
{
    std::string error;
    // Expected prices are worked out from the shipped configuration and not written as numbers, so
    // a change of balance in the content does not break the test.
    const std::shared_ptr<const tg::UpgradeData> shipped = LoadUpgradeData(kOverridesContent, {}, error);
    ASSERT_NE(shipped, nullptr) << error;
    const tg::UpgradeData::Config& config = shipped->UpgradeConfigs.front();
    // The formulas below hold only for this upgradable with exponential growth, so both are made
    // sure of first.
    ASSERT_EQ(config.Upgradable, tg::Upgradable::PLAYER_SPEED);
    ASSERT_EQ(config.GrowthFunction, tg::GrowthFunction::Exponential);

    const int32_t asShipped = PlayerSpeedPrice({});
    // At level 1 the exponential price has already grown once: starting cost times rate, cut down
    // to whole coins. The sum is done in float so that it is cut at the same point as the game's
    // price.
    EXPECT_EQ(asShipped, static_cast<int32_t>(static_cast<float>(config.StartingCost) * config.GrowthRate));
    EXPECT_EQ(PlayerSpeedPrice({"upgrades.PLAYER_SPEED.StartingCost=1000"}),
              static_cast<int32_t>(1000.0f * config.GrowthRate));
    // Linear growth has added nothing yet at level 1, so the LinearRate of 5 must not show: a
    // starting cost of 55 would give 55 and not 60.
    EXPECT_EQ(PlayerSpeedPrice(
                  {"upgrades.PLAYER_SPEED.GrowthFunction=Linear", "upgrades.PLAYER_SPEED.LinearRate=5"}),
              config.StartingCost)
        << "a linear price at level 1 is the starting cost";
}

} // namespace
} // namespace tl::app
