// The game in a window under a virtual X server: what the camera shows of Level 1, read back from
// the rendered frame, and a drag on the window steering the player.

#include "app/Commands.h"
#include "app/autopilot/Autopilot.h"
#include "engine/world/GameWorld.h"
#include "engine/viewer/GameWindow.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/World.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaSystem.h"
#include "platform/ui/UiRect.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WindowTestDisplay.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tl::app
{
namespace
{

// The palette's colours (content/templates/Palette.json and the coin counter of CoreServices.json).
constexpr Color kGround{0x6D / 255.0f, 0xB3 / 255.0f, 0x56 / 255.0f};
constexpr Color kPlayer{0x2F / 255.0f, 0x6F / 255.0f, 0xE0 / 255.0f};
constexpr Color kCoin{0xFF / 255.0f, 0xD2 / 255.0f, 0x1F / 255.0f};

/// A lit surface of `material`: every channel the material's times one light factor (ambient plus
/// some diffuse, 0.5..1.05), so the hue is the material's whatever the angle to the light.
bool IsLit(const Color& pixel, const Color& material)
{
    const float k = (pixel.r + pixel.g + pixel.b) / (material.r + material.g + material.b);
    if (k < 0.45f || k > 1.1f)
        return false;
    const float tolerance = 0.06f;
    return std::fabs(pixel.r - material.r * k) < tolerance &&
           std::fabs(pixel.g - material.g * k) < tolerance && std::fabs(pixel.b - material.b * k) < tolerance;
}

bool IsExactly(const Color& pixel, const Color& expected)
{
    const float tolerance = 0.02f;
    return std::fabs(pixel.r - expected.r) < tolerance && std::fabs(pixel.g - expected.g) < tolerance &&
           std::fabs(pixel.b - expected.b) < tolerance;
}

::testing::AssertionResult Shows(const FramePixels& frame, Vector3 screen, const Color& material, bool lit)
{
    const int x = static_cast<int>(std::lround(screen.x));
    const int y = static_cast<int>(std::lround(screen.y));
    if (screen.z <= 0.0f || x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the " << frame.width
                                             << " x " << frame.height << " screen";
    const Color c = frame.At(x, y);
    if (lit ? IsLit(c, material) : IsExactly(c, material))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << c.r << ", " << c.g << ", " << c.b << "), expected "
           << (lit ? "a lit " : "") << "(" << material.r << ", " << material.g << ", " << material.b << ")";
}

class PlayWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::WindowTestDisplay::Start(); }
    static void TearDownTestSuite() { test::WindowTestDisplay::Stop(); }

    void SetUp() override
    {
        if (const std::string why = test::WindowTestDisplay::Missing(); !why.empty())
            GTEST_SKIP() << why;
        GameWorldOptions setup;
        setup.dataFolder = data.Path();
        setup.contentFolder = std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content";
        setup.durableWrites = false;
        ASSERT_EQ(InstallGameWorld(world, setup), "");
        world.LoadScene(1);
        WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        window = GameWindow::Open(world, options, error);
        ASSERT_NE(window, nullptr) << error;
        window->SetCaptureFrames(true);
    }

    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            ASSERT_TRUE(window->PumpEvents());
            world.Tick(1.0f / 60.0f);
        }
    }

    /// Sends the left button (the touch) down, a move, or up at window point (x, y) to the window.
    static void PushMouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    static Vector3 PlayerBody()
    {
        const tg::PlayerController* player = tg::PlayerController::Instance.Get();
        return player != nullptr ? player->GetTransform().GetPosition() + Vector3(0.0f, 1.0f, 0.0f)
                                 : Vector3();
    }

    test::ScratchFolder data;
    World world;
    GameWindow* window = nullptr;
};

