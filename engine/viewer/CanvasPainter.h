#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <array>

struct ImDrawList;
struct ImFont;

namespace tl
{

class Camera;
class GameObject;
class Image;
class Text;
class World;

/// Where the game's screen sits in the window: screen points (pixels, bottom-left origin) to the
/// overlay's window coordinates (top-left origin).
struct ScreenToWindow
{
    Vector2 origin;          ///< Window coordinates of the screen's top-left corner.
    float pixelScale = 1.0f; ///< Screen pixels per window coordinate.
    int screenHeight = 1;    ///< Pixels.

    Vector2 operator()(Vector2 screen) const
    {
        return {origin.x + screen.x / pixelScale,
                origin.y + (static_cast<float>(screenHeight) - screen.y) / pixelScale};
    }
};

/// Paints a world's interface into an ImGui draw list: the root canvases in draw order, and in each
/// the active elements in hierarchy order (later on top): images as filled quads of their colour (a
/// filled image shows its fill amount, radial fills as a pie), text in the font given. World-space
/// canvases are projected through the camera. Sprites have no pictures yet: an image is its colour.
class CanvasPainter
{
public:
    /// `font` draws every label (its baked size is scaled to each label's size).
    explicit CanvasPainter(ImFont* font) : m_Font(font) {}

    /// Paints `world`'s canvases; `camera` (may be null) places the world-space ones.
    void Paint(World& world, const Camera* camera, const ScreenToWindow& toWindow, ImDrawList& list);

private:
    using Corners =
        std::array<Vector2, 4>; ///< Bottom-left, top-left, top-right, bottom-right, window coordinates.

    void PaintTree(GameObject& object, const Camera* camera, bool screenSpace);
    bool CornersOf(GameObject& object, const Camera* camera, bool screenSpace, Corners& corners) const;
    void PaintImage(const Image& image, const Corners& corners);
    void PaintText(const Text& text, const Corners& corners, float unitsHigh);

    ImFont* m_Font;
    ImDrawList* m_List = nullptr;
    ScreenToWindow m_ToWindow;
};

} // namespace tl
