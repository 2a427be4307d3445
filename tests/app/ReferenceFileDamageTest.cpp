// Damage to the files a real game leaves (the first level played through the recorded track): every
// single-bit flip, every changed byte and every cut of the preferences and of the save file leads to
// the previous good copy, or to the defaults when there is none, with one line naming the file —
// never a crash, never a silently wrong value.
#include "platform/core/Log.h"
#include "tests/app/TrackWorld.h"
#include "tests/engine/stores/DescribeStores.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tl::app
{
namespace
{

using test::ReadFileBytes;
using test::WriteFileBytes;

std::string PreferencesFound(const std::filesystem::path& file)
{
    return test::DescribePreferences(file, {false, nullptr});
}

std::string SaveFileFound(const std::filesystem::path& file)
{
    return test::DescribeSaveFile(file, {false, nullptr});
}

struct GameFile
{
    const char* name;
    std::string (*describe)(const std::filesystem::path&);
};

class ReferenceFileDamageTest : public ::testing::TestWithParam<GameFile>
{
protected:
    static void SetUpTestSuite()
    {
        Log::SetEcho(false);
        TrackWorld run(s_Game.Path());
        run.RunFor(34.0); // the coins are in the wallet
        run.world.SetFocus(false);
        run.RunFor(0.5);
        run.world.SetFocus(false); // a second commit: the save file has a previous copy
    }
    static void TearDownTestSuite() { Log::SetEcho(true); }

    void SetUp() override
    {
        m_Reference = ReadFileBytes(s_Game.Path() / GetParam().name);
        m_Backup = ReadFileBytes(s_Game.Path() / (std::string(GetParam().name) + ".bak"));
        ASSERT_FALSE(m_Reference.empty());
        ASSERT_FALSE(m_Backup.empty());
        // What the previous copy holds, read on its own.
        WriteFileBytes(File(), m_Backup);
        m_BackupValues = GetParam().describe(File());
        Clean();
        ASSERT_NE(m_BackupValues, "");
    }

    std::filesystem::path File() const { return m_Folder / GetParam().name; }

    void Clean()
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            std::filesystem::remove(entry.path());
    }

    // Opens `damaged` with and without its previous copy; returns the cases that went wrong.
    int Check(std::string_view damaged, const std::string& label)
    {
        int wrong = 0;
        for (bool withBackup : {true, false})
        {
            Clean();
            WriteFileBytes(File(), damaged);
            if (withBackup)
                WriteFileBytes(File().string() + ".bak", m_Backup);
            Log::Clear();
            const std::string found = GetParam().describe(File());
            const size_t lines = Log::Count(File().string(), LogLevel::Warning);
            const std::string expected = withBackup ? m_BackupValues : "";
            if (found != expected || lines != 1)
            {
                ADD_FAILURE() << label << (withBackup ? " with" : " without") << " its previous copy: found "
                              << found << " and " << lines << " lines";
                ++wrong;
            }
        }
        return wrong;
    }

    static inline test::ScratchFolder s_Game;
    test::ScratchFolder m_Folder;
    std::string m_Reference;
    std::string m_Backup;
    std::string m_BackupValues;
};

TEST_P(ReferenceFileDamageTest, EveryFlipAndEveryCutFallsBackWithOneLine)
{
    int wrong = 0;
    for (size_t i = 0; i < m_Reference.size() && wrong < 5; ++i)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string damaged = m_Reference;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            wrong += Check(damaged, fmt::format("byte {} bit {} flipped", i, bit));
        }
        std::string changed = m_Reference;
        changed[i] = static_cast<char>(changed[i] ^ 0x5a);
        wrong += Check(changed, fmt::format("byte {} changed", i));
    }
    for (size_t length = 0; length < m_Reference.size() && wrong < 5; ++length)
        wrong += Check(std::string_view(m_Reference).substr(0, length), fmt::format("cut at {}", length));
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(GameFiles, ReferenceFileDamageTest,
                         ::testing::Values(GameFile{"preferences.json", PreferencesFound},
                                           GameFile{"gameData.json", SaveFileFound}),
                         [](const ::testing::TestParamInfo<GameFile>& file)
                         { return std::string(file.param.name[0] == 'p' ? "Preferences" : "SaveFile"); });

} // namespace
} // namespace tl::app
