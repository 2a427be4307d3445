/*
 * Checks when data written through the DBManager reaches the save file. Payloads go to a cache
 * first and get to disk on a commit, which happens on request, on focus loss, on quit and on a
 * scene change. The tests write through Store() and then read the file location directly, as a
 * later launch would, so cached and saved values are never mixed up. Reads without a stored value,
 * calls before Init and the debug operations are covered as well.
 */
#include "game/core/DBManager.h"

#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradeManager.h"
#include "tests/game/GameTest.h"

namespace tg::test
{

// A record of two fields, the shape of the tutorial's saved progress.
struct ProgressPayload
{
    int32_t InteractionNumber = 0;
    bool InteractionStatus = true;
};

namespace
{

using namespace tl;

// Registers the fields during static initialisation, before any test runs. The variable exists
// only for that side effect, hence maybe_unused. The strings are the names under which the values
// are looked up in the saved record.
[[maybe_unused]] const bool g_ProgressPayloadRegistered = []
{
    RecordBuilder<ProgressPayload>()
        .Field("InteractionNumber", &ProgressPayload::InteractionNumber)
        .Field("InteractionStatus", &ProgressPayload::InteractionStatus);
    return true;
}();

class DBManagerTest : public GameTest
{
protected:
    DBManager& Store() { return *GameSDK::Instance->DBManager(); }
    /// The save file as the next launch would read it from disk.
    std::vector<std::string> KeysOnDisk() const { return OnDisk().saveFile->GetKeys(SaveLocation::File); }
    // Empty when the file has no such key, which is how the tests see that a write is still only
    // in the cache.
    std::optional<SaveRecord> RecordOnDisk(std::string_view key) const
    {
        return OnDisk().saveFile->GetRecord(key, SaveLocation::File);
    }
};

TEST_F(DBManagerTest, FirstLaunchCreatesTheFileWithOnlyTheBootstrapKey)
{
    Launch();
    // Launching alone writes nothing; the file appears when the level scene loads.
    EXPECT_FALSE(OnDisk().saveFile->FileExists());
    LoadLevel(1);
    EXPECT_EQ(KeysOnDisk(), std::vector<std::string>{"DUMMY_KEY_FOR_BOOTSTRAPPING_DB"});
    EXPECT_EQ(OnDisk().saveFile->GetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", SaveLocation::File), true);
    EXPECT_TRUE(World().LogContains("Stored Data", LogLevel::Info));

    // Nothing is stored under this key yet, so the default passed in comes back. The upgrades
    // below likewise report level 1 although the file has no key for them.
    const ProgressPayload progress = Store().GetPayload("ONBOARDING_STATE_KEY", ProgressPayload{});
    EXPECT_EQ(progress.InteractionNumber, 0);
    EXPECT_TRUE(progress.InteractionStatus);
    for (int i = 0; i < UpgradableCount; ++i)
        EXPECT_EQ(
            GameSDK::Instance->UpgradeManager()->GetCurrentLevelForUpgradable(static_cast<Upgradable>(i)), 1);

    // The file the bootstrap and the commit write is the one the preload reads.
    EXPECT_EQ(Save().FileName(), DBManager::DB_FILE_NAME);
}

TEST_F(DBManagerTest, WritesStayInTheCacheUntilACommit)
{
    Launch();
    LoadLevel(1);
    // Both values differ from the defaults 0 and true, so a read that fell back to the default
    // would be noticed.
    Store().SetPayload("ONBOARDING_STATE_KEY", ProgressPayload{4, false});
    Store().SetPayload("FLAG", true);
    Store().SetPayload("COUNT", int32_t{12});
    const ProgressPayload read = Store().GetPayload("ONBOARDING_STATE_KEY", ProgressPayload{});
    EXPECT_EQ(read.InteractionNumber, 4);
    EXPECT_FALSE(read.InteractionStatus);
    EXPECT_TRUE(Store().GetPayload("FLAG", false));
    EXPECT_EQ(Store().GetPayload("COUNT", int32_t{0}), 12);
    EXPECT_EQ(Store().GetPayload("COUNT", false), false); // another type: the default
    EXPECT_FALSE(RecordOnDisk("ONBOARDING_STATE_KEY"));

    Store().CommitDB();
    ASSERT_TRUE(RecordOnDisk("ONBOARDING_STATE_KEY"));
    EXPECT_EQ(RecordOnDisk("ONBOARDING_STATE_KEY")->GetInt("InteractionNumber"), 4);
    EXPECT_EQ(OnDisk().saveFile->GetInt("COUNT", SaveLocation::File), 12);
}

TEST_F(DBManagerTest, CommitsOnFocusLossAndQuitButNotOnRegainingFocus)
{
    Launch();
    LoadLevel(1);
    Store().SetPayload("ONBOARDING_STATE_KEY", ProgressPayload{1, true});
    // Regaining focus must not save, so the record is still absent; the loss of focus that follows
    // writes it.
    World()->SetFocus(true);
    EXPECT_FALSE(RecordOnDisk("ONBOARDING_STATE_KEY"));
    World()->SetFocus(false);
    ASSERT_TRUE(RecordOnDisk("ONBOARDING_STATE_KEY"));
    EXPECT_EQ(RecordOnDisk("ONBOARDING_STATE_KEY")->GetInt("InteractionNumber"), 1);

    Store().SetPayload("ONBOARDING_STATE_KEY", ProgressPayload{2, true});
    World()->SetFocus(true);
    // The file still holds 1 although the cache holds 2; only quitting brings it up to date.
    EXPECT_EQ(RecordOnDisk("ONBOARDING_STATE_KEY")->GetInt("InteractionNumber"), 1);
    World()->Quit();
    EXPECT_EQ(RecordOnDisk("ONBOARDING_STATE_KEY")->GetInt("InteractionNumber"), 2);
}

TEST_F(DBManagerTest, AKilledAppLosesWhatWasNotCommitted)
{
    Launch();
    LoadLevel(1);
    GameSDK::Instance->UpgradeManager()->IncrementUpgradableLevel(Upgradable::PLAYER_SPEED);
    // What a launch after a kill would read.
    EXPECT_FALSE(RecordOnDisk("PLAYER_SPEED"));
}

// The level flow replaces the scene without a focus loss; the new scene's Init reads the file again.
TEST_F(DBManagerTest, ASceneChangeCommitsTheWritesOfTheLevelFirst)
{
    Launch();
    LoadLevel(1);
    // Two increments take the level from 1 to 3. No commit is made here, so the scene change
    // itself has to save them before the new scene reads the file.
    GameSDK::Instance->UpgradeManager()->IncrementUpgradableLevel(Upgradable::SAW_POWER);
    GameSDK::Instance->UpgradeManager()->IncrementUpgradableLevel(Upgradable::SAW_POWER);
    LoadLevel(2);
    EXPECT_EQ(ActiveSceneName(), "Level2");
    EXPECT_EQ(GameSDK::Instance->UpgradeManager()->GetCurrentLevelForUpgradable(Upgradable::SAW_POWER), 3);
    ASSERT_TRUE(RecordOnDisk("SAW_POWER"));
    EXPECT_EQ(RecordOnDisk("SAW_POWER")->GetInt("CurrentLevel"), 3);
}

TEST_F(DBManagerTest, ReadsAndWritesBeforeInitChangeNothing)
{
    Launch();
    // Added to a world in which no level has been loaded, and used before its Init has run. Reads
    // return the default, and neither the write nor the commit creates a file.
    DBManager& early = World().Add<DBManager>("Early");
    EXPECT_EQ(early.GetPayload("COUNT", int32_t{5}), 5);
    early.SetPayload("COUNT", int32_t{6});
    early.CommitDB();
    EXPECT_TRUE(World().LogContains("SetPayload(\"COUNT\") before Init", LogLevel::Error));
    EXPECT_FALSE(OnDisk().saveFile->FileExists());
}

TEST_F(DBManagerTest, DeleteDBEmptiesTheFileButNotTheCache)
{
    Launch();
    LoadLevel(1);
    Store().SetPayload("COUNT", int32_t{3});
    // The value is committed first, so that it is both in the file and in the cache when the file
    // is emptied.
    Store().CommitDB();
    Store().DeleteDB();
    EXPECT_TRUE(KeysOnDisk().empty());
    EXPECT_EQ(Store().GetPayload("COUNT", int32_t{0}), 3);
}

TEST_F(DBManagerTest, TheDebugOperationsDumpAndClear)
{
    Launch();
    LoadLevel(1);
    const TypeInfo& type = Store().Type();
    type.FindOperation("ClearDB")->call(Store());
    // Drops the messages logged so far, so that the dump must be the single entry.
    Log::Clear();
    type.FindOperation("DumpDB")->call(Store());
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].message, "DB is empty");

    Store().SetPayload("PLAYER_SPEED", UpgradeManager::Payload{2});
    Store().SetPayload("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", true);
    Store().CommitDB();
    Log::Clear();
    type.FindOperation("DumpDB")->call(Store());
    EXPECT_TRUE(Log::Contains("Key:DUMMY_KEY_FOR_BOOTSTRAPPING_DB, Value:true"));
    EXPECT_TRUE(Log::Contains("Key:PLAYER_SPEED, Value:{\"CurrentLevel\":2}"));
    EXPECT_FALSE(Log::Contains("DB is empty"));

    Prefs().SetInt("Sound", 0);
    type.FindOperation("ClearPreferences")->call(Store());
    EXPECT_FALSE(OnDisk().preferences->HasKey("Sound"));
    // Clearing the preferences leaves the save file alone: the two keys committed above are still
    // there.
    EXPECT_EQ(KeysOnDisk().size(), 2u);
}

} // namespace
} // namespace tg::test
