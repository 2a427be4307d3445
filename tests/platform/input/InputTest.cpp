/*
 * Pins down the rules by which injected events become the state of a frame. Injections wait until
 * BeginFrame, which turns them into edges, held states, a position and a stick value that stay the
 * same until the next frame. Tables hold the cases for edges, for the touch stick and for
 * clamping; the other tests follow a sequence of frames on the fixture's input. The stick has two
 * sources, a touch dragged from where it went down and a value set from outside, and several tests
 * check which of them counts.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tl
{
namespace
{

// Gives each test its own input. Events are injected first and become visible with the Step that
// follows.
class InputTest : public ::testing::Test
{
protected:
    // Counts up before the call, so the first frame is 1 and the numbers always rise.
    void Step() { input.BeginFrame(++frame); }

    Input input;
    std::int64_t frame = 0;
};

// For stick values that went through a division or a scaling, where the last bits of a float may
// differ.
void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

enum class Press
{
    Down,
    Up,
};

// What one frame shows. Down and up can both be true, and held is the state after the last event
// of the frame.
struct Edges
{
    bool down;
    bool held;
    bool up;
};

struct EdgeCase
{
    const char* name;
    std::vector<std::vector<Press>> frames; ///< What is injected before each BeginFrame.
    std::vector<Edges> expected;            ///< What each frame then shows.
};

// Each inner list is one frame, with its results in the order down, held, up. In the third case a
// held key is released and pressed again within one frame: both edges show and it is still held,
// hence true, true, true.
const std::vector<EdgeCase> g_EdgeCases = {
    {"press, hold, release",
     {{Press::Down}, {}, {Press::Up}, {}},
     {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}}},
    {"down and up within one frame both show, released after",
     {{Press::Down, Press::Up}, {}},
     {{true, false, true}, {false, false, false}}},
    {"release and press again within one frame: both edges, still held",
     {{Press::Down}, {Press::Up, Press::Down}, {}},
     {{true, true, false}, {true, true, true}, {false, true, false}}},
    {"two taps within one frame collapse into one down and one up",
     {{Press::Down, Press::Up, Press::Down, Press::Up}, {}},
     {{true, false, true}, {false, false, false}}},
    {"a repeated down while held gives no new edge",
     {{Press::Down}, {Press::Down}, {Press::Up}},
     {{true, true, false}, {false, true, false}, {false, false, true}}},
    {"an up while not held is ignored",
     {{Press::Up}, {Press::Down, Press::Up, Press::Up}},
     {{false, false, false}, {true, false, true}}},
};

// The same rules hold for the primary touch (and its mouse names) and for keys.
TEST_F(InputTest, EdgesLastExactlyTheFrameTheyHappenIn)
{
    for (const EdgeCase& c : g_EdgeCases)
    {
        SCOPED_TRACE(c.name);
        // The fixture's input isn't used here, because a press left held by one case would change
        // the edges of the next.
        Input fresh;
        std::int64_t f = 0;
        for (size_t i = 0; i < c.frames.size(); ++i)
        {
            SCOPED_TRACE("frame " + std::to_string(i));
            // All events of a frame go in before its BeginFrame; calling it between them would
            // spread the case over several frames.
            for (Press p : c.frames[i])
            {
                if (p == Press::Down)
                {
                    // Touch and key get the same events, so one expected row can check both.
                    fresh.InjectTouchDown({10.0f, 20.0f});
                    fresh.InjectKeyDown("Space");
                }
                else
                {
                    fresh.InjectTouchUp({10.0f, 20.0f});
                    fresh.InjectKeyUp("Space");
                }
            }
            fresh.BeginFrame(++f);
            const Edges& e = c.expected[i];
            EXPECT_EQ(fresh.GetTouchDown(), e.down);
            EXPECT_EQ(fresh.GetTouch(), e.held);
            EXPECT_EQ(fresh.GetTouchUp(), e.up);
            // Mouse button 0 is another name for the primary touch, so it must match the touch
            // without any mouse event being injected.
            EXPECT_EQ(fresh.GetMouseButtonDown(0), e.down);
            EXPECT_EQ(fresh.GetMouseButton(0), e.held);
            EXPECT_EQ(fresh.GetMouseButtonUp(0), e.up);
            EXPECT_EQ(fresh.GetKeyDown("Space"), e.down);
            EXPECT_EQ(fresh.GetKey("Space"), e.held);
            EXPECT_EQ(fresh.GetKeyUp("Space"), e.up);
            // The other button must stay quiet whatever the touch does.
            EXPECT_FALSE(fresh.GetMouseButton(1) || fresh.GetMouseButtonDown(1) || fresh.GetMouseButtonUp(1));
        }
    }
}

TEST_F(InputTest, InjectedInputStaysInvisibleUntilTheNextBeginFrame)
{
    Step();
    input.InjectTouchDown({5.0f, 5.0f});
    input.InjectKeyDown("C");
    input.SetJoystick({1.0f, 0.0f});
    // Read after the injection but within the old frame: code that runs during a frame must not
    // see the input change halfway through.
    EXPECT_FALSE(input.GetTouch());
    EXPECT_FALSE(input.GetKeyDown("C"));
    EXPECT_EQ(input.Joystick(), Vector2::Zero());
    EXPECT_EQ(input.TouchPosition(), Vector2::Zero());

    Step();
    EXPECT_TRUE(input.GetTouchDown());
    EXPECT_TRUE(input.GetKeyDown("C"));
    EXPECT_EQ(input.Joystick(), Vector2(1.0f, 0.0f));
    EXPECT_EQ(input.Frame(), frame);
}

TEST_F(InputTest, TouchPositionFollowsTheLastEventOfTheFrame)
{
    // A move without a down updates the position but doesn't start a touch.
    input.InjectTouchMove({1.0f, 2.0f});
    Step();
    EXPECT_EQ(input.MousePosition(), Vector2(1.0f, 2.0f)) << "a hovering mouse still reports where it is";
    EXPECT_FALSE(input.GetTouch());

    input.InjectTouchDown({10.0f, 20.0f});
    input.InjectTouchMove({30.0f, 40.0f});
    Step();
    EXPECT_EQ(input.TouchPosition(), Vector2(30.0f, 40.0f));

    Step();
    EXPECT_EQ(input.TouchPosition(), Vector2(30.0f, 40.0f)) << "kept while nothing moves";

    // The up carries its own position, and this one counts even though no move led there.
    input.InjectTouchUp({50.0f, 60.0f});
    Step();
    EXPECT_EQ(input.TouchPosition(), Vector2(50.0f, 60.0f));
    EXPECT_EQ(input.TouchPosition(), input.MousePosition());
}

TEST_F(InputTest, KeysAreIndependentAndNamedCaseSensitively)
{
    Log::SetEcho(false);
    Log::Clear();
    input.InjectKeyDown("C");
    // Differs from a known key only in case. It must be refused with a warning and not be taken
    // for "C".
    input.InjectKeyDown("c");
    input.InjectKeyDown("Jump");
    Step();
    EXPECT_TRUE(input.GetKey("C"));
    EXPECT_FALSE(input.GetKey("X"));
    EXPECT_FALSE(input.GetKey("Z"));
    EXPECT_TRUE(Log::Contains("unknown key \"c\"", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("unknown key \"Jump\"", LogLevel::Warning));

    // A press and a release of different keys in one frame must not affect each other.
    input.InjectKeyDown("X");
    input.InjectKeyUp("C");
    Step();
    EXPECT_TRUE(input.GetKeyUp("C"));
    EXPECT_TRUE(input.GetKeyDown("X"));
    EXPECT_FALSE(input.GetKeyDown("C"));
    Log::SetEcho(true);
}

TEST(KeyNames, AreUniqueAndCoverTheKeysTheGameReads)
{
    std::set<std::string_view> seen;
    for (std::string_view name : KeyNames())
    {
        EXPECT_FALSE(name.empty());
        // insert() returns false in second when the name is already in the set, which is how a
        // duplicate is found.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate key name " << name;
    }
    // The list of names and the constant must agree, since key indices run from 0 to KeyCount - 1
    // and are used to look up names.
    EXPECT_EQ(static_cast<int>(KeyNames().size()), KeyCount);
    for (std::string_view name :
         {"C", "X", "Z", "Space", "Escape", "Enter", "Left", "Right", "Up", "Down", "F12"})
        EXPECT_TRUE(IsKeyName(name)) << name;
    // Near misses: other case, an empty name and another word for Enter. Both ways of asking must
    // refuse them.
    for (std::string_view name : {"c", "space", "", "LEFT", "Return"})
    {
        EXPECT_FALSE(IsKeyName(name)) << name;
        EXPECT_FALSE(Key::Find(name).has_value()) << name;
    }
}

TEST(KeyNames, AKeyResolvedOnceNamesTheSameKey)
{
    // Checked by the compiler, so it fails the build and not the test run if a literal name can no
    // longer be resolved at compile time.
    static_assert(Key("Z").Index() == KeyIndex("Z"), "a literal name resolves while compiling");
    for (int i = 0; i < KeyCount; ++i)
    {
        // Goes from index to name to key and back, so the order of KeyNames() has to be the order
        // of the indices.
        const std::string_view name = KeyNames()[static_cast<size_t>(i)];
        const std::optional<Key> key = Key::Find(name);
        ASSERT_TRUE(key.has_value()) << name;
        EXPECT_EQ(key->Index(), i);
        EXPECT_EQ(key->Name(), name);
    }
    EXPECT_NE(Key("C"), Key("X"));
}

// A touch goes down at centre and moves to current; expected is the stick that results with the
// given radius.
struct TouchStickCase
{
    float radius;
    Vector2 centre;
    Vector2 current;
    Vector2 expected;
};

// The stick is the offset from the centre divided by the radius, cut to length 1. From (500, 500)
// to (530, 540) with radius 100 gives (0.3, 0.4). To (200, 100) the offset is (-300, -400) with
// length 500, which is shortened to (-0.6, -0.8). The y axis isn't flipped: moving to 420 gives
// -0.8.
const std::vector<TouchStickCase> g_TouchStickCases = {
    {100.0f, {500.0f, 500.0f}, {500.0f, 500.0f}, {0.0f, 0.0f}},
    {100.0f, {500.0f, 500.0f}, {550.0f, 500.0f}, {0.5f, 0.0f}},
    {100.0f, {500.0f, 500.0f}, {500.0f, 420.0f}, {0.0f, -0.8f}},
    {100.0f, {500.0f, 500.0f}, {530.0f, 540.0f}, {0.3f, 0.4f}},
    {100.0f, {500.0f, 500.0f}, {600.0f, 500.0f}, {1.0f, 0.0f}},
    {100.0f, {500.0f, 500.0f}, {800.0f, 500.0f}, {1.0f, 0.0f}},
    {100.0f, {500.0f, 500.0f}, {200.0f, 100.0f}, {-0.6f, -0.8f}},
    {40.0f, {0.0f, 0.0f}, {-10.0f, 30.0f}, {-0.25f, 0.75f}},
};

TEST_F(InputTest, TouchDrivesAFloatingStickCentredWhereItWentDown)
{
    for (const TouchStickCase& c : g_TouchStickCases)
    {
        // Both orders must end the same: the centre is where the down happened, even if the touch
        // has moved on before the frame begins.
        for (bool sameFrame : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " from (" << c.centre.x << ", "
                                              << c.centre.y << ") to (" << c.current.x << ", " << c.current.y
                                              << ")" << (sameFrame ? ", down and move in one frame" : ""));
            Input fresh;
            fresh.SetJoystickRadius(c.radius);
            fresh.InjectTouchDown(c.centre);
            if (!sameFrame)
                fresh.BeginFrame(1);
            fresh.InjectTouchMove(c.current);
            fresh.BeginFrame(2);
            ExpectNear(fresh.Joystick(), c.expected);
            EXPECT_EQ(fresh.Horizontal(), fresh.Joystick().x);
            EXPECT_EQ(fresh.Vertical(), fresh.Joystick().y);
            EXPECT_EQ(fresh.JoystickCentre(), c.centre);
            // Leaves room for rounding, as a vector scaled to length 1 can come out slightly
            // longer.
            EXPECT_LE(fresh.Joystick().Magnitude(), 1.0f + 1e-6f);
        }
    }
}

TEST_F(InputTest, ReleasingTheTouchCentresTheStickAndTheNextTouchRecentresIt)
{
    input.InjectTouchDown({100.0f, 100.0f});
    input.InjectTouchMove({150.0f, 100.0f});
    Step();
    ExpectNear(input.Joystick(), {0.5f, 0.0f});

    // The up is 80 away from the centre, yet the stick reads zero: a released touch no longer
    // steers.
    input.InjectTouchUp({180.0f, 100.0f});
    Step();
    EXPECT_EQ(input.Joystick(), Vector2::Zero());

    input.InjectTouchDown({900.0f, 900.0f});
    Step();
    EXPECT_EQ(input.Joystick(), Vector2::Zero()) << "a new touch is its own centre";
    input.InjectTouchMove({900.0f, 950.0f});
    Step();
    ExpectNear(input.Joystick(), {0.0f, 0.5f});

    // A second down without an up between them counts as a move. The centre stays at (900, 900),
    // so the offset (-60, -80) at radius 100 gives (-0.6, -0.8).
    input.InjectTouchDown({840.0f, 820.0f});
    Step();
    EXPECT_EQ(input.JoystickCentre(), Vector2(900.0f, 900.0f)) << "a down while held does not recentre";
    ExpectNear(input.Joystick(), {-0.6f, -0.8f});
}

struct ClampCase
{
    Vector2 injected;
    Vector2 expected;
};

TEST_F(InputTest, InjectedJoystickIsClampedToTheUnitDisc)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Up to length 1 a value passes unchanged; (3, 4) has length 5 and becomes (0.6, 0.8), keeping
    // its direction. If a component is NaN or infinite, the whole vector becomes zero. The NaN
    // case follows (0, -7), so it also shows that the old value isn't kept.
    const std::vector<ClampCase> cases = {
        {{0.3f, 0.4f}, {0.3f, 0.4f}},   {{1.0f, 0.0f}, {1.0f, 0.0f}},   {{3.0f, 4.0f}, {0.6f, 0.8f}},
        {{-2.0f, 0.0f}, {-1.0f, 0.0f}}, {{0.0f, -7.0f}, {0.0f, -1.0f}}, {{nan, 0.5f}, {0.0f, 0.0f}},
        {{inf, 1.0f}, {0.0f, 0.0f}},
    };
    for (const ClampCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "(" << c.injected.x << ", " << c.injected.y << ")");
        input.SetJoystick(c.injected);
        Step();
        ExpectNear(input.Joystick(), c.expected);
        // The stored value is clamped as well, not just the one the game reads.
        ExpectNear(input.InjectedJoystick(), c.expected);
    }
}

TEST_F(InputTest, InjectedJoystickWinsWhileNonZeroThenTouchTakesOver)
{
    input.InjectTouchDown({100.0f, 100.0f});
    input.InjectTouchMove({150.0f, 100.0f});
    Step();
    ExpectNear(input.Joystick(), {0.5f, 0.0f});

    // The touch is still held at half deflection, so this shows that the set value replaces it and
    // isn't added to it.
    input.SetJoystick({0.0f, -1.0f});
    Step();
    ExpectNear(input.Joystick(), {0.0f, -1.0f});
    // The touch moves while it is overruled. The move shows up only after the set value goes back
    // to zero.
    input.InjectTouchMove({200.0f, 100.0f});
    Step();
    SCOPED_TRACE("the injected deflection is a level that lasts");
    ExpectNear(input.Joystick(), {0.0f, -1.0f});

    input.SetJoystick(Vector2::Zero());
    Step();
    // The touch was followed all along: it is now 100 from its centre, which is full deflection,
    // and not the 50 it had before.
    ExpectNear(input.Joystick(), {1.0f, 0.0f});

    input.InjectTouchUp({200.0f, 100.0f});
    input.SetJoystick({0.0f, 0.25f});
    Step();
    SCOPED_TRACE("the injected stick needs no touch");
    ExpectNear(input.Joystick(), {0.0f, 0.25f});
}

TEST_F(InputTest, JoystickRadiusMustBePositive)
{
    Log::SetEcho(false);
    Log::Clear();
    // Sets a first valid radius to compare with, so that a refused value can be seen to leave it
    // alone.
    input.SetJoystickRadius(50.0f);
    for (float bad :
         {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        input.SetJoystickRadius(bad);
    EXPECT_EQ(input.JoystickRadius(), 50.0f);
    // One warning for each of the four refused values. NaN is among them because it fails every
    // comparison and needs a check that allows for that.
    EXPECT_EQ(Log::Count("joystick radius", LogLevel::Warning), 4u);
    Log::SetEcho(true);
}

} // namespace
} // namespace tl
