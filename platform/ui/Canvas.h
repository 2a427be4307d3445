#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

#include <cstdint>

namespace tl
{

class UiSystem;
template <class T>
class TypeBuilder;

/// Where a canvas draws.
enum class CanvasRenderMode
{
    ScreenSpace, ///< Over the whole screen, in pixels: its elements' world x and y are screen points.
    WorldSpace,  ///< In the world, placed by its Transform, sized by its UiRect (labels over zones).
};

/// The root of an interface: the elements below it (objects with a UiRect) are laid out in its
/// rectangle and drawn in hierarchy order, later ones on top. A screen canvas covers the screen and
/// scales with it: its units are pixels times the scale factor that fits the reference resolution
/// to the screen (by width, by height, or between, as m_MatchWidthOrHeight says). Root canvases draw
/// by sorting order, higher on top.
class Canvas : public Behaviour
{
public:
    bool IsScreenSpace() const { return m_RenderMode == CanvasRenderMode::ScreenSpace; }
    CanvasRenderMode GetRenderMode() const { return m_RenderMode; }
    /// Size in canvas units: the screen over the scale factor for a canvas that covers the screen,
    /// else its rectangle's.
    Vector2 GetCanvasSize() const;
    /// Pixels per canvas unit of a canvas that covers the screen (1 for the others).
    float GetScaleFactor() const { return CoversScreen() ? m_Scale : 1.0f; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    Vector2 GetReferenceResolution() const { return m_ReferenceResolution; }
    /// True when no canvas lies above this one.
    bool IsRoot() const;
    /// True for a root screen canvas: it covers the screen and sizes what is inside it. A canvas
    /// inside another is laid out as a plain rectangle of its parent.
    bool CoversScreen() const { return IsScreenSpace() && IsRoot(); }

    /// Fits a screen canvas to the screen as it is now, keeping every element's anchored position.
    /// The interface system calls it when the screen changes.
    void FitToScreen();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    friend void RegisterFields(TypeBuilder<Canvas>& type);

    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpace;
    int m_SortingOrder = 0;
    Vector2 m_ReferenceResolution{1080.0f, 1920.0f};
    float m_MatchWidthOrHeight = 0.5f; ///< 0 fits the width, 1 the height. [Limit: 0..1]

    Vector2 m_Size;
    float m_Scale = 1.0f;
    uint64_t m_FittedScreen = 0;
    bool m_Fitted = false;
    int m_Slot = -1;
};

} // namespace tl
