/*
 * Checks the JSON save store, which keeps keys in two places, the file and a cache in memory, with
 * each read or write naming the one it means. LoadCache brings the file's content into the cache
 * and StoreCache writes the cache to the file. Tests often open a second store on the same path to
 * tell what reached the disk from what only the first object knows. The rest covers typed reads,
 * refused text, deletion and the layout of the document on disk.
 */
#include "engine/stores/JsonSaveFile.h"

#include "platform/core/Log.h"
#include "tests/support/ScratchFolder.h"

#include <bit>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace tl::test
{
namespace
{

// Shorthands for the location argument. File is a place to store here, not a path; the path comes
// from the fixture's Path().
constexpr SaveLocation File = SaveLocation::File;
constexpr SaveLocation Cache = SaveLocation::Cache;

class JsonSaveFileTest : public ::testing::Test
{
protected:
    // Starts each test with an empty log, which the tests that count lines or expect none depend
    // on.
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    std::filesystem::path Path() const { return m_Folder / "gameData.json"; }

    ScratchFolder m_Folder;
};

TEST_F(JsonSaveFileTest, FirstWriteCreatesTheFile)
{
    JsonSaveFile save(Path());
    EXPECT_EQ(save.FileName(), "gameData.json");
    // Opening a store on a path without a file creates nothing; only the first write does.
    EXPECT_FALSE(save.FileExists());
    EXPECT_TRUE(save.GetKeys(File).empty());
    EXPECT_FALSE(save.LoadCache());

    // A write to File reaches the disk at once, with no StoreCache call.
    EXPECT_TRUE(save.SetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", true, File));
    EXPECT_TRUE(save.FileExists());

    JsonSaveFile reopened(Path());
    EXPECT_EQ(reopened.GetKeys(File), std::vector<std::string>{"DUMMY_KEY_FOR_BOOTSTRAPPING_DB"});
    EXPECT_EQ(reopened.GetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", File), true);
    // Starting without a file is a normal first run and must not log anything.
    EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(JsonSaveFileTest, CacheServesReadsAndWritesUntilStored)
{
    JsonSaveFile save(Path());
    save.SetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", true, File);
    // Needs the write above: with no file to read, LoadCache returns false.
    ASSERT_TRUE(save.LoadCache());
    EXPECT_EQ(save.GetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", Cache), true);

    const SaveRecord level = SaveRecord().SetInt("CurrentLevel", 4);
    save.SetRecord("PLAYER_SPEED", level, Cache);
    EXPECT_EQ(save.GetRecord("PLAYER_SPEED", Cache), level);
    // Reads from File do not look into the cache, even on the object that holds the pending value.
    // The fresh store on the next line confirms that the disk has not changed either.
    EXPECT_FALSE(save.KeyExists("PLAYER_SPEED", File));
    EXPECT_FALSE(JsonSaveFile(Path()).KeyExists("PLAYER_SPEED", File));

    ASSERT_TRUE(save.StoreCache());
    EXPECT_EQ(save.GetRecord("PLAYER_SPEED", File), level);
    JsonSaveFile reopened(Path());
    ASSERT_TRUE(reopened.LoadCache());
    EXPECT_EQ(reopened.GetRecord("PLAYER_SPEED", Cache), level);
    EXPECT_EQ(reopened.GetKeys(Cache),
              (std::vector<std::string>{"DUMMY_KEY_FOR_BOOTSTRAPPING_DB", "PLAYER_SPEED"}));
}

TEST_F(JsonSaveFileTest, LoadCacheReplacesTheCacheOrLeavesItWhenThereIsNoFile)
{
    JsonSaveFile save(Path());
    save.SetInt("unsaved", 1, Cache);
    // A load that finds no file must not wipe values that have not been stored yet.
    EXPECT_FALSE(save.LoadCache());
    EXPECT_EQ(save.GetInt("unsaved", Cache), 1);

    save.SetInt("onDisk", 2, File);
    EXPECT_TRUE(save.LoadCache());
    // A successful load replaces the cache instead of merging into it, so a pending value that was
    // not stored is lost.
    EXPECT_FALSE(save.KeyExists("unsaved", Cache));
    EXPECT_EQ(save.GetInt("onDisk", Cache), 2);
}

TEST_F(JsonSaveFileTest, RecordsAreWrittenAndReadWhole)
{
    const SaveRecord onboarding = SaveRecord()
                                      .SetInt("InteractionNumber", 7)
                                      .SetBool("InteractionStatus", false)
                                      .SetFloat("Progress", 0.1f)
                                      .SetFloat("Whole", 2.0f)
                                      .SetString("Label", "caf\xc3\xa9 \"x\"");
    {
        JsonSaveFile save(Path());
        save.SetRecord("ONBOARDING_STATE_KEY", onboarding, Cache);
        save.StoreCache();
    }
    JsonSaveFile reopened(Path());
    const std::optional<SaveRecord> read = reopened.GetRecord("ONBOARDING_STATE_KEY", File);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, onboarding);
    // Compares bits because 0.1f has no exact decimal form, and a careless text conversion could
    // come back as a neighbouring float.
    EXPECT_EQ(std::bit_cast<uint32_t>(read->GetFloat("Progress").value()), std::bit_cast<uint32_t>(0.1f));
    EXPECT_EQ(read->GetFloat("Whole"), 2.0f);
    // The whole number 2.0f must still be a float after the trip through JSON text, not turn into
    // the integer 2.
    EXPECT_FALSE(read->GetInt("Whole").has_value());

    // Replacing a record replaces it whole: no field of the old one survives.
    reopened.SetRecord("ONBOARDING_STATE_KEY", SaveRecord().SetInt("InteractionNumber", 8), File);
    EXPECT_EQ(reopened.GetRecord("ONBOARDING_STATE_KEY", File), SaveRecord().SetInt("InteractionNumber", 8));
}

TEST_F(JsonSaveFileTest, NonFiniteFloatFieldsAreWrittenAsAbsent)
{
    JsonSaveFile save(Path());
    save.SetRecord(
        "r", SaveRecord().SetFloat("nan", std::numeric_limits<float>::quiet_NaN()).SetInt("kept", 1), File);
    // JSON has no way to write NaN, so that field is dropped while the rest of the record is kept.
    const std::optional<SaveRecord> read = save.GetRecord("r", File);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->Has("nan"));
    EXPECT_EQ(read->GetInt("kept"), 1);
}

TEST_F(JsonSaveFileTest, ValuesAreReadOnlyAsTheTypeTheyHold)
{
    struct Case
    {
        const char* json;
        std::optional<bool> asBool;
        std::optional<int32_t> asInt;
        bool isRecord;
        const char* text;
    };
    // No value is converted: "7" in quotes is not an int, and 2147483648, one past INT32_MAX, is
    // not one either, though its text is kept. A record is a flat object whose numbers fit its
    // types, so a nested object or 1e300, far above the float maximum of about 3.4e38, gives none.
    // The text comes back in compact form, without the spaces of the input.
    const Case cases[] = {
        {"true", true, std::nullopt, false, "true"},
        {"-3", std::nullopt, -3, false, "-3"},
        {"2147483647", std::nullopt, INT32_MAX, false, "2147483647"},
        {"2147483648", std::nullopt, std::nullopt, false, "2147483648"},
        {"2.5", std::nullopt, std::nullopt, false, "2.5"},
        {"\"7\"", std::nullopt, std::nullopt, false, "\"7\""},
        {"{ \"CurrentLevel\" : 2 }", std::nullopt, std::nullopt, true, "{\"CurrentLevel\":2}"},
        {"{\"nested\":{\"a\":1}}", std::nullopt, std::nullopt, false, "{\"nested\":{\"a\":1}}"},
        {"{\"big\":1e300}", std::nullopt, std::nullopt, false, "{\"big\":1e+300}"},
        {"[1,2]", std::nullopt, std::nullopt, false, "[1,2]"},
        {"null", std::nullopt, std::nullopt, false, "null"},
    };
    JsonSaveFile save(Path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        // All cases share one key, so each write also replaces a value of a different type.
        ASSERT_TRUE(save.SetJson("k", c.json, File));
        EXPECT_TRUE(save.KeyExists("k", File));
        EXPECT_EQ(save.GetBool("k", File), c.asBool);
        EXPECT_EQ(save.GetInt("k", File), c.asInt);
        EXPECT_EQ(save.GetRecord("k", File).has_value(), c.isRecord);
        EXPECT_EQ(save.GetJson("k", File), c.text);
    }
}

TEST_F(JsonSaveFileTest, InvalidJsonTextIsRefusedAndNothingStored)
{
    JsonSaveFile save(Path());
    save.SetInt("k", 1, Cache);
    EXPECT_FALSE(save.SetJson("k", "{\"CurrentLevel\":", Cache));
    EXPECT_FALSE(save.SetJson("k", "", File));
    EXPECT_EQ(save.GetInt("k", Cache), 1);
    // The refused write to File must not leave even an empty file behind.
    EXPECT_FALSE(save.FileExists());
    EXPECT_EQ(Log::Count("is not valid JSON", LogLevel::Warning), 2u);
}

TEST_F(JsonSaveFileTest, DeletingKeysAndTheFile)
{
    JsonSaveFile save(Path());
    save.SetInt("a", 1, File);
    save.SetInt("b", 2, File);
    // Copies both keys into the cache before the deletions, so that the checks below can tell the
    // two places apart.
    save.LoadCache();

    EXPECT_TRUE(save.DeleteKey("a", File));
    // The result says whether the key was there, so a second delete returns false.
    EXPECT_FALSE(save.DeleteKey("a", File));
    EXPECT_EQ(save.GetKeys(File), std::vector<std::string>{"b"});
    EXPECT_TRUE(save.KeyExists("a", Cache)) << "deleting from the file leaves the cache alone";
    EXPECT_TRUE(save.DeleteKey("a", Cache));
    EXPECT_FALSE(save.DeleteKey("a", Cache));

    // Makes sure a backup exists, or the check below that it is gone would mean nothing.
    ASSERT_TRUE(std::filesystem::exists(Path().string() + ".bak"));
    EXPECT_TRUE(save.DeleteFile());
    EXPECT_FALSE(save.FileExists());
    EXPECT_FALSE(std::filesystem::exists(Path()));
    // The backup has to go too: a store that finds its file missing restores it from the backup,
    // which would bring deleted data back.
    EXPECT_FALSE(std::filesystem::exists(Path().string() + ".bak"));
    EXPECT_TRUE(save.GetKeys(File).empty());
    // Deleting the file leaves the cache as it was, so a later StoreCache could still write these
    // values.
    EXPECT_EQ(save.GetInt("b", Cache), 2);
    EXPECT_FALSE(save.DeleteKey("b", File));
}

TEST_F(JsonSaveFileTest, TheFileIsOneJsonDocument)
{
    JsonSaveFile save(Path());
    save.SetRecord("PLAYER_SPEED", SaveRecord().SetInt("CurrentLevel", 3), File);
    save.SetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", true, File);
    // Parses the raw bytes with the library alone, so the layout is checked independently of the
    // store's own reader.
    const nlohmann::json document = nlohmann::json::parse(ReadFileBytes(Path()));
    EXPECT_EQ(document["format"], "timberloop-save");
    EXPECT_EQ(document["version"], 1);
    // Records are stored as nested objects under "data", not as strings of escaped JSON.
    EXPECT_EQ(document["data"]["PLAYER_SPEED"]["CurrentLevel"], 3);
    EXPECT_EQ(document["data"]["DUMMY_KEY_FOR_BOOTSTRAPPING_DB"], true);
}

} // namespace
} // namespace tl::test
