/*
 * Shows a world in an SDL window and feeds the window's mouse and keys to the world's input. Open
 * sets a window up and hands it to a system the world owns; after that PumpEvents passes events on
 * and Render draws the sky, the scene, the canvases and the overlay into an offscreen target, then
 * copies it to the window. FitGameArea decides where the game sits, and drawing and touch mapping
 * both build on its result. Window coordinates run downwards from the top-left, while screen
 * points are pixels running upwards from the bottom-left.
 */
#include "engine/viewer/GameWindow.h"

#include "engine/viewer/CanvasPainter.h"
#include "engine/viewer/FontFile.h"
#include "engine/viewer/SceneRenderer.h"
#include "engine/viewer/SdlKeys.h"
#include "platform/input/Input.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaSystem.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

namespace tl
{
namespace
{

constexpr float kOverlayFontSize = 16.0f;
// Labels are drawn from one atlas size scaled to theirs; big enough to stay sharp on a phone screen.
constexpr float kCanvasFontSize = 64.0f;

enum MouseKind
{
    kDown,
    kMove,
    kUp,
};

} // namespace

Color FramePixels::At(int x, int y) const
{
    // Points outside the frame, and every point of an empty frame, read as clear.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return Color::Clear();
    // Four bytes per pixel, with row 0 at the bottom: in a frame 100 wide, (3, 2) starts at (2 *
    // 100 + 3) * 4 = 812.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

// The window's handles and drawing resources. Null, zero or false means not created yet, which
// lets the destructor undo an Init that stopped halfway.
struct GameWindow::Sdl
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiContext* imgui = nullptr;
    ImFont* overlayFont = nullptr;
    ImFont* canvasFont = nullptr;
    bool imguiSdl = false;
    bool imguiGl = false;
    // Everything is drawn into this window-sized target first, so that a frame can be read back
    // whether the window is on the desktop or hidden.
    unsigned framebuffer = 0;
    unsigned colour = 0;
    unsigned depth = 0;
    // The size the target was last allocated for; starting at 0 makes the first Render allocate
    // it.
    int targetWidth = 0;
    int targetHeight = 0;
};

GameWindow* GameWindow::Open(World& world, const WindowOptions& options, std::string& error)
{
    // Init runs on a temporary, so a failure destroys what was opened and adds no system to the
    // world.
    auto window = std::make_unique<GameWindow>(world);
    if (!window->Init(options, error))
        return nullptr;
    GameWindow& added = world.AddSystem<GameWindow>(world);
    // The system the world owns takes over the window opened here.
    added.m_Sdl = std::move(window->m_Sdl);
    added.m_Scene = std::move(window->m_Scene);
    added.m_Canvas = std::move(window->m_Canvas);
    added.m_Aspect = window->m_Aspect;
    added.m_ShowOverlay = window->m_ShowOverlay;
    // The area and the pixel scale are not carried over from the temporary, so they are computed
    // here, before any event or frame needs them.
    added.FitGameArea();
    return &added;
}

GameWindow::GameWindow(World& world) : m_World(world), m_Sdl(std::make_unique<Sdl>())
{
}

// Tears down in reverse order of creation. The GL context has to be current while the scene, the
// framebuffer and ImGui's GL backend release their objects; the backends go before the ImGui
// context they live in, and the GL context before its window.
GameWindow::~GameWindow()
{
    // Null once Open has moved the window out: the temporary must not shut down what the world's
    // system now uses.
    if (!m_Sdl)
        return;
    if (m_Sdl->context != nullptr)
        SDL_GL_MakeCurrent(m_Sdl->window, m_Sdl->context);
    m_Scene.reset();
    if (m_Sdl->framebuffer != 0)
    {
        glDeleteFramebuffers(1, &m_Sdl->framebuffer);
        glDeleteRenderbuffers(1, &m_Sdl->colour);
        glDeleteRenderbuffers(1, &m_Sdl->depth);
    }
    if (m_Sdl->imguiGl)
        ImGui_ImplOpenGL3_Shutdown();
    if (m_Sdl->imguiSdl)
        ImGui_ImplSDL2_Shutdown();
    if (m_Sdl->imgui != nullptr)
        ImGui::DestroyContext(m_Sdl->imgui);
    if (m_Sdl->context != nullptr)
        SDL_GL_DeleteContext(m_Sdl->context);
    if (m_Sdl->window != nullptr)
        SDL_DestroyWindow(m_Sdl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::Init(const WindowOptions& options, std::string& error)
{
    // The negated comparison also refuses a NaN aspect, which `aspect <= 0` would let through.
    if (options.width < 64 || options.height < 64 || !(options.aspect > 0.0f))
    {
        error = "window: the size must be at least 64 x 64 and the aspect above 0";
        return false;
    }
    m_Aspect = options.aspect;
    m_ShowOverlay = options.showOverlay;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("window: no display (") + SDL_GetError() + ")";
        return false;
    }
    // SDL reads these attributes when the window and the context are created, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m_Sdl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (m_Sdl->window == nullptr)
    {
        error = std::string("window: cannot open (") + SDL_GetError() + ")";
        return false;
    }
    m_Sdl->context = SDL_GL_CreateContext(m_Sdl->window);
    if (m_Sdl->context == nullptr)
    {
        error = std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return false;
    }
    // The swap interval and every GL call after this act on the current context.
    SDL_GL_MakeCurrent(m_Sdl->window, m_Sdl->context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    const std::filesystem::path font = FindFontFile(error);
    if (font.empty())
    {
        // FindFontFile has put its reason into `error`; only the prefix is added.
        error = "window: " + error;
        return false;
    }
    m_Sdl->imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its layout file into the working folder.
    io.IniFilename = nullptr;
    // Both sizes must be in the atlas before the first frame, when the GL backend uploads it as a
    // texture.
    m_Sdl->overlayFont = io.Fonts->AddFontFromFileTTF(font.c_str(), kOverlayFontSize);
    m_Sdl->canvasFont = io.Fonts->AddFontFromFileTTF(font.c_str(), kCanvasFontSize);
    if (m_Sdl->overlayFont == nullptr || m_Sdl->canvasFont == nullptr)
    {
        error = "window: cannot read the font " + font.string();
        return false;
    }
    m_Sdl->imguiSdl = ImGui_ImplSDL2_InitForOpenGL(m_Sdl->window, m_Sdl->context);
    m_Sdl->imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    // Both results are stored before the check, so that if only one backend started, the
    // destructor shuts down just that one.
    if (!m_Sdl->imguiSdl || !m_Sdl->imguiGl)
    {
        error = "window: the overlay cannot start";
        return false;
    }
    m_Scene = std::make_unique<SceneRenderer>();
    // Returns an empty string on success. It comes after the context is current, so that the
    // renderer can use GL.
    if (std::string why = m_Scene->Init(); !why.empty())
    {
        error = "window: " + why;
        return false;
    }
    m_Canvas = std::make_unique<CanvasPainter>(m_Sdl->canvasFont);
    // Left to the very end, so that a window that failed to open does not mark the media as shown.
    MediaSystem::Of(m_World).SetShown(true);
    return true;
}

void GameWindow::FitGameArea()
{
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_Sdl->window, &w, &h);
    SDL_GL_GetDrawableSize(m_Sdl->window, &dw, &dh);
    // Drawable pixels per window coordinate: 2 when an 800 wide window has a 1600 wide drawable. A
    // zero width falls back to 1 to avoid dividing by it.
    m_PixelScale = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    // The largest area of the game's shape that fits, centred: bars at the sides or above and below.
    float areaW = static_cast<float>(w);
    float areaH = areaW / m_Aspect;
    // The width is tried first. For 800 x 600 and an aspect of 0.5, the height would be 1600, so
    // the height is held to 600, the width becomes 300 and the bars are 250 wide.
    if (areaH > static_cast<float>(h))
    {
        areaH = static_cast<float>(h);
        areaW = areaH * m_Aspect;
    }
    m_AreaSize = {std::floor(areaW), std::floor(areaH)};
    m_AreaOrigin = {std::floor((static_cast<float>(w) - m_AreaSize.x) * 0.5f),
                    std::floor((static_cast<float>(h) - m_AreaSize.y) * 0.5f)};
    // At least one pixel each way, so the screen size stays valid when the window shrinks to
    // nothing.
    const int pixelsW = std::max(1, static_cast<int>(std::lround(m_AreaSize.x * m_PixelScale)));
    const int pixelsH = std::max(1, static_cast<int>(std::lround(m_AreaSize.y * m_PixelScale)));
    MediaSystem& media = MediaSystem::Of(m_World);
    // The media system hears only of real changes, not of every window event.
    if (media.ScreenWidth() != pixelsW || media.ScreenHeight() != pixelsH)
        media.SetScreenSize(pixelsW, pixelsH);
}

// Inverse of the mapping the canvases are painted with, so that a touch hits what is drawn under
// it. With the area at (250, 0), a scale of 2 and a screen 1200 high, window point (300, 100)
// becomes (100, 1000). Points over the bars fall outside the screen.
Vector2 GameWindow::WindowToScreen(Vector2 window) const
{
    const float height = static_cast<float>(MediaSystem::Of(m_World).ScreenHeight());
    return {(window.x - m_AreaOrigin.x) * m_PixelScale, height - (window.y - m_AreaOrigin.y) * m_PixelScale};
}

void GameWindow::HandleMouse(Vector2 window, int kind)
{
    Input& input = m_World.GetInput();
    const Vector2 screen = WindowToScreen(window);
    if (kind == kDown)
    {
        input.InjectTouchDown(screen);
        // PumpEvents uses this flag to let a drag that began in the game finish over the overlay.
        m_TouchHeld = true;
    }
    else if (kind == kUp)
    {
        input.InjectTouchUp(screen);
        m_TouchHeld = false;
    }
    else
        input.InjectTouchMove(screen);
}

bool GameWindow::PumpEvents()
{
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
    {
        // ImGui gets every event, also while the overlay is hidden; its wish to capture input
        // counts only while it is shown.
        ImGui_ImplSDL2_ProcessEvent(&e);
        const ImGuiIO& io = ImGui::GetIO();
        const bool overlayMouse = m_ShowOverlay && io.WantCaptureMouse;
        const bool overlayKeys = m_ShowOverlay && io.WantCaptureKeyboard;
        switch (e.type)
        {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                open = false;
            // This event also comes when the program changes the size itself, unlike SDL's RESIZED
            // event.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                FitGameArea();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                m_World.SetFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                m_World.SetFocus(true);
            break;
        // Touches arrive as the mouse too (SDL's default), so the mouse is the one primary touch.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !overlayMouse)
                HandleMouse({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, kDown);
            break;
        case SDL_MOUSEBUTTONUP:
            // Ignores the overlay on purpose: a touch that began in the game must end there or it
            // would stay down. A press the overlay took has set no flag, so its release is
            // dropped.
            if (e.button.button == SDL_BUTTON_LEFT && m_TouchHeld)
                HandleMouse({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, kUp);
            break;
        case SDL_MOUSEMOTION:
            // Moves without a button are passed on too; over the overlay, only those of a held
            // touch are.
            if (!overlayMouse || m_TouchHeld)
                HandleMouse({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, kMove);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            // F1 stays here and is not passed to the world. Repeats are ignored, or holding the
            // key would make the overlay flicker.
            if (e.key.keysym.scancode == SDL_SCANCODE_F1)
            {
                if (e.type == SDL_KEYDOWN && e.key.repeat == 0)
                    m_ShowOverlay = !m_ShowOverlay;
                break;
            }
            const std::string_view name = KeyNameOfScancode(e.key.keysym.scancode);
            if (name.empty())
                break;
            // Presses yield to the overlay but releases do not, so a key held when the overlay
            // takes the keyboard does not stick.
            if (e.type == SDL_KEYDOWN && !overlayKeys)
                m_World.GetInput().InjectKeyDown(name);
            else if (e.type == SDL_KEYUP)
                m_World.GetInput().InjectKeyUp(name);
            break;
        }
        default:
            break;
        }
    }
    // The queue is emptied even after a quit event, so the rest of the input still arrives.
    return open;
}

void GameWindow::Render()
{
    const uint64_t start = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    // Measured from start to start, so it covers the whole loop; the first frame has nothing to
    // compare with and leaves the value alone.
    if (m_LastFrameTicks != 0)
        m_FrameSeconds = static_cast<double>(start - m_LastFrameTicks) / ticksPerSecond;
    m_LastFrameTicks = start;

    SDL_GL_MakeCurrent(m_Sdl->window, m_Sdl->context);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_Sdl->window, &dw, &dh);
    // Runs on the first frame and after a change of size. The names are generated once; later only
    // their storage is replaced.
    if (dw != m_Sdl->targetWidth || dh != m_Sdl->targetHeight)
    {
        if (m_Sdl->framebuffer == 0)
        {
            glGenFramebuffers(1, &m_Sdl->framebuffer);
            glGenRenderbuffers(1, &m_Sdl->colour);
            glGenRenderbuffers(1, &m_Sdl->depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_Sdl->colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, dw, dh);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Sdl->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, dw, dh);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Sdl->framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Sdl->colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Sdl->depth);
        m_Sdl->targetWidth = dw;
        m_Sdl->targetHeight = dh;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_Sdl->framebuffer);
    // glClear obeys the scissor, so it is turned off to blacken the whole target, bars included.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, dw, dh);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    MediaSystem& media = MediaSystem::Of(m_World);
    const int areaX = static_cast<int>(std::lround(m_AreaOrigin.x * m_PixelScale));
    const int areaW = media.ScreenWidth();
    const int areaH = media.ScreenHeight();
    // GL counts rows from the bottom, the area's origin from the top: with dh 1200, origin 100 at
    // scale 2 and areaH 800, the area starts at 1200 - 200 - 800 = 200.
    const int areaY = dh - static_cast<int>(std::lround(m_AreaOrigin.y * m_PixelScale)) - areaH;
    // The viewport does not limit glClear; without the scissor the sky's colour would run over the
    // bars.
    glEnable(GL_SCISSOR_TEST);
    glScissor(areaX, areaY, areaW, areaH);
    glViewport(areaX, areaY, areaW, areaH);
    Material& sky = media.GetSky();
    const Color tint = sky.GetColor("_Tint");
    const float exposure = sky.HasProperty("_Exposure") ? sky.GetFloat("_Exposure") : 1.0f;
    // The sky is one flat colour, cut off at 1: a tint of 0.5 with an exposure of 3 gives 1.
    glClearColor(std::min(tint.r * exposure, 1.0f), std::min(tint.g * exposure, 1.0f),
                 std::min(tint.b * exposure, 1.0f), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Camera* camera = Camera::Main();
    // Without a camera the sky and the screen-space canvases still appear, while world-space ones
    // are left out.
    if (camera != nullptr)
        m_Scene->Draw(m_World, *camera);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, dw, dh);

    // Both backends go before ImGui::NewFrame, which reads the display size and input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The background list lies beneath all ImGui windows, so the overlay covers the canvases. The
    // clip keeps elements that reach past the game area off the bars.
    ImDrawList* background = ImGui::GetBackgroundDrawList();
    background->PushClipRect(ImVec2(m_AreaOrigin.x, m_AreaOrigin.y),
                             ImVec2(m_AreaOrigin.x + m_AreaSize.x, m_AreaOrigin.y + m_AreaSize.y));
    m_Canvas->Paint(m_World, camera, ScreenToWindow{m_AreaOrigin, m_PixelScale, areaH}, *background);
    background->PopClipRect();
    if (m_ShowOverlay)
        DrawOverlay();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    // Reads while the offscreen target is still bound. The frame holds the game area without its
    // bars, and includes the overlay when that is shown.
    if (m_Capture)
    {
        m_LastFrame.width = areaW;
        m_LastFrame.height = areaH;
        m_LastFrame.rgba.resize(static_cast<size_t>(areaW) * static_cast<size_t>(areaH) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(areaX, areaY, areaW, areaH, GL_RGBA, GL_UNSIGNED_BYTE, m_LastFrame.rgba.data());
    }
    // Source and destination have the same size, so this is a plain pixel copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Sdl->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(m_Sdl->window);
    // Taken after the swap, so any wait for vsync counts as render time. The overlay, drawn
    // earlier in the frame, shows the previous frame's value.
    m_RenderSeconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerSecond;
}

void GameWindow::DrawOverlay()
{
    ImGui::PushFont(m_Sdl->overlayFont);
    // Applies only the first time, so the overlay can then be dragged elsewhere.
    ImGui::SetNextWindowPos(ImVec2(m_AreaOrigin.x + 8.0f, m_AreaOrigin.y + 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    // The pointer gives the overlay a close button that clears the same flag F1 toggles.
    if (ImGui::Begin("Timberloop (F1)", &m_ShowOverlay, ImGuiWindowFlags_AlwaysAutoResize))
    {
        ImGui::Text("frame %.2f ms (render %.2f ms), %.0f fps", m_FrameSeconds * 1000.0,
                    m_RenderSeconds * 1000.0, m_FrameSeconds > 0.0 ? 1.0 / m_FrameSeconds : 0.0);
        ImGui::Text("objects %zu, meshes drawn %zu", m_World.ObjectCount(), m_Scene->DrawnMeshes());
        // Called between Begin and End, so whatever it draws lands inside the overlay's window.
        if (m_OverlayContent)
            m_OverlayContent();
    }
    // End is due even when Begin returned false for a collapsed window.
    ImGui::End();
    ImGui::PopFont();
}

std::string GameWindow::SaveLastFrame(const std::filesystem::path& path) const
{
    // Stays empty until a Render has run with capturing on.
    if (m_LastFrame.rgba.empty())
        return "no frame has been captured";
    // Rows are kept bottom-up, as the screen's points are; PNG rows go top-down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), m_LastFrame.width, m_LastFrame.height, 4,
                                  m_LastFrame.rgba.data(), m_LastFrame.width * 4);
    // The flip setting is global to the image writer, so it is put back for other users.
    stbi_flip_vertically_on_write(0);
    return ok != 0 ? std::string() : "cannot write " + path.string();
}

} // namespace tl
