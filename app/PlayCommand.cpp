/*
 * Plays the game in a window, or renders a set number of frames in a hidden one and saves the last
 * as a picture. The world is set up and the chosen scene loaded before the window opens on it;
 * then each pass of the loop pumps events, measures the time since the last pass and ticks the
 * world, with the autopilot, if asked for, called on both sides of the tick.
 */
#include "app/Commands.h"
#include "app/PlayOverlay.h"
#include "app/autopilot/Autopilot.h"
#include "engine/viewer/GameWindow.h"
#include "platform/core/DataFolder.h"
#include "platform/core/World.h"

#include <SDL.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace tl::app
{
namespace
{

constexpr int kDefaultScreenshotFrames = 60;
constexpr float kFixedDt = 1.0f / 60.0f;
// A frame held up by the debugger or a dragged window does not become a leap in game time.
constexpr float kLongestFrame = 0.1f;

/// The build index of `scene`: a build index, or the name of a scene in build.json; -1 when neither.
int FindScene(const World& world, const std::string& scene)
{
    const auto& scenes = world.BuildList();
    int index = -1;
    // Only a number that uses up the whole text counts as an index: "2" is one, while "2b" goes on
    // to the search by name. A whole number out of range gives -1 and is not tried as a name.
    const auto [end, error] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    if (error == std::errc() && end == scene.data() + scene.size())
        return index >= 0 && index < static_cast<int>(scenes.size()) ? index : -1;
    // With two scenes of one name the first in build order wins.
    const auto found =
        std::find_if(scenes.begin(), scenes.end(), [&](const SceneEntry& e) { return e.name == scene; });
    return found != scenes.end() ? static_cast<int>(found - scenes.begin()) : -1;
}

} // namespace

int PlayCommand(const PlayOptions& options)
{
    if (options.frames < 0)
    {
        std::fprintf(stderr, "timberloop play: --frames must be 0 or more\n");
        return 1;
    }
    World world;
    const std::filesystem::path data = SetUpGameWorld(world, options.common, "play");
    if (data.empty())
        return 1;
    if (!options.scene.empty())
    {
        const int index = FindScene(world, options.scene);
        if (index < 0)
        {
            std::fprintf(stderr, "timberloop play: no scene \"%s\" in build.json\n", options.scene.c_str());
            return 1;
        }
        world.LoadScene(index);
    }

    const bool screenshot = !options.screenshot.empty();
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.hidden = screenshot;
    windowOptions.vsync = !screenshot;
    windowOptions.showOverlay = options.overlay;
    std::string error;
    GameWindow* window = GameWindow::Open(world, windowOptions, error);
    if (window == nullptr)
    {
        std::fprintf(stderr, "timberloop play: %s\n", error.c_str());
        return 1;
    }
    InstallPlayOverlay(*window, world);
    std::optional<autopilot::Autopilot> pilot;
    if (options.autopilot)
        pilot.emplace(world, options.common.seed);

    // A screenshot is of a reproducible frame: fixed steps, whatever the machine's speed.
    const int frames = options.frames > 0 ? options.frames : (screenshot ? kDefaultScreenshotFrames : 0);
    uint64_t last = SDL_GetPerformanceCounter();
    // A count of 0 sets no limit: the loop then runs until the window is closed or the world asks
    // to quit.
    for (int frame = 0; frames == 0 || frame < frames; ++frame)
    {
        if (!window->PumpEvents() || world.QuitRequested())
            break;
        // Capture must be on before the tick that draws the last frame, as the picture is saved
        // from it after the loop.
        if (screenshot && frame == frames - 1)
            window->SetCaptureFrames(true);
        const uint64_t now = SDL_GetPerformanceCounter();
        const float real = static_cast<float>(static_cast<double>(now - last) /
                                              static_cast<double>(SDL_GetPerformanceFrequency()));
        last = now;
        if (pilot)
            pilot->BeforeFrame();
        // With a fixed step the default 60 frames are always one second of game time.
        world.Tick(screenshot ? kFixedDt : std::clamp(real, 0.0f, kLongestFrame));
        if (pilot)
            pilot->AfterFrame();
    }
    if (screenshot)
    {
        if (std::string why = window->SaveLastFrame(options.screenshot); !why.empty())
        {
            std::fprintf(stderr, "timberloop play: %s\n", why.c_str());
            return 1;
        }
        std::printf("timberloop play: wrote %s\n", options.screenshot.c_str());
    }
    return 0;
}

} // namespace tl::app
