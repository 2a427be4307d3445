/*
 * Turns anchors, pivot and size delta into a size and a local position, and reads them back from
 * the Transform. Sizes are worked out on demand by climbing the parents until a screen canvas or
 * the top is reached. The setters for anchors, pivot and size go through KeepAnchoredPositions,
 * because such a change moves the reference points that anchored positions are measured from.
 * Corners, screen box and hit test all build on the size and the Transform.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

#include <cmath>
#include <vector>

namespace tl
{
namespace
{

Vector2 Mul(Vector2 a, Vector2 b)
{
    return {a.x * b.x, a.y * b.y};
}

// Positive when b points counter-clockwise from a, negative when clockwise, zero when they are
// parallel.
float Cross(Vector2 a, Vector2 b)
{
    return a.x * b.y - a.y * b.x;
}

bool IsScreenCanvas(const UiRect& rect)
{
    const Canvas* canvas = rect.GetComponent<Canvas>();
    return canvas != nullptr && canvas->CoversScreen();
}

} // namespace

UiRect& UiRect::Of(GameObject& object)
{
    if (UiRect* rect = object.GetComponent<UiRect>())
        return *rect;
    return object.AddComponent<UiRect>();
}

UiRect* UiRect::GetParentRect() const
{
    const Transform* parent = GetTransform().GetParent();
    return parent != nullptr ? parent->GetComponent<UiRect>() : nullptr;
}

Vector2 UiRect::GetSize() const
{
    // A screen canvas takes its size from the Canvas, not from its anchors, which ends the climb
    // through the parents.
    if (IsScreenCanvas(*this))
        return GetComponent<Canvas>()->GetCanvasSize();
    const UiRect* parent = GetParentRect();
    const Vector2 parentSize = parent != nullptr ? parent->GetSize() : Vector2::Zero();
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a delta of 10, the width is 200 * 0.5 +
    // 10 = 110. Without a parent only the delta counts.
    return Mul(parentSize, m_AnchorMax - m_AnchorMin) + m_SizeDelta;
}

Vector2 UiRect::AnchorReference() const
{
    const UiRect* parent = GetParentRect();
    if (parent == nullptr)
        return Vector2::Zero();
    // With stretched anchors the reference point slides between them with the pivot.
    const Vector2 anchor = m_AnchorMin + Mul(m_AnchorMax - m_AnchorMin, m_Pivot);
    // Measured from the parent's pivot, where its local origin lies: anchors at 1 in a parent 200
    // wide with pivot 0.5 give (1 - 0.5) * 200 = 100.
    return Mul(anchor - parent->m_Pivot, parent->GetSize());
}

Vector2 UiRect::GetAnchoredPosition() const
{
    const Vector3& local = GetTransform().GetLocalPosition();
    return Vector2(local.x, local.y) - AnchorReference();
}

void UiRect::SetAnchoredPosition(Vector2 position)
{
    m_AnchoredPosition = position;
    // The position is stored but the Transform of a screen canvas is left alone.
    if (IsScreenCanvas(*this))
        return;
    const Vector2 at = AnchorReference() + position;
    const Vector3& local = GetTransform().GetLocalPosition();
    // Only x and y come from the anchoring; the local depth is kept.
    GetTransform().SetLocalPosition({at.x, at.y, local.z});
}

void UiRect::KeepAnchoredPositions(const std::function<void()>& change)
{
    std::vector<UiRect*> rects = GetGameObject().GetComponentsInChildren<UiRect>(true);
    // A rectangle not placed yet (below an object never active) is placed from its data when it is
    // created; its transform holds no anchored position to keep.
    std::erase_if(rects, [](const UiRect* rect) { return !rect->m_Placed; });
    // All positions must be read before the change, as they are derived from the anchors, pivots
    // and sizes it alters. If a parent grows from 200 to 300 wide, a child anchored at its right
    // edge has its reference move from 100 to 150, and its local x must follow. The order of
    // restoring does not matter, because a reference depends on sizes and pivots, not on where the
    // parent stands.
    std::vector<Vector2> anchored;
    anchored.reserve(rects.size());
    for (UiRect* rect : rects)
        anchored.push_back(rect->GetAnchoredPosition());
    change();
    for (size_t i = 0; i < rects.size(); ++i)
        rects[i]->SetAnchoredPosition(anchored[i]);
}

void UiRect::SetAnchorMin(Vector2 anchor)
{
    if (anchor == m_AnchorMin)
        return;
    KeepAnchoredPositions([&] { m_AnchorMin = anchor; });
}

void UiRect::SetAnchorMax(Vector2 anchor)
{
    if (anchor == m_AnchorMax)
        return;
    KeepAnchoredPositions([&] { m_AnchorMax = anchor; });
}

void UiRect::SetAnchors(Vector2 min, Vector2 max)
{
    // Bars and layouts set their rectangles every frame; most frames nothing changes.
    if (min == m_AnchorMin && max == m_AnchorMax)
        return;
    KeepAnchoredPositions(
        [&]
        {
            m_AnchorMin = min;
            m_AnchorMax = max;
        });
}

void UiRect::SetPivot(Vector2 pivot)
{
    if (pivot == m_Pivot)
        return;
    KeepAnchoredPositions([&] { m_Pivot = pivot; });
}

void UiRect::SetSizeDelta(Vector2 sizeDelta)
{
    if (sizeDelta == m_SizeDelta)
        return;
    KeepAnchoredPositions([&] { m_SizeDelta = sizeDelta; });
}

void UiRect::SetSize(Vector2 size)
{
    // The anchors' share stays as it is, so the difference goes into the delta: from size 110 with
    // delta 10, asking for 150 gives delta 50.
    SetSizeDelta(m_SizeDelta + (size - GetSize()));
}

std::array<Vector3, 4> UiRect::GetWorldCorners() const
{
    const Vector2 size = GetSize();
    // Local space has the pivot at its origin, so a width of 100 with pivot 0.25 runs from -25 to
    // 75.
    const Vector2 lo = -Mul(m_Pivot, size);
    const Vector2 hi = lo + size;
    const Transform& t = GetTransform();
    return {t.TransformPoint({lo.x, lo.y, 0.0f}), t.TransformPoint({lo.x, hi.y, 0.0f}),
            t.TransformPoint({hi.x, hi.y, 0.0f}), t.TransformPoint({hi.x, lo.y, 0.0f})};
}

ScreenRect UiRect::GetScreenRect() const
{
    const auto corners = GetWorldCorners();
    ScreenRect rect{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
    for (const Vector3& c : corners)
    {
        // Each corner is tested against both bounds, since a turned or mirrored element can have
        // any of them outermost.
        rect.min = {std::fmin(rect.min.x, c.x), std::fmin(rect.min.y, c.y)};
        rect.max = {std::fmax(rect.max.x, c.x), std::fmax(rect.max.y, c.y)};
    }
    return rect;
}

Vector2 UiRect::GetScreenPosition() const
{
    const Vector3 p = GetTransform().GetPosition();
    return {p.x, p.y};
}

bool UiRect::ContainsScreenPoint(Vector2 point) const
{
    const auto corners = GetWorldCorners();
    Vector2 q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = {corners[i].x, corners[i].y};
    // The cross product of the diagonals is twice the signed area. Without this test a collapsed
    // element would give zero for each side and seem to contain the point.
    if (std::fabs(Cross(q[2] - q[0], q[3] - q[1])) < 1e-6f)
        return false;
    bool anyPositive = false;
    bool anyNegative = false;
    for (int i = 0; i < 4; ++i)
    {
        const float side = Cross(q[(i + 1) % 4] - q[i], point - q[i]);
        anyPositive = anyPositive || side > 0.0f;
        anyNegative = anyNegative || side < 0.0f;
    }
    // Inside means the point is on the same side of all four edges. Either sign will do, as
    // mirroring reverses the corner order, and zero counts as inside, so edges belong to the
    // element.
    return !(anyPositive && anyNegative);
}

void UiRect::OnCreate()
{
    // From now on KeepAnchoredPositions includes this rectangle.
    m_Placed = true;
    SetAnchoredPosition(m_AnchoredPosition);
}

void RegisterFields(TypeBuilder<UiRect>& type)
{
    type.Base<Behaviour>()
        .Field("m_AnchorMin", &UiRect::m_AnchorMin)
        .Field("m_AnchorMax", &UiRect::m_AnchorMax)
        .Field("m_Pivot", &UiRect::m_Pivot)
        .Field("m_SizeDelta", &UiRect::m_SizeDelta)
        .Field("m_AnchoredPosition", &UiRect::m_AnchoredPosition);
}

TL_REGISTER(UiRect)
{
    RegisterFields(type);
}

} // namespace tl
