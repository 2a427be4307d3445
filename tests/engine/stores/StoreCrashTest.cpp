// Both stores under crashes at every step of a save, and under damage at every byte of their file.
#include "engine/stores/FilePreferences.h"
#include "engine/stores/JsonSaveFile.h"
#include "platform/core/Log.h"
#include "tests/engine/stores/CrashingStoreIo.h"
#include "tests/engine/stores/DescribeStores.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tl::test
{
namespace
{

// Each store case writes an "old" version of its file (saved twice, so that an even older copy sits in
// the backup), saves a "new" version with exactly one save, and describes what a fresh open finds.
struct PreferencesCase
{
    static constexpr const char* FileName = "preferences.json";

    static void WriteOld(const std::filesystem::path& file)
    {
        FilePreferences prefs(file);
        prefs.SetInt("Coins", 5);
        prefs.SetInt("Coins", 10);
        prefs.SetFloat("Boost", 1.25f);
    }
    static void WriteNew(const std::filesystem::path& file, StoreOptions options,
                         const std::function<void()>& beforeSave = {})
    {
        FilePreferences prefs(file, options);
        if (beforeSave)
            beforeSave();
        prefs.SetInt("Coins", 20);
    }
    static std::string Describe(const std::filesystem::path& file, StoreOptions options = {})
    {
        return DescribePreferences(file, options);
    }
};

struct SaveFileCase
{
    static constexpr const char* FileName = "gameData.json";

    static void WriteOld(const std::filesystem::path& file)
    {
        JsonSaveFile save(file);
        save.SetInt("Level", 0, SaveLocation::Cache);
        save.StoreCache();
        save.SetInt("Level", 1, SaveLocation::Cache);
        save.SetRecord("PLAYER_SPEED", SaveRecord().SetInt("CurrentLevel", 2), SaveLocation::Cache);
        save.StoreCache();
    }
    static void WriteNew(const std::filesystem::path& file, StoreOptions options,
                         const std::function<void()>& beforeSave = {})
    {
        JsonSaveFile save(file, options);
        save.LoadCache();
        if (beforeSave)
            beforeSave();
        save.SetInt("Level", 2, SaveLocation::Cache);
        save.SetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", true, SaveLocation::Cache);
        save.StoreCache();
    }
    static std::string Describe(const std::filesystem::path& file, StoreOptions options = {})
    {
        return DescribeSaveFile(file, options);
    }
};

size_t LinesNaming(const std::filesystem::path& file)
{
    return Log::Count(file.string(), LogLevel::Warning);
}

template <class Case>
class StoreCrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    std::filesystem::path File() const { return m_Folder / Case::FileName; }

    void ResetFolder()
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            std::filesystem::remove(entry.path());
    }

    ScratchFolder m_Folder;
};

using StoreCases = ::testing::Types<PreferencesCase, SaveFileCase>;
TYPED_TEST_SUITE(StoreCrashTest, StoreCases);

TYPED_TEST(StoreCrashTest, CrashAtAnyStepOfASaveLeavesTheOldOrTheNewContent)
{
    // The two contents to expect, and the number of steps one save takes.
    TypeParam::WriteOld(this->File());
    const std::string before = TypeParam::Describe(this->File());
    CrashingStoreIo counter;
    TypeParam::WriteNew(this->File(), {true, &counter});
    const std::string after = TypeParam::Describe(this->File());
    const int steps = counter.Steps();
    ASSERT_NE(before, after);
    ASSERT_GE(steps, 6) << "create, write, sync, close, rename, rename, folder sync";

    const CrashModel models[] = {CrashModel::ProcessDies, CrashModel::PowerCutZeroes,
                                 CrashModel::PowerCutTruncates};
    int crashes = 0;
    // The last round crashes after the save has returned: then only the new content will do.
    for (int step = 0; step <= steps; ++step)
    {
        for (CrashModel model : models)
        {
            for (int renamesLost = 0; renamesLost <= 2; ++renamesLost)
            {
                SCOPED_TRACE(fmt::format("crash at step {}, model {}, renames lost {}", step,
                                         static_cast<int>(model), renamesLost));
                this->ResetFolder();
                TypeParam::WriteOld(this->File());
                CrashingStoreIo io(step);
                if (step < steps)
                {
                    EXPECT_THROW(TypeParam::WriteNew(this->File(), {true, &io}), SimulatedCrash);
                }
                else
                {
                    TypeParam::WriteNew(this->File(), {true, &io});
                }
                if (renamesLost > io.UnsyncedRenames())
                    continue;
                io.CutPower(model, model == CrashModel::ProcessDies ? 0 : renamesLost);
                ++crashes;

                Log::Clear();
                const std::string found = TypeParam::Describe(this->File());
                if (step == steps)
                {
                    EXPECT_EQ(found, after);
                }
                EXPECT_TRUE(found == before || found == after) << "found " << found;
                EXPECT_LE(LinesNaming(this->File()), 1u);

                // The recovery sticks: the next open finds the same content without a word.
                Log::Clear();
                EXPECT_EQ(TypeParam::Describe(this->File()), found);
                EXPECT_EQ(LinesNaming(this->File()), 0u);

                // And the store goes on saving normally after the crash's leftovers.
                TypeParam::WriteNew(this->File(), {});
                EXPECT_EQ(TypeParam::Describe(this->File()), after);
            }
        }
    }
    EXPECT_GT(crashes, steps * 3);
}

