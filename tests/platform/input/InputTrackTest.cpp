/*
 * Checks how input tracks are read from and written to JSON, through real files. The fixture gives
 * each test a folder of its own; a test writes text there with Write, or a track with Save, and
 * hands the path to InputTrack::Load. The result carries either a track, compared with events
 * built by Event, or an error text that is searched for the file, the entry and the cause.
 */
#include "platform/input/InputTrack.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl
{
namespace
{

// The folder takes the running test's name, so two tests of this fixture never see each other's
// files. TearDown runs even when a failed ASSERT leaves the test body early.
class InputTrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::path(::testing::TempDir()) / (std::string("input-track-") + info->name());
        // Clears what a run that died before TearDown may have left, so a stale file can't stand
        // in for one the test expects to be missing.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The stream is a temporary that is flushed and closed at the end of its statement, so the
    // returned path can be loaded at once.
    std::filesystem::path Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::path file = folder / name;
        std::ofstream(file) << text;
        return file;
    }

    std::filesystem::path folder;
};

// Key events pass an empty value and pointer events leave the key empty. Whole events are
// compared, so these blanks also demand that Load leaves the unused field at its default.
InputEvent Event(InputEventType type, std::int64_t frame, double time, Vector2 value, std::string key = {})
{
    InputEvent e;
    e.type = type;
    e.frame = frame;
    e.time = time;
    e.value = value;
    e.key = std::move(key);
    return e;
}

TEST_F(InputTrackTest, ReadsEveryKindOfEntry)
{
    // The first entry has no time and must load as 0.0, the last has its fields in another order,
    // and two entries share frame 12, since frames may repeat but not go back.
    std::filesystem::path file = Write("track.json", R"([
        {"frame": 0, "type": "joystick", "value": [0.5, -0.25]},
        {"frame": 12, "time": 0.2, "type": "touchDown", "point": [540, 960]},
        {"frame": 12, "time": 0.2, "type": "touchMove", "point": [550.5, 940]},
        {"frame": 13, "time": 0.21, "type": "touchUp", "point": [551, 939]},
        {"frame": 30, "time": 0.5, "type": "keyDown", "key": "C"},
        {"time": 0.52, "frame": 31, "key": "Space", "type": "keyUp"}
    ])");
    InputTrackResult result = InputTrack::Load(file);
    ASSERT_TRUE(result.Ok()) << result.error;
    const std::vector<InputEvent> expected = {
        Event(InputEventType::Joystick, 0, 0.0, {0.5f, -0.25f}),
        Event(InputEventType::TouchDown, 12, 0.2, {540.0f, 960.0f}),
        Event(InputEventType::TouchMove, 12, 0.2, {550.5f, 940.0f}),
        Event(InputEventType::TouchUp, 13, 0.21, {551.0f, 939.0f}),
        Event(InputEventType::KeyDown, 30, 0.5, {}, "C"),
        Event(InputEventType::KeyUp, 31, 0.52, {}, "Space"),
    };
    EXPECT_EQ(result.track.inputs, expected);
}

TEST_F(InputTrackTest, SaveAndLoadKeepEveryValueExactlyAndLegibly)
{
    InputTrack track;
    // 1/60 and 1/3 have no finite binary or decimal form, so they come back equal only if enough
    // digits are written. 16777217 is 2^24 + 1, which a float rounds to 16777216.
    track.inputs = {
        Event(InputEventType::Joystick, 1, 1.0 / 60.0, {0.1f, -0.70710677f}),
        Event(InputEventType::TouchDown, 2, 2.0 / 60.0, {1.0f / 3.0f, 1e-7f}),
        Event(InputEventType::TouchMove, 2, 2.0 / 60.0, {-0.0f, 16777217.0f}),
        Event(InputEventType::TouchUp, 5, 5.0 / 60.0, {1079.75f, 0.0f}),
        Event(InputEventType::KeyDown, 7, 0.125, {}, "Escape"),
        Event(InputEventType::KeyUp, 9, 0.15, {}, "Left"),
    };
    std::filesystem::path file = folder / "saved.json";
    // Save returns an error text, and an empty one means success.
    ASSERT_EQ(track.Save(file), "");

    InputTrackResult loaded = InputTrack::Load(file);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(loaded.track, track);

    std::string text = track.ToJson();
    // Floats must be written with the few digits that identify them as floats. Widened to double
    // first, 0.1f would print as 0.10000000149011612.
    EXPECT_NE(text.find("[0.1,-0.70710677]"), std::string::npos) << text;
    // Fixes the field order and the compact spacing as well as the values.
    EXPECT_NE(text.find(R"({"frame":7,"time":0.125,"type":"keyDown","key":"Escape"})"), std::string::npos)
        << text;
    EXPECT_EQ(InputTrack{}.ToJson(), "[]\n");
}

// One malformed file and the parts its error message must contain.
struct BadTrack
{
    std::string text;
    std::vector<const char*> mustSay; ///< Fragments the error names besides the file.
};

