/*
 * Checks how settings come out of a JSON file and a variable lookup: which source wins, what is
 * rejected and what the log says about it. A test writes settings.json into its scratch folder,
 * fills m_Env in place of the real environment, calls LoadSettings and looks at the result. Many
 * of them then search the log, both for the message that should be there and for the secret text
 * that should not. The last test puts generated ad ids in front of the same lookup.
 */
#include "engine/services/SettingsFile.h"
#include "engine/services/SimulatedAdIds.h"

#include "platform/core/Log.h"
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace tl::test
{
namespace
{

// A key of `length` characters drawn from `alphabet`; made at run time so no key is ever in the source.
std::string MakeKey(size_t length, std::string_view alphabet, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, and the plain modulo adds nothing
    // that varies between libraries. The same seed thus gives the same key on each run, and a
    // failure can be repeated.
    std::mt19937 random(seed);
    std::string key;
    for (size_t i = 0; i < length; ++i)
        key += alphabet[random() % alphabet.size()];
    return key;
}

// The three alphabets match the forms the loader accepts: the SDK key is 86 of Alnum, the launch
// key 20 of UpperDigits and an ad unit id 16 of Hex, in lower case only.
constexpr std::string_view Alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view UpperDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view Hex = "0123456789abcdef";

class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Several tests require an empty log or exactly one entry, so entries left by an earlier
        // test must go first.
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    std::filesystem::path File() const { return m_Folder / "settings.json"; }
    Environment Env() const
    {
        // The lambda looks into m_Env when it is called, so changes made to the map after Env()
        // still count. It holds a pointer to the fixture and must not outlive it. A name that is
        // not in the map gives nullopt, which is not the same as a variable set to an empty
        // string.
        return [this](const char* name) -> std::optional<std::string>
        {
            auto it = m_Env.find(name);
            return it == m_Env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
    }
    // Looks through entries of each level, since it is mostly used to show that a secret appears
    // nowhere.
    bool LogMentions(const std::string& text) const
    {
        for (const LogEntry& e : Log::Entries())
            if (e.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    ScratchFolder m_Folder;
    std::map<std::string, std::string> m_Env;
};

TEST_F(SettingsFileTest, NoFileAndNoEnvironmentGiveDefaultsQuietly)
{
    const LoadedSettings settings = LoadSettings(File(), Env());
    EXPECT_FALSE(settings.services.ads.sdkKey.IsSet());
    EXPECT_TRUE(settings.services.ads.rewardedAdUnitId.empty());
    EXPECT_FALSE(settings.services.analytics.launchKey.IsSet());
    EXPECT_EQ(settings.adSimulation.fillRate, AdSimulationSettings{}.fillRate);
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(SettingsFileTest, TheEnvironmentOverridesTheFile)
{
    // Different seeds give different keys, so a value in the result can be traced to the source it
    // came from.
    const std::string fileKey = MakeKey(86, Alnum, 1);
    const std::string envKey = MakeKey(86, Alnum, 2);
    const std::string launchKey = MakeKey(20, UpperDigits, 3);
    const std::string fileUnit = MakeKey(16, Hex, 4);
    const std::string envUnit = MakeKey(16, Hex, 5);
    WriteFileBytes(File(), R"({
      "ads": {"sdkKey": ")" + fileKey +
                               R"(", "rewardedAdUnitId": ")" + fileUnit + R"(",
              "bannerAdUnitId": ")" +
                               fileUnit + R"(",
              "simulation": {"fillRate": 0.25, "loadTime": 3, "seed": 99, "viewer": {"closeEarly": 2}}},
      "analytics": {"gameKey": "game-key-from-file", "launchKey": ")" +
                               launchKey + R"("}
    })");
    // Together with the file this covers the four combinations: the SDK key and rewarded unit are
    // in both sources, the banner unit only in the file, the secret key only here and the
    // interstitial unit in neither.
    m_Env[SettingsVariables::AdSdkKey] = envKey;
    m_Env[SettingsVariables::RewardedAdUnitId] = envUnit;
    m_Env[SettingsVariables::AnalyticsSecretKey] = "secret-from-env";

    const LoadedSettings settings = LoadSettings(File(), Env());
    EXPECT_EQ(settings.services.ads.sdkKey.Reveal(), envKey);
    EXPECT_EQ(settings.services.ads.rewardedAdUnitId, envUnit);
    EXPECT_EQ(settings.services.ads.bannerAdUnitId, fileUnit);
    EXPECT_TRUE(settings.services.ads.interstitialAdUnitId.empty());
    EXPECT_EQ(settings.services.analytics.gameKey.Reveal(), "game-key-from-file");
    EXPECT_EQ(settings.services.analytics.secretKey.Reveal(), "secret-from-env");
    EXPECT_EQ(settings.services.analytics.launchKey.Reveal(), launchKey);
    EXPECT_EQ(settings.adSimulation.fillRate, 0.25);
    EXPECT_EQ(settings.adSimulation.loadTime, 3.0);
    EXPECT_EQ(settings.adSimulation.seed, 99u);
    EXPECT_EQ(settings.adSimulation.viewer.closeEarly, 2.0);
    // The file's viewer block sets only closeEarly, so this checks that a partial block leaves its
    // other fields at their defaults.
    EXPECT_EQ(settings.adSimulation.viewer.watchToEnd, 1.0);
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(SettingsFileTest, MalformedValuesAreIgnoredNamedButNeverShown)
{
    // One character short of the 86 that are required.
    const std::string shortKey = MakeKey(85, Alnum, 6);
    // Too long at 21 characters, and the added "x" is lower case, which a launch key may not
    // contain.
    const std::string badLaunch = MakeKey(20, Alnum, 7) + "x";
    // The values break different rules: a wrong length, hex in upper case, a number in place of a
    // string, unknown names at two levels, and simulation numbers out of range.
    WriteFileBytes(File(), R"({"ads": {"sdkKey": ")" + shortKey +
                               R"(", "interstitialAdUnitId": "ABCDEF0123456789",
                              "rewardedAdUnitId": 12, "typo": 1,
                              "simulation": {"fillRate": 2, "loadTime": 0}},
                              "analytics": {"launchKey": ")" +
                               badLaunch + R"("}, "extra": {}})");
    // The right 86 characters with a dash behind them. The SDK key is now bad in both sources, so
    // there is no good value to fall back on and it must stay unset.
    const std::string badEnvKey = MakeKey(86, Alnum, 8) + "-";
    m_Env[SettingsVariables::AdSdkKey] = badEnvKey;

    const LoadedSettings settings = LoadSettings(File(), Env());
    EXPECT_FALSE(settings.services.ads.sdkKey.IsSet());
    EXPECT_TRUE(settings.services.ads.interstitialAdUnitId.empty());
    EXPECT_TRUE(settings.services.ads.rewardedAdUnitId.empty());
    EXPECT_FALSE(settings.services.analytics.launchKey.IsSet());
    EXPECT_EQ(settings.adSimulation.fillRate, 1.0) << "an invalid simulation block is ignored whole";
    EXPECT_EQ(settings.adSimulation.loadTime, AdSimulationSettings{}.loadTime);

    // The bad SDK key has to be reported twice, once by its path in the file and once by its
    // variable name, so the reader knows which source to correct.
    for (const char* named :
         {"ads.sdkKey is not 86 letters and digits", "ads.interstitialAdUnitId", "ads.rewardedAdUnitId",
          "unknown setting ads.typo", "unknown setting extra", "fillRate must be between 0 and 1",
          "analytics.launchKey", "TIMBERLOOP_AD_SDK_KEY is not 86 letters and digits"})
        EXPECT_TRUE(Log::Contains(named, LogLevel::Warning)) << named;
    EXPECT_FALSE(LogMentions(shortKey));
    EXPECT_FALSE(LogMentions(badLaunch));
    EXPECT_FALSE(LogMentions(badEnvKey));
}

TEST_F(SettingsFileTest, ANumberTooLargeToReadIsInvalidJsonNotACrash)
{
    // The parser throws a range error for it, not a syntax error.
    WriteFileBytes(File(), R"({"ads": {"simulation": {"fillRate": 3333e956322132}}, "debug": {"keys": true}})");
    // A good variable next to the broken file shows that the environment is still applied when the
    // file is dropped.
    m_Env[SettingsVariables::BannerAdUnitId] = MakeKey(16, Hex, 11);

    const LoadedSettings settings = LoadSettings(File(), Env());
    EXPECT_EQ(settings.services.ads.bannerAdUnitId, m_Env[SettingsVariables::BannerAdUnitId]);
    EXPECT_FALSE(settings.services.debug.debugKeys) << "nothing of the file is used";
    // An ASSERT, because the next line indexes the first entry. Exactly one entry also means that
    // the failed file brings no further warnings about its contents.
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
    EXPECT_TRUE(Log::Contains("is not valid JSON (a number too large to read)"));
    EXPECT_FALSE(LogMentions("3333e956322132"));
}

TEST_F(SettingsFileTest, InvalidJsonGivesItsPositionButNotItsText)
{
    const std::string key = MakeKey(86, Alnum, 9);
    // The string is never closed: a parser's own message would quote the key.
    WriteFileBytes(File(), "{\n  \"ads\": {\n    \"sdkKey\": \"" + key + "\n");
    m_Env[SettingsVariables::BannerAdUnitId] = MakeKey(16, Hex, 10);

    const LoadedSettings settings = LoadSettings(File(), Env());
    EXPECT_EQ(settings.services.ads.bannerAdUnitId, m_Env[SettingsVariables::BannerAdUnitId]);
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
    // The column is left out of the expected text, so the check does not depend on where in the
    // line the parser gives up.
    EXPECT_TRUE(Log::Contains("is not valid JSON (line 3, column"));
    EXPECT_FALSE(LogMentions(key));
    // The first 12 characters are searched for as well, because a message that quoted a shortened
    // key would pass the check above.
    EXPECT_FALSE(LogMentions(key.substr(0, 12)));
}

TEST_F(SettingsFileTest, DebugKeysAreOffUnlessTheFileOrTheEnvironmentTurnsThemOn)
{
    struct Case
    {
        const char* file;     // settings.json, or null for none
        const char* variable; // TIMBERLOOP_DEBUG_KEYS, or null for unset
        bool expected;
        const char* warning; // a warning the load must log, or null for none
    };
    // A valid variable wins over the file in both directions. One that cannot be read, such as
    // "yes", is reported and the file's true stands. The two sources have different rules: "1" is
    // good in a variable, but the number 1 is refused in the file, where only true and false
    // count.
    const Case cases[] = {
        {nullptr, nullptr, false, nullptr},
        {R"({"debug": {"keys": true}})", nullptr, true, nullptr},
        {R"({"debug": {"keys": false}})", "1", true, nullptr},
        {R"({"debug": {"keys": true}})", "false", false, nullptr},
        {nullptr, "true", true, nullptr},
        {R"({"debug": {"keys": true}})", "yes", true, "TIMBERLOOP_DEBUG_KEYS is not 1, 0, true or false"},
        {R"({"debug": {"keys": 1}})", nullptr, false, "debug.keys is not true or false"},
        {R"({"debug": {"key": true}})", nullptr, false, "unknown setting debug.key"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file ? c.file : "no file") + " / " + (c.variable ? c.variable : "unset"));
        // SetUp runs once for the whole test and not for each row, so the log, the file and the
        // map are reset here. Otherwise a warning from one row would break the rows that expect
        // silence.
        Log::Clear();
        // Removing a file that is not there is no error, so this also works for the first row.
        std::filesystem::remove(File());
        if (c.file != nullptr)
            WriteFileBytes(File(), c.file);
        m_Env.clear();
        if (c.variable != nullptr)
            m_Env[SettingsVariables::DebugKeys] = c.variable;

        const LoadedSettings settings = LoadSettings(File(), Env());
        EXPECT_EQ(settings.services.debug.debugKeys, c.expected);
        // A row without a warning is the stricter one: the log must then hold nothing at all.
        if (c.warning != nullptr)
            EXPECT_TRUE(Log::Contains(c.warning, LogLevel::Warning));
        else
            EXPECT_TRUE(Log::Entries().empty());
    }
}

TEST_F(SettingsFileTest, TheMediationDebuggerStaysShutUnlessTheFileOrTheEnvironmentOpensIt)
{
    struct Case
    {
        const char* file;     // settings.json, or null for none
        const char* variable; // TIMBERLOOP_DEBUG_MEDIATION, or null for unset
        bool expected;
    };
    // The second row keeps the two debug settings apart: turning on the debug keys must not open
    // the mediation debugger. The fourth shows that a variable can also shut what the file opens.
    const Case cases[] = {
        {nullptr, nullptr, false},
        {R"({"debug": {"keys": true}})", nullptr, false},
        {R"({"debug": {"mediationDebugger": true}})", nullptr, true},
        {R"({"debug": {"mediationDebugger": true}})", "0", false},
        {nullptr, "1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file ? c.file : "no file") + " / " + (c.variable ? c.variable : "unset"));
        std::filesystem::remove(File());
        if (c.file != nullptr)
            WriteFileBytes(File(), c.file);
        m_Env.clear();
        if (c.variable != nullptr)
            m_Env[SettingsVariables::MediationDebugger] = c.variable;
        EXPECT_EQ(LoadSettings(File(), Env()).services.debug.mediationDebugger, c.expected);
    }
}

TEST_F(SettingsFileTest, DescriptionSaysWhatIsSetWithoutValues)
{
    ServiceSettings settings;
    // Only the key and the banner unit are filled in, so one description shows both the "set" and
    // the "not set" wording, with the debug switches at their defaults.
    settings.ads.sdkKey = Secret(MakeKey(86, Alnum, 11));
    settings.ads.bannerAdUnitId = MakeKey(16, Hex, 12);
    const std::string text = DescribeSettings(settings);
    EXPECT_NE(text.find("ad SDK key set"), std::string::npos) << text;
    EXPECT_NE(text.find("banner unit set"), std::string::npos) << text;
    EXPECT_NE(text.find("launch key not set"), std::string::npos) << text;
    EXPECT_NE(text.find("debug keys off"), std::string::npos) << text;
    EXPECT_NE(text.find("mediation debugger off"), std::string::npos) << text;
    EXPECT_EQ(text.find(settings.ads.sdkKey.Reveal()), std::string::npos);
}

} // namespace
} // namespace tl::test

