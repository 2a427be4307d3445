/*
 * Turns a world's canvases into ImGui draw commands. Paint stores the target list and the screen
 * mapping for the length of one call, then walks each canvas depth first. For an element with
 * something to show, its four corners are brought to window coordinates once, and the image and
 * the text are both laid out from them. Window y grows downwards, but shares of the rectangle are
 * measured from its bottom-left corner, so fills need no flipping.
 */
#include "engine/viewer/CanvasPainter.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/media/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <imgui.h>

namespace tl
{
namespace
{

constexpr int kPieSegments = 48;

ImU32 ToImColor(const Color& c)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImVec2 ToIm(Vector2 v)
{
    return {v.x, v.y};
}

/// The colour an image or text is drawn in: its own with the panels' alpha, tinted by the control it
/// is the picture of (a non-interactable button greys out).
Color DrawnColor(const Graphic& graphic)
{
    // Tints multiply: alpha 0.5 under a tint alpha of 0.5 draws at 0.25, and if several controls
    // match, each one applies.
    Color c = graphic.GetDrawnColor();
    for (const Selectable* control : graphic.GetGameObject().GetComponents<Selectable>())
        if (control->IsActiveAndEnabled() && control->GetTargetGraphic() == &graphic)
        {
            const Color tint = control->GetTint();
            c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        }
    return c;
}

} // namespace

void CanvasPainter::Paint(World& world, const Camera* camera, const ScreenToWindow& toWindow,
                          ImDrawList& list)
{
    // The list is borrowed: it is valid only during this call, and the pointer is cleared at the
    // end. The helpers below rely on it being set.
    m_List = &list;
    m_ToWindow = toWindow;
    for (Canvas* canvas : UiSystem::Of(world).DrawOrder())
        PaintTree(canvas->GetGameObject(), camera, canvas->IsScreenSpace());
    m_List = nullptr;
}

bool CanvasPainter::CornersOf(GameObject& object, const Camera* camera, bool screenSpace,
                              Corners& corners) const
{
    // On a screen-space canvas the world corners already are screen pixels, so only x and y are
    // taken. Other canvases go through the camera first.
    const std::array<Vector3, 4> world = UiRect::Of(object).GetWorldCorners();
    for (size_t i = 0; i < 4; ++i)
    {
        Vector2 screen(world[i].x, world[i].y);
        if (!screenSpace)
        {
            if (camera == nullptr)
                return false;
            const Vector3 projected = camera->WorldToScreenPoint(world[i]);
            // A corner at or behind the camera has no usable screen position, so the whole element
            // is refused rather than drawn distorted. PaintTree still visits its children.
            if (projected.z <= 0.0f)
                return false;
            screen = {projected.x, projected.y};
        }
        corners[i] = m_ToWindow(screen);
    }
    return true;
}

void CanvasPainter::PaintTree(GameObject& object, const Camera* camera, bool screenSpace)
{
    // An inactive object hides its whole subtree, while a disabled image or an empty text below
    // hides only itself.
    if (!object.ActiveInHierarchy())
        return;
    const Image* image = object.GetComponent<Image>();
    const Text* text = object.GetComponent<Text>();
    const bool drawsImage = image != nullptr && image->IsActiveAndEnabled();
    const bool drawsText = text != nullptr && text->IsActiveAndEnabled() && !text->GetText().empty();
    Corners corners;
    if ((drawsImage || drawsText) && CornersOf(object, camera, screenSpace, corners))
    {
        // The image goes first so that a text on the same object lands on top of it; children
        // follow and cover both.
        if (drawsImage)
            PaintImage(*image, corners);
        if (drawsText)
            PaintText(*text, corners, UiRect::Of(object).GetSize().y);
    }
    for (Transform* child : object.GetTransform().Children())
        PaintTree(child->GetGameObject(), camera, screenSpace);
}

void CanvasPainter::PaintImage(const Image& image, const Corners& c)
{
    const ImU32 color = ToImColor(DrawnColor(image));
    // Tests the alpha after rounding to 8 bits: anything under about 0.002 becomes 0 and would add
    // invisible triangles.
    if ((color >> IM_COL32_A_SHIFT) == 0)
        return;
    // Points of the rectangle by their share (u right, v up) of its edges: rotation and scale kept.
    auto at = [&c](float u, float v)
    {
        const Vector2 p = c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v;
        return ImVec2(p.x, p.y);
    };
    const float fill = image.GetFillAmount();
    // The fill amount matters only to the Filled type; any other image, and a full one, takes the
    // plain quad.
    if (image.GetType() != ImageType::Filled || fill >= 1.0f)
    {
        m_List->AddQuadFilled(ToIm(c[0]), ToIm(c[1]), ToIm(c[2]), ToIm(c[3]), color);
        return;
    }
    if (fill <= 0.0f)
        return;
    const bool reversed = image.GetFillOrigin() == 1;
    switch (image.GetFillMethod())
    {
    case FillMethod::Horizontal:
    {
        // A fill of 0.25 covers the shares 0 to 0.25, or 0.75 to 1 when reversed.
        const float from = reversed ? 1.0f - fill : 0.0f;
        const float to = reversed ? 1.0f : fill;
        m_List->AddQuadFilled(at(from, 0), at(from, 1), at(to, 1), at(to, 0), color);
        return;
    }
    case FillMethod::Vertical:
    {
        const float from = reversed ? 1.0f - fill : 0.0f;
        const float to = reversed ? 1.0f : fill;
        m_List->AddQuadFilled(at(0, from), at(0, to), at(1, to), at(1, from), color);
        return;
    }
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360:
        break;
    }
    // A pie: around the centre (360), the middle of the origin edge (180) or the origin corner (90),
    // starting at the origin and turning as the clockwise flag says; clamped to the rectangle.
    const int origin = image.GetFillOrigin() & 3;
    float cu = 0.5f, cv = 0.5f, start = 0.0f, sweep = 360.0f;
    const float edgeStart[4] = {270.0f, 180.0f, 90.0f, 0.0f}; // bottom, left, top, right: angles from +u
    // Example for a full circle: origin 0, clockwise, fill 0.25 runs from 270 to 180 degrees, from
    // the middle of the bottom edge to the middle of the left one.
    if (image.GetFillMethod() == FillMethod::Radial360)
        start = edgeStart[origin];
    else if (image.GetFillMethod() == FillMethod::Radial180)
    {
        const float centres[4][2] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
        cu = centres[origin][0];
        cv = centres[origin][1];
        start = edgeStart[origin] + 90.0f;
        sweep = 180.0f;
    }
    else
    {
        const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        cu = corners[origin][0];
        cv = corners[origin][1];
        start = edgeStart[origin] + 90.0f;
        sweep = 90.0f;
    }
    const float direction = image.GetFillClockwise() ? -1.0f : 1.0f;
    // The radius must outreach the farthest corner, so that every rim point is clamped onto the
    // outline: 0.707 away from the centre, at most 1.414 from an edge middle or a corner.
    const float radius = image.GetFillMethod() == FillMethod::Radial360 ? 0.75f : 1.5f;
    // Segments follow the angle covered: half of a full circle gets 48 * 0.5 = 24, half of a
    // 90-degree pie gets 6. At least 2 are kept for slivers.
    const int segments = std::max(2, static_cast<int>(kPieSegments * fill * sweep / 360.0f));
    const ImVec2 centre = at(cu, cv);
    ImVec2 previous;
    for (int i = 0; i <= segments; ++i)
    {
        const float angle =
            (start + direction * sweep * fill * static_cast<float>(i) / static_cast<float>(segments)) *
            3.14159265f / 180.0f;
        const float u = std::clamp(cu + radius * std::cos(angle), 0.0f, 1.0f);
        const float v = std::clamp(cv + radius * std::sin(angle), 0.0f, 1.0f);
        const ImVec2 point = at(u, v);
        // The first point only opens the fan; each later one closes a triangle with the centre and
        // the point before it.
        if (i > 0)
            m_List->AddTriangleFilled(centre, previous, point, color);
        previous = point;
    }
}

void CanvasPainter::PaintText(const Text& text, const Corners& c, float unitsHigh)
{
    const Color drawn = DrawnColor(text);
    if (drawn.a <= 0.0f || m_Font == nullptr)
        return;
    const Vector2 up = c[1] - c[0];
    const Vector2 across = c[3] - c[0];
    // Edge lengths, not the bounding box, so that the size of the label holds when the element is
    // rotated.
    const float height = std::sqrt(up.x * up.x + up.y * up.y);
    const float width = std::sqrt(across.x * across.x + across.y * across.y);
    // Skips elements under one window coordinate in size, and keeps the division by unitsHigh
    // below valid.
    if (height < 1.0f || width < 1.0f || unitsHigh <= 0.0f)
        return;
    // The label's units follow the element's own scale on the screen: window coordinates per unit.
    const float size = static_cast<float>(text.GetFontSize()) * height / unitsHigh;
    const std::string& label = text.GetText();
    // Must wrap at the same width as AddText below, or the measured extent would not match what is
    // drawn.
    const ImVec2 extent =
        m_Font->CalcTextSizeA(size, FLT_MAX, width, label.c_str(), label.c_str() + label.size());
    // The label itself is drawn upright, so it is placed from the top-left of the corners'
    // bounding box.
    const float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float top = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const int alignment = static_cast<int>(text.GetAlignment());
    const int column = alignment % 3; // left, centre, right
    const int row = alignment / 3;    // upper, middle, lower
    // Column 0, 1 or 2 takes none, half or all of the spare width: with 100 wide and a 60 wide
    // label, x moves by 0, 20 or 40. Rows do the same with the height.
    const float x = left + (width - extent.x) * 0.5f * static_cast<float>(column);
    const float y = top + (height - extent.y) * 0.5f * static_cast<float>(row);
    m_List->AddText(m_Font, size, ImVec2(x, y), ToImColor(drawn), label.c_str(), label.c_str() + label.size(),
                    width);
}

} // namespace tl
