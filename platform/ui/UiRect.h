#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <array>
#include <functional>

namespace tl
{

template <class T>
class TypeBuilder;

/// An axis-aligned rectangle on the screen, in pixels from the bottom-left corner.
struct ScreenRect
{
    Vector2 min;
    Vector2 max;

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    /// True for a point inside or on the edge.
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// The rectangle of an interface element, anchored in its parent's rectangle: anchors (0..1 of the
/// parent) fix a reference point, or stretch the element with the parent; the pivot (0..1 of the
/// element) is the point that sits at the anchored position and about which it scales and turns.
/// The object's Transform carries the placement: its local position is the pivot relative to the
/// parent's pivot, in the parent's units, so rotations, scales and moves of the Transform show. On a
/// screen canvas world units are pixels.
///
/// m_AnchoredPosition places the element when it is created; afterwards the Transform is the truth
/// and GetAnchoredPosition reads it back. Changing the size, anchors or pivot keeps the anchored
/// positions of the element and of everything inside it.
class UiRect : public Behaviour
{
public:
    /// The rectangle of `object`, added when it has none.
    static UiRect& Of(GameObject& object);

    Vector2 GetAnchorMin() const { return m_AnchorMin; }
    Vector2 GetAnchorMax() const { return m_AnchorMax; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    /// Both anchors at once (a point when equal).
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 GetPivot() const { return m_Pivot; }
    void SetPivot(Vector2 pivot);
    /// Size beyond the part of the parent the anchors span (the whole size for point anchors).
    Vector2 GetSizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    /// Sets the size along x and y by changing the size delta.
    void SetSize(Vector2 size);
    /// Width and height in the parent's units (before the Transform's scale).
    Vector2 GetSize() const;

    /// Where the pivot is relative to the anchor reference point, in the parent's units.
    Vector2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    /// The corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    /// The box around the corners, in pixels (on a screen canvas; world x and y elsewhere).
    ScreenRect GetScreenRect() const;
    /// The pivot's point, in pixels (on a screen canvas; world x and y elsewhere).
    Vector2 GetScreenPosition() const;
    /// True when `screenPoint` lies inside the element as drawn (turned and scaled); an element
    /// scaled to nothing contains nothing.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    /// The rectangle of the parent object, or null at the top.
    UiRect* GetParentRect() const;

    void OnCreate() override;

private:
    friend class Canvas;
    friend void RegisterFields(TypeBuilder<UiRect>& type);

    Vector2 AnchorReference() const;
    /// Runs `change`, then puts this element and everything inside it back at its anchored position.
    void KeepAnchoredPositions(const std::function<void()>& change);

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100.0f, 100.0f};
    Vector2 m_AnchoredPosition;
    bool m_Placed = false; ///< Created: the Transform holds the placement.
};

} // namespace tl