namespace tl::test
{
namespace
{

// A run's own ad ids: of the forms the settings accept (so the simulated network fills and shows),
// over the file's, the same for the same seed and others for another, every other variable still
// read from the environment below, and the key never in the log.
TEST_F(SettingsFileTest, SimulatedAdIdsAreValidSettingsOverTheFileAndKeepOtherVariables)
{
    m_Env[SettingsVariables::AnalyticsGameKey] = "game-key";
    // This id and the one in the file below are of the accepted form. If they do not show up in
    // the result, they were overridden and not rejected.
    m_Env[SettingsVariables::RewardedAdUnitId] = "00000000000000aa";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadSettings reads it.
    std::ofstream(File()) << R"({"ads": {"bannerAdUnitId": "00000000000000bb"}})";
    // The wrapper sits in front of Env(): it answers for the ad ids itself and passes other names
    // on, which is how "game-key" still arrives.
    const LoadedSettings first = LoadSettings(File(), WithSimulatedAdIds(Env(), 8));
    const AdSettings& ads = first.services.ads;
    EXPECT_EQ(ads.sdkKey.Length(), 86u);
    for (const std::string* unit : {&ads.rewardedAdUnitId, &ads.interstitialAdUnitId, &ads.bannerAdUnitId})
    {
        EXPECT_EQ(unit->size(), 16u);
        EXPECT_EQ(unit->find_first_not_of(Hex), std::string::npos) << *unit;
    }
    EXPECT_NE(ads.rewardedAdUnitId, "00000000000000aa");
    EXPECT_NE(ads.bannerAdUnitId, "00000000000000bb");
    EXPECT_EQ(first.services.analytics.gameKey.Reveal(), "game-key");

    // Seed 8 is used again with the same file and map and must repeat the ids; seed 9 differs in
    // nothing but the seed, so a different key can come only from it.
    const LoadedSettings again = LoadSettings(File(), WithSimulatedAdIds(Env(), 8));
    const LoadedSettings other = LoadSettings(File(), WithSimulatedAdIds(Env(), 9));
    EXPECT_EQ(again.services.ads.sdkKey, ads.sdkKey);
    EXPECT_EQ(again.services.ads.rewardedAdUnitId, ads.rewardedAdUnitId);
    EXPECT_NE(other.services.ads.sdkKey, ads.sdkKey);

    // Writes the description to the log, so the check for the key has an entry to search. The last
    // line confirms that the entry is there.
    Log::Info(DescribeSettings(first.services));
    EXPECT_FALSE(LogMentions(ads.sdkKey.Reveal()));
    EXPECT_TRUE(LogMentions("ad SDK key set"));
}

} // namespace
} // namespace tl::test
