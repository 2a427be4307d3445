#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

namespace tl
{

template <class T>
class TypeBuilder;

/// How a layout group places its rows.
enum class LayoutKind
{
    Vertical, ///< One column, top down; each row keeps its own size.
    Grid,     ///< Cells of one size, left to right, then the next row down.
};

/// Places the active children of its object (each with a UiRect) in rows from the top-left corner
/// of its rectangle, in child order, after every frame's updates and on Arrange. It drives their
/// anchors (the top-left corner) and positions, and in a grid their sizes; their pivots are kept.
class LayoutGroup : public Behaviour
{
public:
    LayoutKind GetKind() const { return m_Kind; }
    void SetKind(LayoutKind kind) { m_Kind = kind; }
    /// Space kept inside the left and top edges, in the parent's units.
    Vector2 GetPadding() const { return m_Padding; }
    void SetPadding(Vector2 padding) { m_Padding = padding; }
    /// Space between columns (x) and rows (y).
    Vector2 GetSpacing() const { return m_Spacing; }
    void SetSpacing(Vector2 spacing) { m_Spacing = spacing; }
    /// The size of every cell of a grid.
    Vector2 GetCellSize() const { return m_CellSize; }
    void SetCellSize(Vector2 size) { m_CellSize = size; }
    /// Cells per row of a grid; 0: as many as fit in the width (at least one).
    int GetColumns() const { return m_Columns; }
    void SetColumns(int columns) { m_Columns = columns < 0 ? 0 : columns; }

    /// Places the rows now.
    void Arrange();

    void OnEnable() override { Arrange(); }
    void OnLateUpdate() override { Arrange(); }

private:
    friend void RegisterFields(TypeBuilder<LayoutGroup>& type);

    int ColumnCount() const;

    LayoutKind m_Kind = LayoutKind::Vertical;
    Vector2 m_Padding{0.0f, 0.0f};
    Vector2 m_Spacing{0.0f, 0.0f};
    Vector2 m_CellSize{100.0f, 100.0f};
    int m_Columns = 0;
};

} // namespace tl
