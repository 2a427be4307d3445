// Store files whose checksum holds but whose JSON nests too deeply for the recursive copy and write
// of the JSON library: damaged files, never a crash at every start.
#include "engine/stores/FilePreferences.h"
#include "engine/stores/JsonSaveFile.h"
#include "engine/stores/StoreFile.h"
#include "engine/stores/StoreIo.h"
#include "platform/core/Log.h"
#include "platform/data/DataValue.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace tl::test
{
namespace
{

// `containers` arrays, one inside the other.
std::string Nested(int containers)
{
    // Nested(2) gives "[[]]" and Nested(0) an empty string. The count must not be negative, as the
    // cast would turn it into a huge size.
    return std::string(static_cast<size_t>(containers), '[') +
           std::string(static_cast<size_t>(containers), ']');
}

// Each store call returns a value that tests true on failure. A failed ASSERT leaves only this
// helper, so the calling test still runs on.
void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    int handle = -1;
    PosixStoreIo& io = PosixStoreIo::Instance();
    ASSERT_FALSE(io.Create(file, handle));
    ASSERT_FALSE(io.Write(handle, bytes));
    ASSERT_FALSE(io.Close(handle));
}

class StoreDepthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    ScratchFolder m_Folder;
};

// Far beyond what the stack holds when the library recurses through it.
constexpr int kDeep = 200000;

TEST_F(StoreDepthTest, ASaveFileNestedTooDeeplyIsDamagedAndItsGoodCopyIsRestored)
{
    const std::filesystem::path file = m_Folder / "gameData.json";
    // One round has the copy to fall back on, the other has nothing and must read no Level at all.
    for (bool withCopy : {true, false})
    {
        SCOPED_TRACE(withCopy ? "with a good copy" : "without one");
        // Without this the second round's message check could be met by the first round's message.
        Log::Clear();
        // Encoding the payload here gives it a matching checksum, so depth is the one thing wrong.
        // Level is 2 here and 1 in the copy, so the value read back tells which file supplied it.
        WriteFile(file, EncodeStoreFile(JsonSaveFile::Format, R"({"Level":2,"Deep":)" + Nested(kDeep) + "}"));
        if (withCopy)
            WriteFile(file.string() + ".bak", EncodeStoreFile(JsonSaveFile::Format, R"({"Level":1})"));
        JsonSaveFile save(file);
        save.LoadCache();
        EXPECT_EQ(save.GetInt("Level", SaveLocation::Cache),
                  withCopy ? std::optional<int32_t>(1) : std::nullopt);
        EXPECT_FALSE(save.KeyExists("Deep", SaveLocation::Cache));
        EXPECT_TRUE(Log::Contains("nesting deeper than"));
        EXPECT_TRUE(save.StoreCache());
        // The second round must start with no copy beside the file, or a Level could still be
        // found there.
        std::filesystem::remove(file.string() + ".bak");
    }
}

TEST_F(StoreDepthTest, NestingUpToTheSceneReadersLimitIsKeptAndOneMoreIsRefused)
{
    const std::filesystem::path file = m_Folder / "gameData.json";
    JsonSaveFile save(file);
    // The file's own object is the first container.
    EXPECT_TRUE(save.SetJson("AtLimit", Nested(g_MaxDataDepth - 1), SaveLocation::Cache));
    // Nested(g_MaxDataDepth) inside the file's own object makes g_MaxDataDepth + 1 containers, one
    // too many.
    EXPECT_FALSE(save.SetJson("Beyond", Nested(g_MaxDataDepth), SaveLocation::Cache));
    EXPECT_TRUE(Log::Contains("nesting deeper than"));
    ASSERT_TRUE(save.StoreCache());

    JsonSaveFile reopened(file);
    reopened.LoadCache();
    // Reading through a second object proves the value came from the disk and not from the first
    // object's cache.
    EXPECT_EQ(reopened.GetJson("AtLimit", SaveLocation::Cache), Nested(g_MaxDataDepth - 1));
}

TEST_F(StoreDepthTest, APreferencesFileNestedTooDeeplyIsDamagedAndItsGoodCopyIsRestored)
{
    const std::filesystem::path file = m_Folder / "preferences.json";
    // Coins is 9 in the damaged file and 4 in its copy, so the 4 read below can't come from the
    // damaged one.
    WriteFile(file, EncodeStoreFile("timberloop-preferences",
                                    R"({"Coins":{"int":9},"Deep":{"string":)" + Nested(kDeep) + "}}"));
    WriteFile(file.string() + ".bak", EncodePreferences({{"Coins", int32_t{4}}}));
    FilePreferences prefs(file);
    EXPECT_EQ(prefs.LoadedFrom(), StoreSource::Backup);
    EXPECT_EQ(prefs.GetInt("Coins"), 4);
    EXPECT_TRUE(Log::Contains("nesting deeper than"));

    std::string why;
    // The decoder is also called directly on a bare payload, where the reason comes back through
    // `why` and not through the log.
    EXPECT_FALSE(DecodePreferencesPayload(R"({"k":)" + Nested(kDeep) + "}", &why).has_value());
    EXPECT_NE(why.find("nesting deeper than"), std::string::npos) << why;
}

} // namespace
} // namespace tl::test
