// The window on a world built in code, under a virtual X server: the letterboxed screen and the
// mouse's mapping onto it, and what the scene and interface passes draw where.

#include "engine/viewer/GameWindow.h"

#include "platform/media/Camera.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/MeshFilter.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Rope.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WindowTestDisplay.h"

#include <SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace tl
{
namespace
{

// Compares red, green and blue separately and ignores alpha. The default tolerance of 0.03 allows
// up to 7 steps of 255 in each channel.
bool Near(const Color& a, const Color& b, float tolerance = 0.03f)
{
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance;
}

class GameWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::WindowTestDisplay::Start(); }
    static void TearDownTestSuite() { test::WindowTestDisplay::Stop(); }

    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so no test meets the null
        // camera.
        if (const std::string why = test::WindowTestDisplay::Missing(); !why.empty())
            GTEST_SKIP() << why;
        GameObject& eye = world.Create("Main Camera");
        eye.SetTag("MainCamera");
        // Ten units back on the z axis, the camera looks at the plane z = 0 where the tests place
        // their objects, and world x = 0 falls on the middle column of the screen.
        eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &eye.AddComponent<Camera>();
        MediaSystem::Of(world.Get()).GetSky().SetColor("_Tint", kSky);
    }

    // Opens the window on the fixture's world. It must come before RunFrames() and PixelOf(),
    // which both use `window`. Capturing is switched on before the first frame so that LastFrame()
    // has pixels to read.
    GameWindow& Open(int width, int height)
    {
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        window = GameWindow::Open(world.Get(), options, error);
        EXPECT_NE(window, nullptr) << error;
        window->SetCaptureFrames(true);
        return *window;
    }

    // Events are pumped before the world steps, so an event pushed before the call reaches the
    // input of the first frame run here.
    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            ASSERT_TRUE(window->PumpEvents());
            world.Step();
        }
    }

    // Projects a world point to screen pixels and reads the nearest one in the last captured
    // frame. Call it after RunFrames(), with the camera unmoved since that frame.
    Color PixelOf(const Vector3& worldPoint) const
    {
        const Vector3 s = camera->WorldToScreenPoint(worldPoint);
        return window->LastFrame().At(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
    }

    static constexpr Color kSky{0.2f, 0.4f, 0.6f};
    test::TestWorld world;
    Camera* camera = nullptr;
    GameWindow* window = nullptr;
};

TEST_F(GameWindowTest, ASquareWindowLetterboxesThePortraitScreenAndTheMouseLandsOnItsPixels)
{
    // The portrait screen is 9:16, so at the full height of 800 it is 800 * 9 / 16 = 450 wide. The
    // remaining 350 is split into two bars of 175, which is the area's origin in x.
    GameWindow& w = Open(800, 800);
    RunFrames(1);
    EXPECT_EQ(MediaSystem::Of(world.Get()).ScreenWidth(), 450);
    EXPECT_EQ(MediaSystem::Of(world.Get()).ScreenHeight(), 800);
    EXPECT_EQ(w.GameAreaOrigin().x, 175.0f);
    EXPECT_EQ(w.GameAreaOrigin().y, 0.0f);
    // The window's top-left of the area is the screen's top-left: (0, height) with y up.
    EXPECT_EQ(w.WindowToScreen({175.0f, 0.0f}).x, 0.0f);
    EXPECT_EQ(w.WindowToScreen({175.0f, 0.0f}).y, 800.0f);
    // The opposite corner: 175 + 450 = 625 is the right edge of the area, and the window's bottom
    // row is y = 0 on the screen.
    EXPECT_EQ(w.WindowToScreen({625.0f, 800.0f}).x, 450.0f);
    EXPECT_EQ(w.WindowToScreen({625.0f, 800.0f}).y, 0.0f);
    ASSERT_EQ(w.LastFrame().width, 450);
    EXPECT_TRUE(Near(w.LastFrame().At(1, 1), kSky));
    EXPECT_TRUE(Near(w.LastFrame().At(448, 798), kSky));

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    // In window pixels with y down: x becomes 400 - 175 = 225 and y becomes 800 - 200 = 600 on the
    // screen.
    e.button.x = 400;
    e.button.y = 200;
    // SDL returns 1 when the event was queued, 0 when it was filtered out and a negative value on
    // error.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    RunFrames(1);
    EXPECT_TRUE(world.GetInput().GetTouch());
    EXPECT_EQ(world.GetInput().TouchPosition().x, 225.0f);
    EXPECT_EQ(world.GetInput().TouchPosition().y, 600.0f);
}

