/*
 * Checks the preference store end to end against real files: values go in through one store object
 * and are read back through a second one on the same path, or by decoding the file's bytes
 * directly. The fixture supplies the folder and an empty log, which lets tests assert how many
 * lines a store wrote. Two helpers change the surroundings, one by switching the process to a
 * comma-decimal locale and one by making file creation fail. The last tests skip the store object
 * and call the encoder and decoder themselves, to pin down the text format.
 */
#include "engine/stores/FilePreferences.h"

#include "platform/core/Log.h"
#include "tests/support/ScratchFolder.h"

#include <bit>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tl::test
{
namespace
{

// Float equality would be too weak and too strict here: it treats -0 and 0 as equal, and a NaN as
// different even from itself. Comparing the raw bits settles both.
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Tests build keys from an entry's index ("float3" or "f3" for the fourth one) and print that
// index on failure, so order matters only within a run.
const uint32_t FloatPatterns[] = {
    0x00000000u, // 0
    0x80000000u, // -0
    0x3dcccccdu, // 0.1f
    0x3eaaaaabu, // 1/3
    0x00000001u, // smallest subnormal
    0x7f7fffffu, // largest finite
    0xff800000u, // -infinity
    0x7fc00001u, // a NaN with a payload
    0x4049999au, // 3.15f: prints as "3,15" under a comma locale
};

class FilePreferencesTest : public ::testing::Test
{
protected:
    // The log is reached through static calls and outlives a test, so lines left by an earlier
    // test would spoil the exact counts asserted below.
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Clear();
    }
    // Echo is shared by the whole process; left off, it would stay off for whichever suite runs
    // next.
    void TearDown() override { Log::SetEcho(true); }

    std::filesystem::path File() const { return m_Folder / "preferences.json"; }

    ScratchFolder m_Folder;
};

TEST_F(FilePreferencesTest, ValuesComeBackBitForBitAfterARestart)
{
    const int32_t ints[] = {0, 1, -1, INT32_MIN, INT32_MAX};
    // The last string needs its explicit length: 3 bytes of "nul", the zero byte and 6 of "inside"
    // make 10. Without it the constructor would stop at the zero and test only "nul".
    const std::string strings[] = {"", "plain", "quote \" backslash \\ newline \n tab \t",
                                   "caf\xc3\xa9 \xe6\x9c\xa8", std::string("nul\0inside", 10)};
    {
        // The inner scope destroys this store before the next one opens, so the values below can
        // only come from the file.
        FilePreferences prefs(File());
        for (size_t i = 0; i < std::size(ints); ++i)
            prefs.SetInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(FloatPatterns); ++i)
            prefs.SetFloat("float" + std::to_string(i), std::bit_cast<float>(FloatPatterns[i]));
        for (size_t i = 0; i < std::size(strings); ++i)
            prefs.SetString("string" + std::to_string(i), strings[i]);
    }
    FilePreferences reopened(File());
    // Rules out that the right values came from a fallback copy rather than from the file itself.
    EXPECT_EQ(reopened.LoadedFrom(), StoreSource::Main);
    // The default 42 is not among the stored values, here or in the float loop, so a lost key
    // cannot pass as a match.
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(reopened.GetInt("int" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(FloatPatterns); ++i)
        EXPECT_EQ(Bits(reopened.GetFloat("float" + std::to_string(i), 42.0f)), FloatPatterns[i]) << i;
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(reopened.GetString("string" + std::to_string(i), "default"), strings[i]) << i;
    EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(FilePreferencesTest, EveryChangeIsOnDiskWhenTheCallReturns)
{
    FilePreferences prefs(File());
    // Reads the file again on each call and ignores what the store holds in memory. A file that
    // does not decode becomes an empty map, on which at() throws and fails the test.
    auto onDisk = [&] { return DecodePreferences(ReadFileBytes(File())).value_or(PreferenceValues{}); };

    prefs.SetInt("LevelNumber", 3);
    EXPECT_EQ(std::get<int32_t>(onDisk().at("LevelNumber")), 3);
    prefs.SetFloat("KEY_PROGRESSION_SPRINTSPEED", 2.5f);
    EXPECT_EQ(std::get<float>(onDisk().at("KEY_PROGRESSION_SPRINTSPEED")), 2.5f);
    prefs.SetString("Name", "x");
    // Each save writes the full set of values: the two earlier keys are still there beside the new
    // one.
    EXPECT_EQ(onDisk().size(), 3u);
    prefs.DeleteKey("LevelNumber");
    EXPECT_EQ(onDisk().count("LevelNumber"), 0u);
    prefs.DeleteAll();
    EXPECT_TRUE(onDisk().empty());
    // Deleting everything saves an empty set; it does not remove the file.
    EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_F(FilePreferencesTest, AKeyHoldsOneValueOfOneType)
{
    FilePreferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("Sound"));
    EXPECT_EQ(prefs.GetInt("Sound", 1), 1);

    prefs.SetInt("Sound", 0);
    prefs.SetFloat("Sound", 0.5f);
    EXPECT_TRUE(prefs.HasKey("Sound"));
    // The default of 7 tells the cases apart: the replaced int, or 0.5 cut down to an int, would
    // both give 0.
    EXPECT_EQ(prefs.GetInt("Sound", 7), 7);
    EXPECT_EQ(prefs.GetFloat("Sound"), 0.5f);
    EXPECT_EQ(prefs.GetString("Sound", "none"), "none");

    prefs.DeleteKey("Sound");
    // Deleting a key that was never set must pass without an exception.
    prefs.DeleteKey("NeverSet");
    EXPECT_FALSE(prefs.HasKey("Sound"));
    EXPECT_EQ(prefs.GetFloat("Sound", -1.0f), -1.0f);
}

TEST_F(FilePreferencesTest, DeletionsLastAcrossARestart)
{
    {
        FilePreferences prefs(File());
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.DeleteKey("a");
    }
    {
        FilePreferences prefs(File());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        prefs.DeleteAll();
    }
    FilePreferences prefs(File());
    EXPECT_TRUE(prefs.Values().empty());
}

// A process locale that writes decimals with a comma. Builds one with localedef when the system has
// none installed.
class CommaLocale
{
public:
    // Takes the first installed locale that really prints a comma, and otherwise compiles one into
    // the scratch folder. If that fails too, the object stays inactive and the caller has to check
    // Active().
    explicit CommaLocale(const std::filesystem::path& scratch)
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (Use(name))
                return;
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + (scratch / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
        {
            // This must come before setlocale, which looks in LOCPATH for a folder with the
            // locale's name; that is why the output folder above is called de_DE.UTF-8.
            setenv("LOCPATH", scratch.c_str(), 1);
            m_SetPath = true;
            Use("de_DE.UTF-8");
        }
    }
    // Runs whether or not a locale was found, since a failed attempt may still have changed the
    // global one. It goes to the C locale, not to whatever was set before.
    ~CommaLocale()
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
        if (m_SetPath)
            unsetenv("LOCPATH");
    }
    bool Active() const { return m_Active; }

private:
    // Sets both the C locale, which printf and strtod follow, and the C++ global one, which new
    // streams pick up. It then formats 0.5 as a probe: "0,5" makes the locale active, while "0.5"
    // returns false and lets the caller try the next name.
    bool Use(const char* name)
    {
        if (std::setlocale(LC_ALL, name) == nullptr)
            return false;
        std::locale::global(std::locale(name));
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        m_Active = std::string(text) == "0,5";
        return m_Active;
    }

    bool m_Active = false;
    bool m_SetPath = false;
};

TEST_F(FilePreferencesTest, FloatsReadBackIdenticalUnderACommaDecimalLocale)
{
    // Declared outside the block so that it outlives the locale object that may have been loaded
    // from it.
    ScratchFolder localeFolder;
    {
        CommaLocale comma(localeFolder.Path());
        // Without a comma locale the test would prove nothing, so it fails here instead of
        // passing.
        ASSERT_TRUE(comma.Active())
            << "no comma-decimal locale could be set (is the locales package installed?)";
        {
            FilePreferences prefs(File());
            for (size_t i = 0; i < std::size(FloatPatterns); ++i)
                prefs.SetFloat("f" + std::to_string(i), std::bit_cast<float>(FloatPatterns[i]));
        }
        FilePreferences underComma(File());
        for (size_t i = 0; i < std::size(FloatPatterns); ++i)
            EXPECT_EQ(Bits(underComma.GetFloat("f" + std::to_string(i))), FloatPatterns[i]) << i;
    }
    // Written under the comma locale, read under the C locale: the same bits.
    FilePreferences underC(File());
    for (size_t i = 0; i < std::size(FloatPatterns); ++i)
        EXPECT_EQ(Bits(underC.GetFloat("f" + std::to_string(i))), FloatPatterns[i]) << i;
}

// Fails every file creation while `failing` is set, as a full or read-only disk does.
class FailingIo : public PosixStoreIo
{
public:
    // Returns the error before touching the disk or setting the handle; the other operations stay
    // the real ones.
    std::error_code Create(const std::filesystem::path& file, int& handle) override
    {
        if (failing)
            return std::make_error_code(std::errc::no_space_on_device);
        return PosixStoreIo::Create(file, handle);
    }
    bool failing = false;
};

TEST_F(FilePreferencesTest, FailedWritesAreLoggedOnceAndCompletedBySave)
{
    FailingIo io;
    // The store is given a pointer to io, so io is declared first and destroyed last.
    FilePreferences prefs(File(), {true, &io});
    prefs.SetInt("Coins", 1);

    io.failing = true;
    prefs.SetInt("Coins", 2);
    prefs.SetInt("Coins", 3);
    EXPECT_EQ(prefs.GetInt("Coins"), 3);
    // Two saves failed but only one error line may appear, so a full disk does not flood the log.
    // The value in memory still moved on to 3.
    EXPECT_EQ(Log::Count("cannot create its scratch file", LogLevel::Error), 1u);
    EXPECT_FALSE(prefs.Save());

    io.failing = false;
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(Log::Contains("written again"));
    // A fresh store finds 3, the latest value, so the retry wrote the current state and not the
    // first change that failed.
    EXPECT_EQ(FilePreferences(File()).GetInt("Coins"), 3);
}

TEST_F(FilePreferencesTest, DecoderRejectsValuesItDoesNotWrite)
{
    // Covers a wrong root, values without exactly one type tag, unknown tags and mismatched types.
    // The integers sit just outside the 32-bit range, and 4294967295 would turn into -1 if it were
    // merely cut to 32 bits. Float bits must be exactly eight lowercase hex digits, so "3F800000"
    // and the seven-digit "3f80000" both fail.
    const char* payloads[] = {
        R"([])",
        R"({"k":1})",
        R"({"k":{}})",
        R"({"k":{"int":1,"float":"00000000"}})",
        R"({"k":{"int":2147483648}})",
        R"({"k":{"int":4294967295}})",
        R"({"k":{"int":18446744073709551615}})",
        R"({"k":{"int":-2147483649}})",
        R"({"k":{"int":1.5}})",
        R"({"k":{"float":"3F800000"}})",
        R"({"k":{"float":"3f80000"}})",
        R"({"k":{"float":1.0}})",
        R"({"k":{"string":3}})",
        R"({"k":{"bool":true}})",
    };
    for (const char* payload : payloads)
    {
        std::string why;
        EXPECT_FALSE(DecodePreferencesPayload(payload, &why).has_value()) << payload;
        EXPECT_FALSE(why.empty()) << payload;
    }
    // The accepted counterpart: both ends of the int32 range pass, and 3f800000 is the bit pattern
    // of 1.0f.
    const auto good = DecodePreferencesPayload(
        R"({"a":{"int":-5},"b":{"float":"3f800000"},"c":{"string":""},"d":{"int":2147483647},"e":{"int":-2147483648}})");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(std::get<int32_t>(good->at("a")), -5);
    EXPECT_EQ(std::get<int32_t>(good->at("d")), INT32_MAX);
    EXPECT_EQ(std::get<int32_t>(good->at("e")), INT32_MIN);
    EXPECT_EQ(std::get<float>(good->at("b")), 1.0f);
}

// The same value, bit for bit for floats.
bool SameValue(const PreferenceValues::mapped_type& a, const PreferenceValues::mapped_type& b)
{
    // Has to come first, because std::get<float>(b) throws when b holds another type.
    if (a.index() != b.index())
        return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// The store writes its plain values itself and the rest through the JSON library: either way the
// text is what the library writes for what it reads back, and it reads back as the values written.
TEST_F(FilePreferencesTest, FilesAreByteForByteWhatTheJsonLibraryWritesForTheirValues)
{
    struct Case
    {
        PreferenceValues written;
        PreferenceValues read; ///< Empty: as written.
    };
    // Rows move from plain values to text that JSON must escape and then to bytes outside ASCII.
    const Case cases[] = {
        {{}, {}},
        {{{"Coins", 120}}, {}},
        {{{"CustomersSpawned", 16}, {"Music", 1.0f}, {"Name", "Level 2"}, {"a", INT32_MIN}, {"b", INT32_MAX}},
         {}},
        {{{"NaN", std::bit_cast<float>(0x7fc00001u)}, {"Zero", -0.0f}, {"Tiny", std::bit_cast<float>(1u)}},
         {}},
        {{{"Quote", "say \"hi\""}, {"Back\\slash", 1}}, {}},
        {{{"Line", "one\ntwo\t\x01"}, {"Empty", ""}}, {}},
        {{{"Accent", "caf\xc3\xa9"}, {"Broken", "bad \xff byte"}},
         {{"Accent", "caf\xc3\xa9"}, {"Broken", "bad \xef\xbf\xbd byte"}}}, // the library replaces the byte
    };
    for (const Case& c : cases)
    {
        const std::string file = EncodePreferences(c.written);
        const std::optional<std::string_view> payload = DecodeStoreFile(file, "timberloop-preferences");
        ASSERT_TRUE(payload.has_value()) << file;
        const nlohmann::json parsed = nlohmann::json::parse(*payload);
        // Parsing and dumping again must reproduce the payload exactly, so indentation, escapes
        // and key order all have to match. The library sorts object keys, which puts "Name" before
        // "a".
        EXPECT_EQ(parsed.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), *payload);
        const std::optional<PreferenceValues> back = DecodePreferences(file);
        ASSERT_TRUE(back.has_value()) << file;
        const PreferenceValues& expected = c.read.empty() ? c.written : c.read;
        // Equal sizes plus the loop over expected keys also rule out extra keys.
        ASSERT_EQ(back->size(), expected.size()) << file;
        for (const auto& [key, value] : expected)
            EXPECT_TRUE(back->contains(key) && SameValue(back->at(key), value)) << key;
    }
}

} // namespace
} // namespace tl::test
