/*
 * Exercises the engine's services as a set: creating them over a data folder, installing them into
 * a world, and the files and log entries they leave. Each fixture test gets its own scratch folder
 * and a cleared log, and a restart is played by creating services twice over the same path. Where
 * the moment of a write matters, CoinCounter reads the file from disk rather than asking the
 * service. Other tests feed settings from a file, a lookup function, a run's options or the real
 * environment to see which one wins. The last test scans the source tree for text shaped like a
 * key.
 */
#include "engine/services/Services.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tl::test
{
namespace
{

// Draws a new key on each call, so a match found later in a log or file can only come from this
// run. The alphabet must not be empty, since its size is the divisor.
std::string RandomKey(size_t length, std::string_view alphabet)
{
    std::random_device device;
    std::string key;
    for (size_t i = 0; i < length; ++i)
        key += alphabet[device() % alphabet.size()];
    return key;
}

class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is static and shared by the whole test program, so entries of an earlier test
        // would still be there without the Clear. The echo is switched back on in TearDown for the
        // same reason.
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    // GoogleTest builds a new fixture object for each test, so files are shared between two
    // CreateServices calls of one test but not between tests.
    ScratchFolder m_Data;
};

TEST_F(ServicesTest, ValuesSurviveARestartOfAllServices)
{
    {
        // The inner scope is the first run. Its services are destroyed at the closing brace,
        // before the second set opens the same files.
        Services services = CreateServices(m_Data.Path());
        services.preferences->SetInt("LevelNumber", 4);
        services.preferences->SetFloat("KEY_PROGRESSION_STACKCAPACITY", 0.3f);
        SaveFile& save = *services.saveFile;
        // This value goes straight to the file, while the record below goes to the cache and needs
        // StoreCache to get there. LoadCache has to come before SetRecord, because it brings back
        // the file's state over uncommitted changes.
        save.SetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", true, SaveLocation::File);
        save.LoadCache();
        save.SetRecord("ONBOARDING_STATE_KEY",
                       SaveRecord().SetInt("InteractionNumber", 2).SetBool("InteractionStatus", true),
                       SaveLocation::Cache);
        save.StoreCache();
        services.analytics->Initialize();
        services.analytics->ProgressionEvent(ProgressionStatus::Start, "Level_4");
        services.preferences->Save(); // as the world does at the end of every frame
    }
    for (const char* name : {DataFiles::Preferences, DataFiles::SaveFile, DataFiles::Analytics})
        EXPECT_TRUE(std::filesystem::exists(m_Data / name)) << name;

    Services services = CreateServices(m_Data.Path());
    EXPECT_EQ(services.preferences->GetInt("LevelNumber", 1), 4);
    // Exact equality with no tolerance: the float must come back from the file bit for bit.
    EXPECT_EQ(services.preferences->GetFloat("KEY_PROGRESSION_STACKCAPACITY"), 0.3f);
    EXPECT_EQ(services.saveFile->FileName(), "gameData.json");
    // The record is read from the cache, so the file has to be loaded into it first. The ASSERT
    // ends the test on failure, before the result of GetRecord is dereferenced.
    ASSERT_TRUE(services.saveFile->LoadCache());
    EXPECT_EQ(services.saveFile->GetRecord("ONBOARDING_STATE_KEY", SaveLocation::Cache)
                  ->GetInt("InteractionNumber"),
              2);
    EXPECT_EQ(ReadAnalyticsFile(m_Data / DataFiles::Analytics).at(0).event.name, "Level_4");
}

// Adds one to "Coins" `times` times a frame and reads the file on disk right after, as a kill at that
// moment would leave it.
class CoinCounter : public Behaviour
{
public:
    void OnUpdate() override
    {
        Preferences& prefs = *GameServices::Of(GetGameObject().GetWorld()).preferences;
        // The changes are separate SetInt calls, so a store that wrote on each one would pass
        // through 1 and 2 on the way to 3.
        for (int i = 0; i < times; ++i)
            prefs.SetInt("Coins", prefs.GetInt("Coins") + 1);
        onDiskMidFrame = CoinsIn(file);
    }
    // Decodes the file itself, so the answer is what a new process would find and not what
    // Preferences holds in memory. The result -1 means that the file does not decode or has no
    // "Coins", which keeps "not written" apart from a stored 0. The value must have been stored
    // with SetInt, since std::get throws for another type.
    static int32_t CoinsIn(const std::filesystem::path& path)
    {
        const auto values = DecodePreferences(ReadFileBytes(path));
        return values && values->count("Coins") != 0 ? std::get<int32_t>(values->at("Coins")) : -1;
    }
    // Within this class the name hides the free ReadFileBytes that later tests call. Only the
    // bytes are kept, so a file that does not exist yet ends up as -1 in CoinsIn.
    static std::string ReadFileBytes(const std::filesystem::path& path)
    {
        ReadResult read = PosixStoreIo::Instance().Read(path);
        return read.bytes;
    }
    int times = 3;
    // Must be set before the first Tick, because OnUpdate reads from it.
    std::filesystem::path file;
    // Starts at 0, which neither frame's check expects, so an OnUpdate that did not run fails the
    // test.
    int32_t onDiskMidFrame = 0;
};

TEST_F(ServicesTest, PreferenceChangesOfAFrameReachTheDiskInOneWriteAtItsEnd)
{
    World world;
    InstallServices(world, CreateServices(m_Data.Path()));
    const std::filesystem::path file = m_Data / DataFiles::Preferences;
    CoinCounter& counter = world.CreateGameObject("Counter").AddComponent<CoinCounter>();
    counter.file = file;

    // In the first frame the count goes from 0 to 3 in memory with nothing on disk, and the end of
    // the tick writes 3. The second frame still finds 3 on disk after counting to 6, and its end
    // writes 6.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(counter.onDiskMidFrame, -1) << "nothing is written during the frame";
    EXPECT_EQ(CoinCounter::CoinsIn(file), 3);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(counter.onDiskMidFrame, 3) << "a kill mid-frame loses only this frame's changes";
    EXPECT_EQ(CoinCounter::CoinsIn(file), 6);
    // One write per frame: the good copy is the last frame's file, not an intermediate value.
    EXPECT_EQ(CoinCounter::CoinsIn(file.string() + ".bak"), 3);
}

TEST_F(ServicesTest, PreferenceChangesBetweenFramesReachTheDiskAtFocusLossPauseAndQuit)
{
    struct Case
    {
        const char* what;
        std::function<void(World&)> event;
        // Whether the event must put the pending change on disk. Focus and pause each have a false
        // row, so writing on both edges of the change would fail.
        bool writes;
    };
    const Case cases[] = {
        {"focus lost", [](World& w) { w.SetFocus(false); }, true},
        {"focus regained", [](World& w) { w.SetFocus(true); }, false},
        {"paused", [](World& w) { w.SetPause(true); }, true},
        {"resumed", [](World& w) { w.SetPause(false); }, false},
        {"quit", [](World& w) { w.Quit(); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A folder of the case's own, because a file left by the case before would make the -1
        // rows fail and let the others pass without a write. It is declared before the world and
        // so is removed after it.
        ScratchFolder data;
        World world;
        GameServices& services = InstallServices(world, CreateServices(data.Path()));
        services.preferences->SetInt("Coins", 7);
        // No Tick runs in this test, so only the event can cause the write.
        c.event(world);
        EXPECT_EQ(CoinCounter::CoinsIn(data / DataFiles::Preferences), c.writes ? 7 : -1);
    }
}

TEST_F(ServicesTest, TheSettingsFileAndTheRunSeedReachTheAdNetwork)
{
    WriteFileBytes(m_Data / DataFiles::Settings, R"({"ads": {"simulation": {"fillRate": 0.5, "seed": 3}}})");
    // The options used here are the run's seed in second place, then the variable lookup, then the
    // debug keys choice. This lookup finds nothing, which keeps variables of the machine running
    // the test out of the result.
    Services fromFile = CreateServices(
        m_Data.Path(),
        {true, std::nullopt, [](const char*) { return std::optional<std::string>(); }, std::nullopt});
    EXPECT_EQ(fromFile.adMediation->GetSettings().fillRate, 0.5);
    EXPECT_EQ(fromFile.adMediation->GetSettings().seed, 3u);
    // The file still says 3, so 17 shows that the run's seed wins over it.
    Services seeded = CreateServices(m_Data.Path(), {true, 17, {}, std::nullopt});
    EXPECT_EQ(seeded.adMediation->GetSettings().seed, 17u);
}

TEST_F(ServicesTest, TheCommandLineHasTheLastSayOnTheDebugKeys)
{
    WriteFileBytes(m_Data / DataFiles::Settings, R"({"debug": {"keys": true}})");
    // Answers for the debug keys variable alone, and as "on", in agreement with the file. The off
    // result further down can then come only from the last option.
    auto variable = [](const char* name)
    {
        return std::string_view(name) == SettingsVariables::DebugKeys ? std::optional<std::string>("1")
                                                                      : std::optional<std::string>();
    };
    EXPECT_TRUE(
        CreateServices(m_Data.Path(), {true, std::nullopt, variable, std::nullopt}).settings.debug.debugKeys);
    EXPECT_FALSE(
        CreateServices(m_Data.Path(), {true, std::nullopt, variable, false}).settings.debug.debugKeys);
    // With the file gone and a lookup that finds nothing, only the last option is left to turn the
    // keys on.
    std::filesystem::remove(m_Data / DataFiles::Settings);
    auto none = [](const char*) { return std::optional<std::string>(); };
    EXPECT_TRUE(CreateServices(m_Data.Path(), {true, std::nullopt, none, true}).settings.debug.debugKeys);
}

// Game code finds the installed services through the world, and they outlive every object of it: a
// component's last step can still write its save.
TEST_F(ServicesTest, InstalledServicesAreFoundThroughTheWorldAndOutliveItsObjects)
{
    // Its OnDestroy runs while the world is being torn down, so Current must still find the
    // services at that point and the save file must still accept a write.
    struct SavesOnDestroy : Behaviour
    {
        void OnDestroy() override
        {
            GameServices::Current().saveFile->SetInt("Saved", 7, SaveLocation::File);
        }
    };
    {
        // The scope ends the world's life before the checks that follow it, and that is what runs
        // OnDestroy on the saver.
        World world;
        EXPECT_EQ(GameServices::Find(world), nullptr);
        Services services = CreateServices(m_Data.Path(), {false, std::nullopt, {}, true});
        // The address is taken before the move empties the local set. Comparing it later shows
        // that installing hands over the same object and does not make another.
        SaveFile* saveFile = services.saveFile.get();
        GameServices& installed = InstallServices(world, std::move(services));
        EXPECT_EQ(&GameServices::Of(world), &installed);
        EXPECT_EQ(&GameServices::Current(), &installed);
        EXPECT_EQ(installed.saveFile, saveFile);
        EXPECT_NE(installed.preferences, nullptr);
        EXPECT_NE(installed.analytics, nullptr);
        EXPECT_NE(installed.haptics, nullptr);
        EXPECT_NE(installed.adMediation, nullptr);
        EXPECT_NE(installed.launchAnalytics, nullptr);
        EXPECT_TRUE(installed.settings.debug.debugKeys);
        world.CreateGameObject("saver").AddComponent<SavesOnDestroy>();
    }
    // No world is left to supply services, so the 7 read by the new set below has to come from the
    // file.
    EXPECT_EQ(World::TryCurrent(), nullptr);
    EXPECT_EQ(CreateServices(m_Data.Path()).saveFile->GetInt("Saved", SaveLocation::File), 7);
}

// Memory services run the stores' own code on files that never reach a disk: values read back, the
// save file's cache commits and reloads, and nothing appears in the working folder.
TEST_F(ServicesTest, MemoryServicesKeepTheirFilesInMemoryOnly)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // A stray write to a relative path would land in the empty scratch folder, where it can be
    // seen. The working folder belongs to the whole process, so the old one is set again at the
    // end.
    std::filesystem::current_path(m_Data.Path());
    {
        Services services = CreateMemoryServices({false, std::nullopt, {}, true});
        EXPECT_TRUE(services.settings.debug.debugKeys);
        services.preferences->SetInt("LevelNumber", 4);
        EXPECT_EQ(services.preferences->GetInt("LevelNumber", 1), 4);
        SaveFile& save = *services.saveFile;
        EXPECT_FALSE(save.FileExists());
        save.SetInt("COUNT", 12, SaveLocation::Cache);
        ASSERT_TRUE(save.StoreCache());
        EXPECT_TRUE(save.FileExists());
        // The 13 is not stored, so the reload must put the committed 12 back. Reading 13 would
        // mean that LoadCache left the cache as it was.
        save.SetInt("COUNT", 13, SaveLocation::Cache);
        ASSERT_TRUE(save.LoadCache());
        EXPECT_EQ(save.GetInt("COUNT", SaveLocation::Cache), 12) << "the cache reloads what was committed";
        services.analytics->Initialize();
        services.analytics->DesignEvent("upgrade_PLAYER_SPEED002");
        EXPECT_EQ(static_cast<AnalyticsRecorder&>(*services.analytics).Events().size(), 1u);
    }
    // Checked after the services are destroyed, so a file written by a destructor would show up
    // too.
    EXPECT_TRUE(std::filesystem::is_empty(m_Data.Path()));
    std::filesystem::current_path(before);
}

TEST_F(ServicesTest, TheWorldsFramesAdvanceTheAdNetworkInRealTime)
{
    World world;
    Services services = CreateServices(m_Data.Path(), {false, std::nullopt, {}, std::nullopt});
    // Read before the move below, which takes the ad network out of the local set.
    const double loadTime = services.adMediation->GetSettings().loadTime;
    GameServices& installed = InstallServices(world, std::move(services));
    bool initialised = false;
    installed.adMediation->Initialize([&] { initialised = true; });
    world.GetClock().SetTimeScale(0.0f); // a paused game still gets its ads
    // The limit of 60 ticks is one second of frame time. If the callback does not come by then,
    // the ASSERT fails and the test does not hang.
    for (int i = 0; i < 60 && !initialised; ++i)
        world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(initialised);
    installed.adMediation->LoadRewardedAd("rewarded");
    // Whole frames for the load time plus two, to cover the fraction cut off by the cast and
    // rounding in the summed steps. A load time of 1.5 would give 90 + 2 = 92 frames.
    const int frames = static_cast<int>(loadTime * 60.0) + 2;
    for (int i = 0; i < frames; ++i)
        world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(installed.adMediation->IsRewardedAdReady("rewarded"));
}

// Keys set in the real environment go through every service that uses them and never reach the log
// or any file in the data folder.
TEST_F(ServicesTest, KeysFromTheEnvironmentNeverAppearInTheLogOrTheDataFolder)
{
    const std::string sdkKey =
        RandomKey(86, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    const std::string gameKey = RandomKey(32, "0123456789abcdef");
    const std::string secretKey = RandomKey(40, "0123456789abcdef");
    const std::string launchKey = RandomKey(20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The last argument makes setenv replace a value that is already there, so a key set on the
    // machine cannot stand in for the random one.
    setenv(SettingsVariables::AdSdkKey, sdkKey.c_str(), 1);
    setenv(SettingsVariables::AnalyticsGameKey, gameKey.c_str(), 1);
    setenv(SettingsVariables::AnalyticsSecretKey, secretKey.c_str(), 1);
    setenv(SettingsVariables::LaunchAnalyticsKey, launchKey.c_str(), 1);
    {
        // No options are passed, so the variables are looked up in the real environment, as the
        // two checks below confirm.
        Services services = CreateServices(m_Data.Path());
        EXPECT_EQ(services.settings.ads.sdkKey.Reveal(), sdkKey);
        EXPECT_EQ(services.settings.analytics.launchKey.Reveal(), launchKey);

        SimulatedAdNetwork& ads = *services.adMediation;
        ads.SetSdkKey(services.settings.ads.sdkKey.Reveal());
        ads.Initialize([] { Log::Info("ads: initialised"); });
        // No world ticks in this test, so the ad network's time moves only through Advance.
        ads.Advance(1);
        ads.LoadRewardedAd("0123456789abcdef");
        ads.Advance(2);
        ads.ShowMediationDebugger();
        services.analytics->Initialize();
        services.analytics->DesignEvent("upgrade_PLAYER_SPEED002");
        services.launchAnalytics->Start(services.settings.analytics.launchKey);
        EXPECT_TRUE(services.launchAnalytics->IsStarted());
        services.preferences->SetInt("Sound", 1);
        services.saveFile->SetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", true, SaveLocation::File);
    }
    unsetenv(SettingsVariables::AdSdkKey);
    unsetenv(SettingsVariables::AnalyticsGameKey);
    unsetenv(SettingsVariables::AnalyticsSecretKey);
    unsetenv(SettingsVariables::LaunchAnalyticsKey);

    // These two show that the code handling the keys did write to the log. An empty log would pass
    // the searches below without proving anything.
    ASSERT_TRUE(Log::Contains("ad SDK key set"));
    ASSERT_TRUE(Log::Contains("mediation debugger"));
    for (const std::string& key : {sdkKey, gameKey, secretKey, launchKey})
    {
        for (const LogEntry& entry : Log::Entries())
            EXPECT_EQ(entry.message.find(key), std::string::npos) << entry.message;
        for (const auto& file : std::filesystem::directory_iterator(m_Data.Path()))
            EXPECT_EQ(ReadFileBytes(file.path()).find(key), std::string::npos) << file.path();
    }
}

// Runs of exactly `length` letters and digits, all drawn from `allowed`, with letters and digits both:
// the shapes of the ad SDK key (86) and the launch analytics key (20). A plain number is no key.
bool HasKeyShapedRun(std::string_view text, size_t length, bool (*allowed)(char))
{
    // The cast matters because a scanned file can hold bytes above 127. Where char is signed they
    // are negative, and std::isalnum is undefined for such values.
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0;
    while (i < text.size())
    {
        if (!alnum(text[i]))
        {
            ++i;
            continue;
        }
        size_t end = i;
        bool fits = true;
        bool letters = false;
        bool digits = false;
        // Goes to the end of the run even when a character does not fit, because the length must
        // be that of the whole run. A run of 21 does not count as one of 20.
        for (; end < text.size() && alnum(text[end]); ++end)
        {
            fits = fits && allowed(text[end]);
            digits = digits || digit(text[end]);
            letters = letters || !digit(text[end]);
        }
        if (fits && letters && digits && end - i == length)
            return true;
        // Continues behind the run, so the search cannot start again in the middle of a longer
        // one. The run holds at least text[i], so the loop always moves on.
        i = end;
    }
    return false;
}

TEST(SourceTreeTest, HoldsNoKeyOfAnOutsideService)
{
    const std::filesystem::path root = TIMBERLOOP_SOURCE_DIR;
    int scanned = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::end(it); ++it)
    {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "build" || name == ".git" || name == ".cache"))
        {
            // Only the descent into this folder is stopped; its siblings are still visited.
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->file_size() > 1'000'000)
            continue;
        const std::string text = ReadFileBytes(it->path());
        ++scanned;
        EXPECT_FALSE(HasKeyShapedRun(text, 86,
                                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            << it->path();
        // Lower case letters are not allowed here, so a 20-character identifier in mixed case does
        // not count. One in capitals without a digit does not either, as a run needs both kinds.
        EXPECT_FALSE(HasKeyShapedRun(text, 20,
                                     [](char c)
                                     {
                                         return std::isupper(static_cast<unsigned char>(c)) != 0 ||
                                                std::isdigit(static_cast<unsigned char>(c)) != 0;
                                     }))
            << it->path();
    }
    // Guards against a wrong root, where finding no keys would mean nothing.
    EXPECT_GT(scanned, 20);
    // Put together from parts, so this source text holds no such run itself. "x" is a run of 1 and
    // is passed over, then 19 letters and the 7 make 20.
    const std::string sample = "x=" + std::string(19, 'Q') + "7;";
    EXPECT_TRUE(HasKeyShapedRun(sample, 20, [](char c) { return c == 'Q' || c == '7'; }));
    // Twenty digits have the right length and pass the filter, but without a letter they are
    // rejected.
    EXPECT_FALSE(HasKeyShapedRun("n=" + std::string(20, '9') + ";", 20, [](char) { return true; }));
}

} // namespace
} // namespace tl::test