TYPED_TEST(StoreCrashTest, ProcessCrashAfterTheFinalRenameKeepsTheNewContent)
{
    TypeParam::WriteOld(this->File());
    CrashingStoreIo counter;
    TypeParam::WriteNew(this->File(), {true, &counter});
    const std::string after = TypeParam::Describe(this->File());

    this->ResetFolder();
    TypeParam::WriteOld(this->File());
    CrashingStoreIo io(counter.Steps() - 1); // dies just before the folder sync
    EXPECT_THROW(TypeParam::WriteNew(this->File(), {true, &io}), SimulatedCrash);
    io.CutPower(CrashModel::ProcessDies, 0);
    EXPECT_EQ(TypeParam::Describe(this->File()), after);
}

// Damage of every kind, made on real files: each leads to the good copy with one line naming the file.
template <class Case>
class StoreDamageTest : public StoreCrashTest<Case>
{
protected:
    // Leaves a reference file whose good copy (the backup) holds `backup` content.
    void SetUp() override
    {
        StoreCrashTest<Case>::SetUp();
        Case::WriteOld(this->File());
        m_Backup = Case::Describe(this->File());
        Case::WriteNew(this->File(), {});
        m_Reference = ReadFileBytes(this->File());
        m_BackupBytes = ReadFileBytes(this->File().string() + ".bak");
        ASSERT_FALSE(m_Reference.empty());
    }

    // Puts `damaged` in place of the file (and the good copy back), opens it, and checks the fallback.
    void ExpectFallback(std::string_view damaged, bool withBackup, const std::string& label)
    {
        this->ResetFolder();
        WriteFileBytes(this->File(), damaged);
        if (withBackup)
            WriteFileBytes(this->File().string() + ".bak", m_BackupBytes);
        Log::Clear();
        const std::string found = Case::Describe(this->File(), {false, nullptr});
        EXPECT_EQ(found, withBackup ? m_Backup : "") << label;
        EXPECT_EQ(LinesNaming(this->File()), 1u) << label;
    }

    std::string m_Backup;
    std::string m_Reference;
    std::string m_BackupBytes;
};

TYPED_TEST_SUITE(StoreDamageTest, StoreCases);

TYPED_TEST(StoreDamageTest, EveryFlippedBitOfEveryByteFallsBackToTheGoodCopy)
{
    // Single-bit flips keep most bytes printable ('2' becomes '3'), so the file often stays valid JSON
    // and only the checksum can tell.
    for (size_t i = 0; i < this->m_Reference.size(); ++i)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string damaged = this->m_Reference;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            this->ExpectFallback(damaged, true, fmt::format("byte {} bit {} flipped", i, bit));
        }
        std::string inverted = this->m_Reference;
        inverted[i] = static_cast<char>(~inverted[i]);
        this->ExpectFallback(inverted, true, fmt::format("byte {} inverted", i));
    }
}

TYPED_TEST(StoreDamageTest, EveryCutFallsBackToTheGoodCopy)
{
    for (size_t length = 0; length < this->m_Reference.size(); ++length)
        this->ExpectFallback(std::string_view(this->m_Reference).substr(0, length), true,
                             fmt::format("cut at {}", length));
}