TEST_F(PlayWindowTest, LevelOneShowsTheGroundThePlayerAndTheCoinCounterWhereTheCameraPutsThem)
{
    RunFrames(30);
    ASSERT_NE(tg::PlayerController::Instance.Get(), nullptr);
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const FramePixels& frame = window->LastFrame();
    ASSERT_EQ(frame.width, MediaSystem::Of(world).ScreenWidth());
    ASSERT_EQ(frame.height, MediaSystem::Of(world).ScreenHeight());
    // A portrait phone screen, letterboxed in the window.
    EXPECT_NEAR(static_cast<float>(frame.width) / static_cast<float>(frame.height), 9.0f / 16.0f, 0.01f);

    EXPECT_TRUE(Shows(frame, camera->WorldToScreenPoint(PlayerBody()), kPlayer, true));
    // Open ground beside the player and in front of it, clear of the logs.
    EXPECT_TRUE(Shows(frame, camera->WorldToScreenPoint({-2.5f, 0.0f, 1.0f}), kGround, true));
    EXPECT_TRUE(Shows(frame, camera->WorldToScreenPoint({2.5f, 0.0f, 8.0f}), kGround, true));

    GameObject* icon = world.Find("Coin Icon");
    ASSERT_NE(icon, nullptr);
    const ScreenRect iconRect = UiRect::Of(*icon).GetScreenRect();
    EXPECT_GT(iconRect.min.y, frame.height * 0.8f) << "the coin counter sits at the top of the screen";
    EXPECT_TRUE(Shows(frame, {iconRect.Center().x, iconRect.Center().y, 1.0f}, kCoin, false));

    // The balance "0" is drawn in white inside the counter's label.
    GameObject* label = world.Find("Coins Text");
    ASSERT_NE(label, nullptr);
    const ScreenRect textRect = UiRect::Of(*label).GetScreenRect();
    int white = 0;
    for (int y = static_cast<int>(textRect.min.y); y < static_cast<int>(textRect.max.y); ++y)
        for (int x = static_cast<int>(textRect.min.x); x < static_cast<int>(textRect.max.x); ++x)
            white += IsExactly(frame.At(x, y), Color::White()) ? 1 : 0;
    EXPECT_GT(white, 20);
}

TEST_F(PlayWindowTest, ADragToTheRightMovesThePlayerRightOnTheGround)
{
    RunFrames(30);
    const Vector3 before = PlayerBody();
    const Vector2 origin = window->GameAreaOrigin();
    const Vector2 size = window->GameAreaSize();
    const int x = static_cast<int>(origin.x + size.x * 0.5f);
    const int y = static_cast<int>(origin.y + size.y * 0.75f);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    RunFrames(2);
    PushMouse(SDL_MOUSEMOTION, x + 150, y);
    RunFrames(40);
    PushMouse(SDL_MOUSEBUTTONUP, x + 150, y);
    RunFrames(2);

    const Vector3 after = PlayerBody();
    EXPECT_GT(after.x - before.x, 1.5f);
    // Mostly to the right: the player turns towards the stick while it walks.
    EXPECT_LT(std::fabs(after.z - before.z), (after.x - before.x) * 0.5f);
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const FramePixels& frame = window->LastFrame();
    // The picture follows: the player is drawn where it went, and ground shows where it stood.
    EXPECT_TRUE(Shows(frame, camera->WorldToScreenPoint(after), kPlayer, true));
    EXPECT_TRUE(Shows(frame, camera->WorldToScreenPoint(before - Vector3(0.0f, 1.0f, 0.0f)), kGround, true));
}

// The window's screen is smaller than the headless one: the autopilot's thumb and taps fit it, and it
// walks the tutorial's first log up as it does headless.
TEST_F(PlayWindowTest, TheAutopilotPlaysInTheWindow)
{
    autopilot::Autopilot pilot(world, 1);
    for (int i = 0; i < 90; ++i)
    {
        ASSERT_TRUE(window->PumpEvents());
        pilot.BeforeFrame();
        world.Tick(1.0f / 60.0f);
        pilot.AfterFrame();
    }
    const tg::PlayerController* player = tg::PlayerController::Instance.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->PlayerStackManager(), nullptr);
    EXPECT_GE(player->PlayerStackManager()->CurrentStackCounter(), 1);
    EXPECT_GT(player->GetTransform().GetPosition().z, 2.0f) << "walked to the first log, ahead";
}

} // namespace
} // namespace tl::app
