/*
 * Places active children in a column or a grid, measured from the parent's top-left corner.
 * Arrange walks the children once, works out each one's corner, and converts it to an anchored
 * position that respects the child's pivot.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace tl
{

int LayoutGroup::ColumnCount() const
{
    if (m_Columns > 0)
        return m_Columns;
    const UiRect* own = GetGameObject().GetComponent<UiRect>();
    const float width = own != nullptr ? own->GetSize().x - m_Padding.x : 0.0f;
    const float pitch = m_CellSize.x + m_Spacing.x;
    // Guards the division below against a zero or negative pitch.
    if (pitch <= 0.0f)
        return 1;
    // n cells need only n - 1 gaps, hence the added spacing: width 320, cells of 100 and spacing
    // 10 give 330 / 110 = 3 columns, where 320 / 110 would give 2.
    return std::max(1, static_cast<int>(std::floor((width + m_Spacing.x) / pitch)));
}

void LayoutGroup::Arrange()
{
    const int columns = m_Kind == LayoutKind::Grid ? ColumnCount() : 1;
    int index = 0;
    float top = m_Padding.y; // downwards from the top edge
    for (Transform* child : GetTransform().Children())
    {
        GameObject& object = child->GetGameObject();
        UiRect* rect = object.GetComponent<UiRect>();
        // Skipped children do not advance index or top, so they leave no gap.
        if (!object.ActiveSelf() || rect == nullptr)
            continue;
        rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        Vector2 corner; // the row's top-left corner, from the parent's top-left corner
        if (m_Kind == LayoutKind::Grid)
        {
            // Must come before GetSize below, so that the pivot offset uses the cell size.
            rect->SetSizeDelta(m_CellSize);
            // With 3 columns, index 4 lands in column 1 of row 1.
            const int column = index % columns;
            const int row = index / columns;
            corner = {m_Padding.x + static_cast<float>(column) * (m_CellSize.x + m_Spacing.x),
                      m_Padding.y + static_cast<float>(row) * (m_CellSize.y + m_Spacing.y)};
        }
        else
        {
            corner = {m_Padding.x, top};
            top += rect->GetSize().y + m_Spacing.y;
        }
        const Vector2 size = rect->GetSize();
        const Vector2 pivot = rect->GetPivot();
        // Corners are measured downwards but anchored y points up, hence the minus. Corner (10,
        // 20), size 100x40 and a centre pivot give (60, -40).
        rect->SetAnchoredPosition({corner.x + pivot.x * size.x, -(corner.y + (1.0f - pivot.y) * size.y)});
        ++index;
    }
}

void RegisterFields(TypeBuilder<LayoutGroup>& type)
{
    type.Base<Behaviour>()
        .Field("m_Kind", &LayoutGroup::m_Kind)
        .Field("m_Padding", &LayoutGroup::m_Padding)
        .Field("m_Spacing", &LayoutGroup::m_Spacing)
        .Field("m_CellSize", &LayoutGroup::m_CellSize)
        .Field("m_Columns", &LayoutGroup::m_Columns);
}

TL_REGISTER(LayoutGroup)
{
    RegisterFields(type);
}

[[maybe_unused]] static const bool layoutEnums =
    (RegisterEnum<LayoutKind>("LayoutKind", {{"Vertical", LayoutKind::Vertical}, {"Grid", LayoutKind::Grid}}),
     true);

} // namespace tl
