/*
 * Checks how many items a customer asks for, and the price, icon and item type that go with a
 * request. A draw depends on the saved number of customers spawned: the first 15 follow a fixed
 * ramp, later ones the row of their request type, and each draw raises that number. Tests of the
 * row therefore store a count past the ramp first. The table's own rules are checked separately,
 * both directly and while a scene loads.
 */
#include "game/customers/CustomerRequestHandler.h"

#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "tests/game/TestGameWorld.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace tg::test
{
namespace
{

RequestConfig Row(RequestType type, float minimum, float maximum, int money = 5,
                  IStackableItemType item = IStackableItemType::WOOD_LOG)
{
    RequestConfig row;
    row.RequestType = type;
    // The icon carries the number of the type, so a value taken from the wrong row is noticed.
    row.Icon = "Icon" + std::to_string(static_cast<int>(type));
    row.MoneyValue = money;
    row.WoodCountRequest = {minimum, maximum};
    row.ItemType = item;
    return row;
}

class CustomerRequestHandlerTest : public ::testing::Test
{
protected:
    CustomerRequestHandler& Handler(std::vector<RequestConfig> rows)
    {
        auto table = std::make_shared<RequestTable>();
        table->Configs = std::move(rows);
        tl::GameObject& object = world.Create("Requests");
        // The object stays inactive until the table is set, so that code run on activation finds
        // m_Config filled.
        object.SetActive(false);
        auto& handler = object.AddComponent<CustomerRequestHandler>();
        handler.m_Config = tl::Asset<RequestTable>(table, "requests");
        object.SetActive(true);
        return handler;
    }
    // The default of -1 tells a count that was never saved from a saved 0.
    int Spawned() { return tl::Prefs().GetInt(CustomerRequestHandler::kCustomersSpawnedKey, -1); }

    TestGameWorld world;
};

TEST_F(CustomerRequestHandlerTest, TheFirstCustomersOfANewGameFollowTheRampThenTheRow)
{
    // The row's range lies above everything the ramp gives, so a count shows at once which of the
    // two it came from.
    CustomerRequestHandler& handler = Handler({Row(RequestType::WOOD, 7, 9)});
    std::vector<std::set<int>> expected;
    // Customer 0 asks for 2, customers 1 to 4 for 3 and customers 5 to 14 for 4 or 5. From
    // customer 15 on the row 7..9 decides, which gives 7 or 8 because the maximum is excluded.
    expected.push_back({2});
    for (int i = 0; i < 4; ++i)
        expected.push_back({3});
    for (int i = 0; i < 10; ++i)
        expected.push_back({4, 5});
    for (int i = 0; i < 20; ++i)
        expected.push_back({7, 8});
    std::set<int> rampSeen;
    for (size_t n = 0; n < expected.size(); ++n)
    {
        const int count = handler.GetWoodNumberRequestewd(RequestType::WOOD);
        EXPECT_TRUE(expected[n].count(count)) << "customer " << n << " asked for " << count;
        // Asking for a number is not a plain read: each call counts one more customer in the
        // preferences.
        EXPECT_EQ(Spawned(), static_cast<int>(n) + 1);
        if (n >= 5 && n < 15)
            rampSeen.insert(count);
    }
    EXPECT_EQ(rampSeen, (std::set<int>{4, 5})) << "the ramp draws both 4 and 5";
}

TEST_F(CustomerRequestHandlerTest, RowRangesAreTruncatedAndNeverAskForNothing)
{
    struct Case
    {
        float minimum, maximum;
        std::set<int> counts;
    };
    const Case cases[] = {
        {2.9f, 5.9f, {2, 3, 4}}, // truncated, maximum excluded
        {5.0f, 5.0f, {5}},       // empty range: the minimum
        {7.5f, 3.0f, {7}},       // reversed range: the minimum
        {0.0f, 1.0f, {1}},       // would be 0 items
        {0.5f, 0.9f, {1}},       {-3.0f, 2.0f, {1}},
    };
    for (const Case& c : cases)
    {
        CustomerRequestHandler& handler = Handler({Row(RequestType::WOOD, c.minimum, c.maximum)});
        // The ramp covers customers 0 to 14, so a stored 15 makes the first draw use the row. It
        // is set again for each case because the draws before it have raised it.
        tl::Prefs().SetInt(CustomerRequestHandler::kCustomersSpawnedKey, 15);
        for (int i = 0; i < 40; ++i)
        {
            const int count = handler.GetWoodNumberRequestewd(RequestType::WOOD);
            EXPECT_TRUE(c.counts.count(count)) << c.minimum << ".." << c.maximum << " gave " << count;
        }
    }
}

// A pooled customer makes room for the largest request once: no draw, ramp or row, may ask for more,
// and the largest is one a customer can ask for.
TEST_F(CustomerRequestHandlerTest, TheLargestRequestBoundsEveryDrawFromTheRampOn)
{
    struct Case
    {
        float minimum, maximum;
        int largest;
    };
    // The larger of the ramp's top, 5, and the row's top wins. The row 2.9..5.9 gives at most 4,
    // so the ramp's 5 counts; 7..9 gives 8, and the reversed 7.5..3 gives its minimum, 7.
    const Case cases[] = {
        {7.0f, 9.0f, 8}, {2.9f, 5.9f, 5}, {5.0f, 5.0f, 5}, {7.5f, 3.0f, 7}, {0.0f, 1.0f, 5}, {-3.0f, 2.0f, 5},
    };
    for (const Case& c : cases)
    {
        CustomerRequestHandler& handler = Handler({Row(RequestType::WOOD, c.minimum, c.maximum)});
        // Back to a new game for each case: the 80 draws of the case before left the count at 80,
        // which would skip the ramp.
        tl::Prefs().SetInt(CustomerRequestHandler::kCustomersSpawnedKey, 0);
        EXPECT_EQ(handler.LargestRequest(RequestType::WOOD), c.largest) << c.minimum << ".." << c.maximum;
        int most = 0;
        // 15 draws from the ramp and 65 from the row, so both sources are held to the bound.
        for (int i = 0; i < 80; ++i)
        {
            const int count = handler.GetWoodNumberRequestewd(RequestType::WOOD);
            EXPECT_LE(count, c.largest) << c.minimum << ".." << c.maximum << ", customer " << i;
            most = std::max(most, count);
        }
        // Equality shows that the bound is tight; a value merely large enough would pass the check
        // inside the loop.
        EXPECT_EQ(most, c.largest) << c.minimum << ".." << c.maximum << ": the largest is asked for";
    }
}

TEST_F(CustomerRequestHandlerTest, ANegativeStoredCountReadsAsPastTheRamp)
{
    CustomerRequestHandler& handler = Handler({Row(RequestType::WOOD, 9, 10)});
    tl::Prefs().SetInt(CustomerRequestHandler::kCustomersSpawnedKey, -5);
    // The range 9..10 can only give 9, which the ramp never does, so this proves that the row was
    // used.
    EXPECT_EQ(handler.GetWoodNumberRequestewd(RequestType::WOOD), 9);
    // The count goes up from the stored value, -5 to -4, and is not reset to zero.
    EXPECT_EQ(Spawned(), -4);
}

TEST_F(CustomerRequestHandlerTest, TheRowGivesValueIconAndItem)
{
    CustomerRequestHandler& handler =
        Handler({Row(RequestType::WOOD, 3, 7, 5),
                 Row(RequestType::RED_STAR, 2, 4, 20, IStackableItemType::SHAPE_STAR)});
    EXPECT_EQ(handler.GetMoneyValueForRequest(RequestType::RED_STAR), 20);
    EXPECT_EQ(handler.GetRequestIcon(RequestType::RED_STAR), "Icon4");
    EXPECT_EQ(handler.GetItemTypeRequested(RequestType::RED_STAR), IStackableItemType::SHAPE_STAR);
    EXPECT_EQ(handler.GetMatchingRequestType(RequestType::RED_STAR), RequestType::RED_STAR);
    EXPECT_EQ(handler.GetMoneyValueForRequest(RequestType::WOOD), 5);
    // Lookups that find their row must not log the failure that a missing one does.
    EXPECT_FALSE(world.LogContains("no request row", tl::LogLevel::Error));
}

TEST_F(CustomerRequestHandlerTest, ARequestWithoutARowIsALookupFailure)
{
    CustomerRequestHandler& handler = Handler({Row(RequestType::WOOD, 3, 7)});
    EXPECT_EQ(handler.FindConfig(RequestType::BED), nullptr);
    EXPECT_TRUE(world.LogContains("no request row for BED", tl::LogLevel::Error));
    // Past the ramp, so that the answer comes from the missing row; the ramp itself would give 2
    // to 5. The fallback of 1 keeps the request from being empty.
    tl::Prefs().SetInt(CustomerRequestHandler::kCustomersSpawnedKey, 20);
    EXPECT_EQ(handler.GetWoodNumberRequestewd(RequestType::BED), 1);
}

TEST_F(CustomerRequestHandlerTest, OnlyThePaintedRequestsCheckThePaint)
{
    const std::set<RequestType> painted = {RequestType::RED_STAR, RequestType::RED_TREE,
                                           RequestType::RED_SWORD};
    // Runs through the enum by number, from 0 up to and including PLANK; a type placed after PLANK
    // would not be covered.
    for (int i = 0; i <= static_cast<int>(RequestType::PLANK); ++i)
    {
        const auto type = static_cast<RequestType>(i);
        EXPECT_EQ(CustomerRequestHandler::IsPaintedRequest(type), painted.count(type) == 1) << i;
    }
}

TEST_F(CustomerRequestHandlerTest, ATableCheckNamesARepeatedTypeAndARowAskingForNothing)
{
    RequestTable table;
    table.Configs = {Row(RequestType::WOOD, 3, 7), Row(RequestType::STAR, 2, 5)};
    // An empty string means that the table has no fault.
    EXPECT_EQ(CustomerRequestHandler::CheckTable(table), "");
    table.Configs.push_back(Row(RequestType::WOOD, 1, 2));
    EXPECT_EQ(CustomerRequestHandler::CheckTable(table), "WOOD has more than one row");
    // Replaces the whole table, so the repeated WOOD is gone and only the low minimum is reported.
    // A draw would raise such a row to 1, but the check still rejects it.
    table.Configs = {Row(RequestType::TABLE, 0.5f, 3)};
    EXPECT_NE(CustomerRequestHandler::CheckTable(table).find("TABLE asks for fewer than 1 item"),
              std::string::npos);
}

TEST_F(CustomerRequestHandlerTest, LoadingAHandlerChecksItsTable)
{
    tl::test::ScratchFolder folder;
    // Written as a real file because the scene names the table as asset:requests, which the
    // content library looks up in this folder.
    std::ofstream(folder.Path() / "requests.json") << R"({"type": "RequestTable", "fields": {"Configs": [
        {"RequestType": "WOOD", "MoneyValue": 5, "WoodCountRequest": [3, 7]},
        {"RequestType": "WOOD", "MoneyValue": 9, "WoodCountRequest": [3, 7]}]}})";
    auto& content = world->AddSystem<tl::ContentLibrary>(world.Get(), folder.Path());
    const tl::SceneLoadResult loaded = content.LoadSceneText(R"({"objects": [{"id": "stall", "components": [
        {"type": "CustomerRequestHandler", "fields": {"m_Config": "asset:requests"}}]}]})",
                                                             "scenes/Stall.json");
    // The repeated type is the only error expected, and its text names the component, the field
    // and the type.
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_NE(loaded.errors[0].ToString().find("CustomerRequestHandler.m_Config: WOOD has more than one row"),
              std::string::npos)
        << loaded.errors[0].ToString();
}

TEST_F(CustomerRequestHandlerTest, TheFirstRowOfARepeatedTypeCounts)
{
    // Built by hand, this handler does not pass through scene loading, so it meets the repeated
    // row itself: it logs an error and goes on with the first row, worth 5 and not 9.
    CustomerRequestHandler& handler =
        Handler({Row(RequestType::WOOD, 3, 7, 5), Row(RequestType::WOOD, 3, 7, 9)});
    EXPECT_EQ(handler.GetMoneyValueForRequest(RequestType::WOOD), 5);
    EXPECT_TRUE(world.LogContains("m_Config has two configs for WOOD", tl::LogLevel::Error));
}

} // namespace
} // namespace tg::test
