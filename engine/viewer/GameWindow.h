#pragma once

#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tl
{

class CanvasPainter;
class SceneRenderer;

/// How the window opens.
struct WindowOptions
{
    std::string title = "Timberloop";
    int width = 540;  ///< Window size in screen coordinates at the start. [Limit: >= 64]
    int height = 960; ///< [Limit: >= 64]
    /// The game's screen shape, width over height; the window letterboxes it. [Limit: > 0]
    float aspect = 9.0f / 16.0f;
    bool hidden = false;      ///< No window on the desktop (tests, benchmarks, screenshots).
    bool vsync = true;        ///< Wait for the display between frames.
    bool showOverlay = false; ///< The overlay (F1) open from the start.
};

/// One rendered frame of the game's screen, rows from the bottom up, 4 bytes (RGBA) per pixel, so
/// that (x, y) is the game's screen point.
struct FramePixels
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// The colour at screen point (x, y) pixels; clear outside the frame.
    Color At(int x, int y) const;
};

/// The game in a desktop window: an SDL2 window with an OpenGL 3.3 core context (only the OpenGL ES
/// 3.0 subset is used), in which the world's main camera draws the scene and the interface, and an
/// ImGui overlay (F1). As a world system it renders last in every frame; PumpEvents, called before
/// each World::Tick, turns the window's mouse, touch and keys into the world's input and keeps the
/// screen size equal to the letterboxed game area. See docs/viewer.md.
class GameWindow : public WorldSystem
{
public:
    /// Opens the window on `world` and adds it as a world system; null, with `error` set, when no
    /// display, no OpenGL 3.3 context or no font is available.
    static GameWindow* Open(World& world, const WindowOptions& options, std::string& error);

    explicit GameWindow(World& world);
    ~GameWindow() override;

    /// Applies the window's pending events to the world's input; false once the window was closed.
    bool PumpEvents();
    /// Draws the frame: scene, interface, overlay; then captures it if asked, and shows it.
    void Render() override;

    /// Adds to the overlay: `draw` runs inside the overlay window every frame it is open (ImGui calls).
    void SetOverlayContent(std::function<void()> draw) { m_OverlayContent = std::move(draw); }
    bool IsOverlayVisible() const { return m_ShowOverlay; }
    void SetOverlayVisible(bool visible) { m_ShowOverlay = visible; }

    /// Keeps a copy of the next rendered frames (every frame while on) for LastFrame.
    void SetCaptureFrames(bool capture) { m_Capture = capture; }
    /// The last captured frame; empty before the first.
    const FramePixels& LastFrame() const { return m_LastFrame; }
    /// Writes the last captured frame as a PNG; an empty string, or why it failed.
    std::string SaveLastFrame(const std::filesystem::path& path) const;

    /// The game area inside the window, in window coordinates (top-left origin).
    Vector2 GameAreaOrigin() const { return m_AreaOrigin; }
    Vector2 GameAreaSize() const { return m_AreaSize; }
    /// Window coordinates (top-left origin) to a game screen point (pixels, bottom-left origin).
    Vector2 WindowToScreen(Vector2 window) const;
    /// Real seconds the last frame took to render (scene, interface and overlay).
    double RenderSeconds() const { return m_RenderSeconds; }

private:
    bool Init(const WindowOptions& options, std::string& error);
    void FitGameArea();
    void HandleMouse(Vector2 window, int kind);
    void DrawOverlay();
    void Capture();

    World& m_World;
    struct Sdl;
    std::unique_ptr<Sdl> m_Sdl;
    std::unique_ptr<SceneRenderer> m_Scene;
    std::unique_ptr<CanvasPainter> m_Canvas;
    std::function<void()> m_OverlayContent;
    float m_Aspect = 9.0f / 16.0f;
    Vector2 m_AreaOrigin;
    Vector2 m_AreaSize;
    float m_PixelScale = 1.0f; ///< Drawable pixels per window coordinate.
    bool m_ShowOverlay = false;
    bool m_Capture = false;
    bool m_TouchHeld = false;
    FramePixels m_LastFrame;
    double m_RenderSeconds = 0.0;
    double m_FrameSeconds = 0.0;
    uint64_t m_LastFrameTicks = 0;
};

} // namespace tl