// Each text goes to a file and through Load, which must fail, hand back no events, and start its
// message with the path.
TEST_F(InputTrackTest, BadTrackIsAnErrorNamingTheFileAndTheEntry)
{
    // Put before a bad entry to move it along the list: one copy makes it entry [1], two copies
    // entry [2], which shows that the reported index is really counted.
    const std::string good = R"({"frame": 1, "type": "keyDown", "key": "C"})";
    // Some numbers are valid JSON but don't fit their field. 18446744073709551615 is 2^64 - 1, too
    // big for a signed 64-bit frame; 1e300 fits a double but not a float coordinate; the joystick
    // value [2, 0] has length 2, beyond the unit disc.
    const std::vector<BadTrack> cases = {
        {R"([{"frame": 1,)", {"not valid JSON", "line 1"}},
        {R"({"frame": 1})", {"must be a JSON list", "object"}},
        {"", {"not valid JSON"}},
        // Past any double: the JSON library throws a range error of its own, not a syntax error.
        {R"([{"frame": 1, "time": 15.8166e67491570115, "type": "keyDown", "key": "C"}])",
         {"not valid JSON", "number overflow"}},
        {"[5]", {"entry [0]", "must be an object"}},
        {R"([{"type": "keyDown", "key": "C"}])", {"entry [0]", "missing \"frame\""}},
        {R"([{"frame": 1.5, "type": "keyDown", "key": "C"}])", {"entry [0]", "whole number"}},
        {R"([{"frame": -1, "type": "keyDown", "key": "C"}])", {"entry [0]", "negative"}},
        {R"([{"frame": 18446744073709551615, "type": "keyDown", "key": "C"}])",
         {"entry [0]", "out of range"}},
        {"[" + good + R"(, {"frame": 0, "type": "keyUp", "key": "C"}])",
         {"entry [1]", "frame 0 comes after frame 1"}},
        {"[" + good + R"(, {"frame": 2, "type": "tap", "point": [1, 2]}])",
         {"entry [1]", "unknown type \"tap\""}},
        {R"([{"frame": 2, "point": [1, 2]}])", {"entry [0]", "missing \"type\""}},
        {R"([{"frame": 2, "type": 3}])", {"entry [0]", "\"type\" must be a string"}},
        {"[" + good + "," + good + R"(, {"frame": 2, "type": "touchUp"}])",
         {"entry [2]", "missing \"point\""}},
        {R"([{"frame": 2, "type": "touchDown", "point": [1]}])", {"entry [0]", "list of two numbers"}},
        {R"([{"frame": 2, "type": "touchDown", "point": ["a", 2]}])", {"entry [0]", "list of two numbers"}},
        {R"([{"frame": 2, "type": "touchDown", "point": [1e300, 0]}])", {"entry [0]", "out of range"}},
        {R"([{"frame": 2, "type": "touchDown", "pos": [1, 2]}])", {"entry [0]", "unknown field \"pos\""}},
        {R"([{"frame": 2, "type": "joystick", "value": [0, 1], "key": "C"}])",
         {"entry [0]", "unknown field \"key\""}},
        {R"([{"frame": 2, "type": "joystick", "value": [2, 0]}])", {"entry [0]", "outside the unit disc"}},
        {R"([{"frame": 2, "type": "joystick"}])", {"entry [0]", "missing \"value\""}},
        {"[" + good + R"(, {"frame": 2, "type": "keyDown", "key": "c"}])",
         {"entry [1]", "unknown key \"c\""}},
        {R"([{"frame": 2, "type": "keyUp", "key": 67}])", {"entry [0]", "\"key\" must be a string"}},
        {R"([{"frame": 2, "type": "keyUp"}])", {"entry [0]", "missing \"key\""}},
        {R"([{"frame": 2, "time": "soon", "type": "keyUp", "key": "C"}])",
         {"entry [0]", "\"time\" must be a number"}},
    };
    int index = 0;
    for (const BadTrack& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::filesystem::path file = Write("bad-" + std::to_string(index++) + ".json", c.text);
        InputTrackResult result = InputTrack::Load(file);
        EXPECT_FALSE(result.Ok());
        // Entries read before the bad one must be dropped too, so a caller never gets half a
        // track.
        EXPECT_TRUE(result.track.inputs.empty());
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // when the message begins with the path and npos otherwise.
        EXPECT_EQ(result.error.rfind(file.string() + ": ", 0), 0u) << result.error;
        for (const char* fragment : c.mustSay)
            EXPECT_NE(result.error.find(fragment), std::string::npos)
                << "missing '" << fragment << "' in: " << result.error;
    }
}

TEST_F(InputTrackTest, MissingOrUnwritableFileIsAnErrorNamingIt)
{
    std::filesystem::path missing = folder / "nowhere.json";
    InputTrackResult result = InputTrack::Load(missing);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find(missing.string()), std::string::npos) << result.error;

    // The parent folder doesn't exist, and Save is expected to fail rather than create it.
    std::filesystem::path unwritable = folder / "no-such-folder" / "out.json";
    std::string error = InputTrack{}.Save(unwritable);
    EXPECT_NE(error.find(unwritable.string()), std::string::npos) << error;
}

} // namespace
} // namespace tl