TYPED_TEST(StoreDamageTest, ZeroesAndGarbageFallBackToTheGoodCopyOrToDefaults)
{
    std::mt19937 random(7);
    std::string garbage(this->m_Reference.size(), '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    const std::string zeroes(this->m_Reference.size(), '\0');
    // Valid JSON in a valid envelope, but not what the store writes.
    const std::string wrongShape =
        EncodeStoreFile(TypeParam::FileName == std::string_view("preferences.json") ? "timberloop-preferences"
                                                                                    : JsonSaveFile::Format,
                        "[1,2,3]");
    const std::string otherStore = EncodeStoreFile("timberloop-other", "{}");

    for (bool withBackup : {true, false})
    {
        this->ExpectFallback(zeroes, withBackup, "zero-filled");
        this->ExpectFallback(garbage, withBackup, "garbage");
        this->ExpectFallback(wrongShape, withBackup, "wrong shape");
        this->ExpectFallback(otherStore, withBackup, "another store's file");
        this->ExpectFallback("", withBackup, "empty");
    }
}

TYPED_TEST(StoreDamageTest, DamagedFileIsKeptAsideAndTheGoodCopyWrittenBack)
{
    std::string damaged = this->m_Reference;
    damaged[damaged.size() / 2] = static_cast<char>(~damaged[damaged.size() / 2]);
    this->ExpectFallback(damaged, true, "flipped");

    EXPECT_EQ(ReadFileBytes(this->File().string() + ".corrupt"), damaged);
    EXPECT_EQ(ReadFileBytes(this->File()), this->m_BackupBytes);
    Log::Clear();
    EXPECT_EQ(TypeParam::Describe(this->File()), this->m_Backup);
    EXPECT_EQ(LinesNaming(this->File()), 0u);
}

TYPED_TEST(StoreDamageTest, MissingFileWithAGoodCopyIsNotASilentReset)
{
    this->ResetFolder();
    WriteFileBytes(this->File().string() + ".bak", this->m_BackupBytes);
    Log::Clear();
    EXPECT_EQ(TypeParam::Describe(this->File()), this->m_Backup);
    EXPECT_EQ(LinesNaming(this->File()), 1u);
    EXPECT_TRUE(Log::Contains("is missing; restored its previous good copy", LogLevel::Warning));
}

TYPED_TEST(StoreDamageTest, DamagedFileAndDamagedCopyStartFromDefaultsWithOneLine)
{
    this->ResetFolder();
    WriteFileBytes(this->File(), this->m_Reference.substr(0, 10));
    WriteFileBytes(this->File().string() + ".bak", std::string(40, '\0'));
    Log::Clear();
    EXPECT_EQ(TypeParam::Describe(this->File()), "");
    EXPECT_EQ(LinesNaming(this->File()), 1u);
    EXPECT_TRUE(Log::Contains("is truncated and its previous copy is zero-filled; starting from defaults"));

    // Both damaged files went aside, so the next open is a quiet fresh start.
    Log::Clear();
    EXPECT_EQ(TypeParam::Describe(this->File()), "");
    EXPECT_EQ(Log::Entries().size(), 0u);
}

TYPED_TEST(StoreDamageTest, SaveOverAFileDamagedBehindTheStoresBackKeepsTheGoodCopy)
{
    // The file is damaged after the store opened it; the save that follows must not make the damaged
    // file the good copy.
    const std::string damaged = this->m_Reference.substr(0, this->m_Reference.size() - 3);
    TypeParam::WriteNew(this->File(), {}, [&] { WriteFileBytes(this->File(), damaged); });
    EXPECT_EQ(ReadFileBytes(this->File().string() + ".bak"), this->m_BackupBytes);
    EXPECT_EQ(ReadFileBytes(this->File()), this->m_Reference);
}

TYPED_TEST(StoreDamageTest, FreshFolderStartsQuietlyFromDefaults)
{
    this->ResetFolder();
    Log::Clear();
    EXPECT_EQ(TypeParam::Describe(this->File()), "");
    EXPECT_EQ(Log::Entries().size(), 0u);
}

} // namespace
} // namespace tl::test
