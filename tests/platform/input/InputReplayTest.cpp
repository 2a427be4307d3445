/*
 * Proves that a recorded run of input can be saved, loaded and played back with the same result in
 * each frame. A scripted run is injected into one Input while a recorder listens; the track then
 * drives a second Input through a player, and the readable state of both is compared frame by
 * frame. Input is injected before BeginFrame and read after it, and both runs must use the same
 * frame numbers and times. Two smaller tests use handwritten tracks to check on which frame an
 * entry is played, also when that frame has passed.
 */
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputPlayer.h"
#include "platform/input/InputRecorder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tl
{
namespace
{

// Everything the game can read from the input in one frame.
struct FrameState
{
    bool touchDown = false;
    bool touch = false;
    bool touchUp = false;
    Vector2 position;
    Vector2 joystick;
    std::vector<std::string> keysDown;
    std::vector<std::string> keysHeld;
    std::vector<std::string> keysUp;

    // Compares all members, so a field added later takes part without a change here.
    bool operator==(const FrameState&) const = default;
};

// Lets the test framework print a readable state when a comparison fails. Only held keys are
// printed; key edges take part in the comparison but not in the text.
std::ostream& operator<<(std::ostream& out, const FrameState& s)
{
    out << "touch " << s.touchDown << s.touch << s.touchUp << " at (" << s.position.x << ", " << s.position.y
        << ") stick (" << s.joystick.x << ", " << s.joystick.y << ") keys";
    for (const std::string& k : s.keysHeld)
        out << " " << k;
    return out;
}

// The braces fill FrameState in the order its members are declared, so reordering the struct means
// reordering this list. The three key lists start empty and are filled by the loop.
FrameState Read(const Input& input)
{
    FrameState s{input.GetTouchDown(),
                 input.GetTouch(),
                 input.GetTouchUp(),
                 input.TouchPosition(),
                 input.Joystick(),
                 {},
                 {},
                 {}};
    for (std::string_view name : KeyNames())
    {
        // The names come from KeyNames() itself, so the lookup finds a key and the optional can be
        // dereferenced.
        const Key key = *Key::Find(name);
        if (input.GetKeyDown(key))
            s.keysDown.emplace_back(name);
        if (input.GetKey(key))
            s.keysHeld.emplace_back(name);
        if (input.GetKeyUp(key))
            s.keysUp.emplace_back(name);
    }
    return s;
}

// Must be beyond 51, the last frame in which Drive does something, so that the quiet frames after
// the script are compared as well.
constexpr int g_Frames = 60;

double TimeOf(int frame)
{
    // The divisor is a double on purpose: frame 30 gives 0.5, while integer division would give 0
    // for frames 1 to 59.
    return frame / 60.0;
}

// A run of the kinds of input the game meets: a drag that steers the stick past its rim, a tap within
// one frame, keys held across frames and pressed within one, and an autopilot setting the stick every
// frame, often to the value already in force. Injected between frames, as the window and the game do.
int Drive(Input& input, int frame)
{
    // Counts the SetJoystick calls of this frame, so the test can show that the track holds fewer
    // entries than there were calls.
    int joystickCalls = 0;
    if (frame == 1)
        input.InjectTouchDown({500.0f, 500.0f});
    if (frame >= 2 && frame <= 20)
        input.InjectTouchMove(
            {500.0f + 7.3f * static_cast<float>(frame), 500.0f - 3.1f * static_cast<float>(frame)});
    if (frame == 10)
        input.InjectKeyDown("Z");
    if (frame == 21)
        input.InjectTouchUp({650.0f, 440.0f});
    // Down and up both come before the same BeginFrame, so frame 22 has to show both edges.
    if (frame == 22)
    {
        input.InjectTouchDown({100.0f, 100.0f});
        input.InjectTouchUp({101.0f, 100.0f});
    }
    if (frame == 25)
        input.InjectKeyUp("Z");
    if (frame == 26)
    {
        input.InjectKeyDown("C");
        input.InjectKeyUp("C");
        input.InjectKeyDown("Left");
    }
    if (frame >= 28 && frame <= 50)
    {
        // Integer division: frames 28 to 50 give the steps 7 to 12, so 23 calls set only six
        // different values.
        int step = frame / 4; // the stick turns every fourth frame and holds in between
        float angle = 0.35f * static_cast<float>(step);
        // A length of 1.3 lies outside the unit disc, so the run also covers a stick value that
        // the input has to clamp.
        input.SetJoystick(Vector2(std::cos(angle), std::sin(angle)) * 1.3f);
        ++joystickCalls;
    }
    // This touch is never released. From frame 51 on, when the injected stick is zero, the stick
    // follows the touch, which by then is 20 to the right of where it went down.
    if (frame == 40)
        input.InjectTouchDown({300.0f, 300.0f});
    if (frame == 45)
        input.InjectTouchMove({320.0f, 300.0f});
    if (frame == 51)
    {
        input.SetJoystick(Vector2::Zero());
        input.InjectKeyUp("Left");
        ++joystickCalls;
    }
    return joystickCalls;
}

TEST(InputReplay, RecordedRunReplaysFrameForFrameAfterSaveAndLoad)
{
    std::vector<FrameState> live;
    InputTrack recorded;
    int joystickCalls = 0;
    {
        // The recorder is attached before the first injection so that nothing is missed. Its track
        // is copied out before both objects end with this block.
        Input input;
        InputRecorder recorder(input);
        for (int f = 1; f <= g_Frames; ++f)
        {
            joystickCalls += Drive(input, f);
            input.BeginFrame(f, TimeOf(f));
            live.push_back(Read(input));
        }
        recorded = recorder.Track();
    }
    // Index 21 is frame 22, because live starts with frame 1.
    ASSERT_EQ(live[21].touchDown && live[21].touchUp, true) << "the script's tap shows in its frame";

    // The stick is recorded as a level: one entry per change, not one per call.
    int joystickEntries = 0;
    for (const InputEvent& e : recorded.inputs)
        joystickEntries += e.type == InputEventType::Joystick ? 1 : 0;
    // The script makes 24 calls, 23 from the autopilot and one with zero, and the recorder keeps 7
    // of them.
    EXPECT_EQ(joystickEntries, 7) << "six distinct autopilot settings and the final zero";
    EXPECT_GT(joystickCalls, joystickEntries);

    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "input-replay-round-trip.json";
    ASSERT_EQ(recorded.Save(file), "");
    InputTrackResult loaded = InputTrack::Load(file);
    // Deleted before the result is checked, because a failed ASSERT leaves the test at once and
    // the file would stay.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(loaded.track, recorded);

    // Drive isn't called for this input: whatever it shows comes from the player.
    Input replay;
    InputPlayer player(replay, loaded.track);
    // Records what the player injects. It gets the same frame times as the first recorder, so the
    // two tracks can be compared whole.
    InputRecorder again(replay);
    for (int f = 1; f <= g_Frames; ++f)
    {
        replay.BeginFrame(f, TimeOf(f));
        EXPECT_EQ(Read(replay), live[static_cast<size_t>(f - 1)]) << "frame " << f;
    }
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(again.Track(), recorded) << "recording a replay gives back the track";
}

// Builds a key entry; value keeps its default because a key has no position.
InputEvent KeyEvent(InputEventType type, std::int64_t frame, std::string key)
{
    InputEvent e;
    e.type = type;
    e.frame = frame;
    e.key = std::move(key);
    return e;
}

// Serves touches and the joystick alike, since both carry their vector in value; key stays at its
// default.
InputEvent PointEvent(InputEventType type, std::int64_t frame, Vector2 value)
{
    InputEvent e;
    e.type = type;
    e.frame = frame;
    e.value = value;
    return e;
}

TEST(InputReplay, PlayerInjectsEachEntryIntoTheFrameItNames)
{
    InputTrack track;
    // Listed in rising frame order. Frame 5 holds a whole tap and frame 6 mixes a stick with a
    // key, so several entries for one frame are covered.
    track.inputs = {
        KeyEvent(InputEventType::KeyDown, 3, "X"),
        PointEvent(InputEventType::TouchDown, 5, {10.0f, 10.0f}),
        PointEvent(InputEventType::TouchUp, 5, {12.0f, 10.0f}),
        PointEvent(InputEventType::Joystick, 6, {0.0f, 1.0f}),
        KeyEvent(InputEventType::KeyUp, 6, "X"),
    };
    Input input;
    InputPlayer player(input, track);
    // Injected by hand next to the player, to show that a replay doesn't shut out other input.
    input.InjectKeyDown("Space");
    std::vector<FrameState> seen;
    for (int f = 1; f <= 7; ++f)
    {
        input.BeginFrame(f);
        seen.push_back(Read(input));
        // The last entry belongs to frame 6, so the player is finished from that frame on and not
        // one frame later.
        EXPECT_EQ(player.Finished(), f >= 6) << "frame " << f;
    }
    EXPECT_EQ(seen[0].keysDown, std::vector<std::string>{"Space"}) << "live input still counts";
    EXPECT_EQ(seen[1].keysHeld, std::vector<std::string>{"Space"});
    EXPECT_EQ(seen[2].keysDown, std::vector<std::string>{"X"});
    EXPECT_FALSE(seen[3].touchDown);
    // Index 4 is frame 5: the tap shows both edges but isn't held, and the position is that of the
    // up.
    EXPECT_TRUE(seen[4].touchDown && seen[4].touchUp && !seen[4].touch);
    EXPECT_EQ(seen[4].position, Vector2(12.0f, 10.0f));
    EXPECT_EQ(seen[4].joystick, Vector2::Zero());
    EXPECT_EQ(seen[5].joystick, Vector2(0.0f, 1.0f));
    EXPECT_EQ(seen[5].keysUp, std::vector<std::string>{"X"});
    // Frame 7 has no entry. The stick is a level and keeps its last value until another one is
    // set.
    EXPECT_EQ(seen[6].joystick, Vector2(0.0f, 1.0f));
    EXPECT_EQ(player.Played(), track.inputs.size());
}

// The first frame begun is 3, so the entries for frames 0 and 1 are overdue. Both are played in
// frame 3 and reported in one warning, while the entry for frame 4 has to wait.
TEST(InputReplay, EntriesOfFramesAlreadyGoneArePlayedLateAndSaidSo)
{
    // The warning is expected, so it is kept off the output; clearing the log makes sure that the
    // text found later comes from this test.
    Log::SetEcho(false);
    Log::Clear();
    InputTrack track;
    track.inputs = {KeyEvent(InputEventType::KeyDown, 0, "C"), KeyEvent(InputEventType::KeyDown, 1, "X"),
                    KeyEvent(InputEventType::KeyDown, 4, "Z")};
    Input input;
    // Held in an optional so that the player can be destroyed while the input it feeds lives on.
    std::optional<InputPlayer> player(std::in_place, input, track);
    input.BeginFrame(3);
    EXPECT_TRUE(input.GetKeyDown("C") && input.GetKeyDown("X"));
    EXPECT_FALSE(input.GetKey("Z"));
    EXPECT_TRUE(Log::Contains("2 input(s) of earlier frames played late at frame 3", LogLevel::Warning));

    // A player gone leaves nothing behind in the input; the rest of its track is not played.
    player.reset();
    EXPECT_FALSE(input.HasFrameSource());
    // Frame 4 is when Z was due, so this would show a player that is still connected.
    input.BeginFrame(4);
    EXPECT_FALSE(input.GetKey("Z"));
    Log::SetEcho(true);
}

} // namespace
} // namespace tl
