#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "tests/platform/ui/UiTestRig.h"

#include <vector>

namespace tl
{
namespace
{

// A 400 x 300 list centred on a 1080 x 1920 screen: its top-left corner is at (340, 1110) pixels.
struct ListRig
{
    test::UiRig ui;
    UiRect& list;
    LayoutGroup& layout;

    explicit ListRig(test::TestWorld& w)
        : ui(w), list(ui.Element("List", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {0, 0})),
          layout(list.GetGameObject().AddComponent<LayoutGroup>())
    {
    }

    UiRect& Row(const char* name, Vector2 size, Vector2 pivot = {0.5f, 0.5f})
    {
        // Placed somewhere else on purpose: the layout decides.
        return ui.Element(name, {1, 0}, pivot, size, {-50, 70}, &list.GetGameObject());
    }
};

TEST(LayoutGroup, VerticalStacksActiveRowsTopDownWithTheirOwnHeights)
{
    test::TestWorld w;
    ListRig rig(w);
    rig.layout.SetPadding({10, 20});
    rig.layout.SetSpacing({0, 5});
    UiRect& a = rig.Row("A", {300, 40});
    UiRect& hidden = rig.Row("Hidden", {300, 999});
    UiRect& b = rig.Row("B", {200, 60}, {0, 0}); // another pivot: the corner still lands right
    hidden.GetGameObject().SetActive(false);
    w.Step();

    test::ExpectRect(a.GetScreenRect(), {350, 1050}, {650, 1090}, "A");
    test::ExpectRect(b.GetScreenRect(), {350, 985}, {550, 1045}, "B");

    // A row shown again takes its place at the next frame.
    hidden.GetGameObject().SetActive(true);
    hidden.SetSizeDelta({300, 10});
    w.Step();
    test::ExpectRect(hidden.GetScreenRect(), {350, 1035}, {650, 1045}, "Hidden");
    test::ExpectRect(b.GetScreenRect(), {350, 970}, {550, 1030}, "B after");
}

TEST(LayoutGroup, GridFillsRowsOfCellsAndFitsTheColumnsToTheWidth)
{
    struct Case
    {
        const char* what;
        int columns;
        Vector2 fifthMin; // screen min corner of the fifth cell
    };
    // Cells 90 x 50 with 10 between: 400 wide fits four (4 × 90 + 3 × 10 = 390).
    const Case cases[] = {
        {"as many as fit", 0, {340, 1000}}, {"two columns", 2, {340, 940}}, // third row
    };
    for (const Case& c : cases)
    {
        test::TestWorld w;
        ListRig rig(w);
        rig.layout.SetKind(LayoutKind::Grid);
        rig.layout.SetCellSize({90, 50});
        rig.layout.SetSpacing({10, 10});
        rig.layout.SetColumns(c.columns);
        std::vector<UiRect*> cells;
        for (int i = 0; i < 5; ++i)
            cells.push_back(&rig.Row("Cell", {10, 10}));
        rig.layout.Arrange();
        test::ExpectRect(cells[0]->GetScreenRect(), {340, 1060}, {430, 1110}, c.what);
        test::ExpectRect(cells[1]->GetScreenRect(), {440, 1060}, {530, 1110}, c.what);
        test::ExpectRect(cells[4]->GetScreenRect(), c.fifthMin, c.fifthMin + Vector2{90, 50}, c.what);
    }
}

} // namespace
} // namespace tl