TEST_F(GameWindowTest, AHalfFilledBarAMeshARopeAndAParticleAreDrawnWhereTheyStand)
{
    const Color red{1.0f, 0.0f, 0.0f};
    GameObject& canvas = world.Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& bar = world.Create("Bar", &canvas);
    Image& image = bar.AddComponent<Image>();
    // Anchors at the corners with no size delta stretch the bar over the whole canvas, so a fill
    // of 0.5 ends at the middle of the screen.
    UiRect::Of(bar).SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    UiRect::Of(bar).SetSizeDelta({0.0f, 0.0f});
    image.SetColor(red);
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Horizontal);
    image.SetFillAmount(0.5f);

    // The box, rope and particle all stand at positive x, in the right half, where the bar's empty
    // part leaves the scene visible.
    const Color blue{0.1f, 0.2f, 0.9f};
    GameObject& box = world.Create("Box");
    box.GetTransform().SetPosition({1.8f, -1.0f, 0.0f});
    box.AddComponent<MeshFilter>().SetShape(PrimitiveShape::Box);
    box.AddComponent<MeshRenderer>().GetMaterial().SetColor(blue);

    GameObject& end = world.Create("Rope End");
    end.GetTransform().SetPosition({3.0f, 2.0f, 0.0f});
    GameObject& start = world.Create("Rope");
    start.GetTransform().SetPosition({0.3f, 2.0f, 0.0f});
    start.AddComponent<Rope>().SetEnd(&end.GetTransform());
    // The ends are 3.0 - 0.3 = 2.7 apart, so this length spans the gap without slack.
    start.AddComponent<RopeCursor>().ChangeLength(2.7f);

    GameObject& sparks = world.Create("Sparks");
    sparks.GetTransform().SetPosition({1.8f, -3.5f, 0.0f});
    ParticleSystem& particles = sparks.AddComponent<ParticleSystem>();
    // With no emission over time, the single Emit(1) below accounts for the one particle counted
    // at the end.
    particles.SetRateOverTime(0.0f);

    Open(540, 960);
    RunFrames(20);
    // Emitted after the twenty frames, the particle has lived through just one when its pixel is
    // read.
    particles.Emit(1);
    RunFrames(1);
    const FramePixels& frame = window->LastFrame();

    // In a 540 by 960 frame this is pixel (135, 480), left of the fill's edge at x = 270. The next
    // check reads (405, 720), right of it.
    EXPECT_TRUE(Near(frame.At(frame.width / 4, frame.height / 2), red)) << "the filled half, on the left";
    EXPECT_TRUE(Near(frame.At(frame.width * 3 / 4, frame.height * 3 / 4), kSky))
        << "the empty half shows the sky";

    // The box is centred on z = 0, so z = -0.5 is its face towards the camera. The bounds ask for
    // a clearly blue pixel and leave room for shading.
    const Color boxPixel = PixelOf({1.8f, -1.0f, -0.5f});
    EXPECT_GT(boxPixel.b, 0.4f);
    EXPECT_LT(boxPixel.r, 0.15f);

    // The ribbon runs through the rope's simulated points, in the rope colour of a rope without a renderer.
    const std::vector<Vector3>& points = start.GetComponent<Rope>()->Points();
    // With three points or more, the one at size / 2 lies between the two ends.
    ASSERT_GE(points.size(), 3u);
    const Vector3 middle = camera->WorldToScreenPoint(points[points.size() / 2]);
    bool ropeSeen = false;
    // The ribbon is thin, so a match in any of the five rows around the projected point is enough.
    for (int dy = -2; dy <= 2; ++dy)
        ropeSeen |=
            Near(frame.At(static_cast<int>(middle.x), static_cast<int>(middle.y) + dy), {0.3f, 0.22f, 0.14f});
    EXPECT_TRUE(ropeSeen);

    ASSERT_EQ(particles.ParticleCount(), 1);
    // The position comes from the particle itself, since it may have moved away from the emitter.
    const Color spark = PixelOf(particles.Particles()[0].position);
    EXPECT_GT(spark.r, 0.9f);
    EXPECT_GT(spark.g, 0.9f);
    EXPECT_GT(spark.b, 0.9f);
}

} // namespace
} // namespace tl
