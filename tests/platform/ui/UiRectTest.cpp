/*
 * Checks how an element's anchors, pivot, size and anchored position become a rectangle in screen
 * pixels, with y counted upwards from the bottom. The first tests set these values in code, then
 * change the screen, the transform or the parent and compare the result. Later ones take the
 * values from a template or scene text, where the position is known before the element has been
 * placed. For a placed element the transform decides and the anchored position is read back from
 * it; for one not yet shown the data has to win. The last test treats a canvas nested in another.
 */
#include "platform/data/ContentLibrary.h"
#include "platform/data/DataError.h"
#include "platform/media/MediaSystem.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiTestRig.h"
#include "tests/support/ScratchFolder.h"

namespace tl
{
namespace
{

using test::ExpectRect;

TEST(UiRectTest, AnchoredRectanglesOnTheScreenCanvas)
{
    test::TestWorld w;
    test::UiRig ui(w);
    EXPECT_FLOAT_EQ(ui.canvas.GetScaleFactor(), 1.0f) << "the reference resolution is the default screen";

    // Anchor and pivot are both the top-right corner, so the offset moves that corner from (1080,
    // 1920) to (1060, 1900), and the size extends from there to the left and down.
    UiRect& coins = ui.Element("CoinCounter", {1, 1}, {1, 1}, {200, 100}, {-20, -20});
    UiRect& bar = ui.Element("LoadingBar", {0.5f, 0}, {0.5f, 0}, {800, 40}, {0, 100});
    GameObject& full = w.Create("Fade", &ui.canvasObject);
    UiRect& stretched = UiRect::Of(full);
    stretched.SetAnchors({0, 0}, {1, 1});
    // Between stretched anchors the size delta is added to the span: 1080 - 40 = 1040 wide, which
    // leaves 20 on either side.
    stretched.SetSizeDelta({-40, -40});

    ExpectRect(coins.GetScreenRect(), {860, 1800}, {1060, 1900}, "top-right corner");
    ExpectRect(bar.GetScreenRect(), {140, 100}, {940, 140}, "bottom centre, pivot on its bottom edge");
    ExpectRect(stretched.GetScreenRect(), {20, 20}, {1060, 1900}, "stretched with a margin");
    EXPECT_NEAR(coins.GetScreenPosition().x, 1060.0f, 1e-3f) << "the pivot is the corner";
    EXPECT_NEAR(coins.GetAnchoredPosition().y, -20.0f, 1e-4f);
    EXPECT_NEAR(stretched.GetSize().x, 1040.0f, 1e-3f);
}

TEST(UiRectTest, ElementsKeepTheirAnchoringWhenTheScreenChanges)
{
    struct Case
    {
        int width;
        int height;
        float scale;
        Vector2 min;
        Vector2 max;
    };
    // The counter sits 20 canvas units in from the top-right corner, 200 x 100 units big.
    const Case cases[] = {
        {1080, 1920, 1.0f, {860, 1800}, {1060, 1900}},
        {2160, 3840, 2.0f, {1720, 3600}, {2120, 3800}},
        {1920, 1080, 1.0f, {1700, 960}, {1900, 1060}}, // landscape: half by width, half by height
        {540,
         1920,
         0.7071068f,
         {540 - 220 * 0.7071068f, 1920 - 120 * 0.7071068f},
         {540 - 20 * 0.7071068f, 1920 - 20 * 0.7071068f}},
    };
    for (const Case& c : cases)
    {
        test::TestWorld w;
        test::UiRig ui(w);
        UiRect& coins = ui.Element("CoinCounter", {1, 1}, {1, 1}, {200, 100}, {-20, -20});
        MediaSystem::Of(w.Get()).SetScreenSize(c.width, c.height);
        // The canvas takes up the new screen size during the step, so the rectangles are read
        // after it.
        w.Step();
        EXPECT_NEAR(ui.canvas.GetScaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height;
        ExpectRect(coins.GetScreenRect(), c.min, c.max, "after the screen changed");
        // The offset stays in canvas units: pixels change with the scale, the anchored position
        // does not.
        EXPECT_NEAR(coins.GetAnchoredPosition().x, -20.0f, 1e-3f);
    }
}

TEST(UiRectTest, TransformScaleAndMovesShowInTheRectangle)
{
    test::TestWorld w;
    test::UiRig ui(w);
    UiRect& panel = ui.Element("UpgradePanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 800}, {0, 0});
    EXPECT_TRUE(panel.ContainsScreenPoint({540, 960}));

    panel.GetTransform().SetLocalScale(Vector3::Zero());
    EXPECT_FALSE(panel.ContainsScreenPoint({540, 960})) << "a panel scaled to nothing hides its area";
    // Scaling works about the pivot at (540, 960): 600 x 800 becomes 300 x 400, so x runs from 390
    // to 690. The point at x 300 lay inside at full size and is now outside.
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel.GetScreenRect(), {390, 760}, {690, 1160}, "half size about the pivot");
    EXPECT_FALSE(panel.ContainsScreenPoint({300, 960}));

    panel.GetTransform().SetLocalScale(Vector3::One());
    panel.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // After the turn the panel reaches 400 to each side and 300 up and down, so an offset of 390
    // is inside sideways but outside upwards.
    EXPECT_TRUE(panel.ContainsScreenPoint({540 + 390, 960})) << "turned a quarter: 800 wide now";
    EXPECT_FALSE(panel.ContainsScreenPoint({540, 960 + 390}));

    panel.GetTransform().SetLocalEulerAngles({0, 0, 0});
    panel.GetTransform().Translate({100, 50, 0});
    EXPECT_NEAR(panel.GetAnchoredPosition().x, 100.0f, 1e-3f) << "the Transform is the truth";
    EXPECT_NEAR(panel.GetAnchoredPosition().y, 50.0f, 1e-3f);
}

TEST(UiRectTest, ChildrenFollowTheirParentsSizeAndAnchors)
{
    test::TestWorld w;
    test::UiRig ui(w);
    UiRect& row = ui.Element("Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 100}, {0, 0});
    UiRect& price = ui.Element("Price", {1, 0.5f}, {1, 0.5f}, {120, 60}, {-10, 0}, &row.GetGameObject());
    // The row spans x 290 to 790. The price hangs on its right edge, 10 in, so it ends at 780 and
    // starts 120 earlier at 660.
    ExpectRect(price.GetScreenRect(), {660, 930}, {780, 990}, "at the row's right edge");

    row.SetSizeDelta({700, 100});
    ExpectRect(price.GetScreenRect(), {760, 930}, {880, 990}, "still at the right edge of the wider row");
    // With the pivot on its left edge the row runs from 540 to 1240, and the price ends at 1230.
    // Running off the screen's right side does not clip the rectangle.
    row.SetPivot({0, 0.5f});
    EXPECT_NEAR(row.GetScreenRect().min.x, 540.0f, 1e-3f) << "a new pivot keeps the anchored position";
    ExpectRect(price.GetScreenRect(), {1110, 930}, {1230, 990}, "and the child keeps its own");
    EXPECT_EQ(price.GetParentRect(), &row);
}

TEST(UiRectTest, AnchoredPositionInDataPlacesTheElementWhenCreated)
{
    test::TestWorld w;
    test::UiRig ui(w);
    GameObject& prototype = w->CreateTemplate("CoinIcon");
    UiRect& rect = UiRect::Of(prototype);
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetSizeDelta({64, 64});
    // The template has no canvas above it yet, so the offset can only be turned into a place once
    // the copy has its parent.
    rect.SetAnchoredPosition({50, -50});
    GameObject& icon = w->Instantiate(prototype, &ui.canvasObject.GetTransform());
    UiRect& placed = *icon.GetComponent<UiRect>();
    // The pivot is the centre by default: (50, 1920 - 50) is the middle of the icon, and half of
    // 64 on each side gives 18 to 82 and 1838 to 1902.
    ExpectRect(placed.GetScreenRect(), {18, 1838}, {82, 1902}, "50 in from the top-left corner");
}

// The canvas and its elements come alive together: the canvas fits itself to the screen before
// its elements are created, and must leave the positions their data gives them alone.
TEST(UiRectTest, ElementsLoadedWithTheirCanvasKeepTheAnchoredPositionOfTheirData)
{
    test::ScratchFolder folder;
    test::WriteFileBytes(folder / "build.json", R"({"scenes": []})");
    test::TestWorld w;
    DataErrors errors;
    ContentLibrary& content = ContentLibrary::Install(w.Get(), folder.Path(), errors);
    SceneLoadResult loaded = content.LoadSceneText(R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "bar", "name": "Bar", "components": [
          {"type": "UiRect", "fields": {"m_AnchorMin": [0.5, 1], "m_AnchorMax": [0.5, 1], "m_SizeDelta": [500, 100],
                                        "m_AnchoredPosition": [0, -200]}}, {"type": "Panel"}],
         "children": [{"id": "fill", "name": "Fill", "components": [
           {"type": "UiRect", "fields": {"m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_SizeDelta": [40, 40],
                                         "m_AnchoredPosition": [30, 20]}}, {"type": "Image"}]}]}]}]})",
                                                   "scenes/Bars.json");
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors);
    w.Step();
    // The anchor is (540, 1920), so the centre lies at y 1720 and the 500 x 100 bar reaches 250 to
    // each side and 50 up and down.
    ExpectRect(w->Find("Bar")->GetComponent<UiRect>()->GetScreenRect(), {290, 1670}, {790, 1770},
               "200 below the top edge's middle");
    // The offset leads to the centre of the fill, (290 + 30, 1670 + 20) = (320, 1690), with 20 on
    // each side of it.
    ExpectRect(w->Find("Fill")->GetComponent<UiRect>()->GetScreenRect(), {300, 1670}, {340, 1710},
               "30 and 20 in from the bar's bottom-left corner");
}

// A hidden pop-up laid out again (a new screen, a layout group moving its rows) before it is first
// shown still places what is inside it where its data says.
TEST(UiRectTest, ElementsNeverShownKeepTheirDataPositionThroughLayoutChanges)
{
    test::TestWorld w;
    test::UiRig ui(w);
    GameObject& hidden = w.Create("Hidden", &ui.canvasObject);
    // Hidden before its children exist, so neither the popup nor the button has been active when
    // the layout changes.
    hidden.SetActive(false);
    UiRect& popup = UiRect::Of(w.Create("Popup", &hidden));
    popup.SetSizeDelta({400, 300});
    UiRect& button = UiRect::Of(w.Create("Button", &popup.GetGameObject()));
    button.SetSizeDelta({100, 50});
    button.SetAnchoredPosition({120, -80});
    // As a scene file leaves it: the position in the data, the transform not placed yet.
    button.GetTransform().SetLocalPosition(Vector3::Zero());
    // Both changes lay the popup out again. Reading the button's position back from its zeroed
    // transform at this point would overwrite (120, -80) with a wrong offset.
    popup.SetAnchors({0, 1}, {0, 1});
    MediaSystem::Of(w.Get()).SetScreenSize(2160, 3840);
    w.Step();
    hidden.SetActive(true);
    EXPECT_NEAR(button.GetAnchoredPosition().x, 120.0f, 1e-3f);
    EXPECT_NEAR(button.GetAnchoredPosition().y, -80.0f, 1e-3f);
}

TEST(UiRectTest, ACanvasInsideAnotherIsAPlainRectangle)
{
    test::TestWorld w;
    test::UiRig ui(w);
    UiRect& popup = ui.Element("Popup", {0, 0}, {0, 0}, {300, 200}, {100, 100});
    // A canvas below another canvas does not fit itself to the screen; it keeps the size and place
    // of its UiRect and is drawn as part of the root, so the draw order holds one entry.
    Canvas& inner = popup.GetGameObject().AddComponent<Canvas>();
    EXPECT_FALSE(inner.IsRoot());
    EXPECT_FALSE(inner.CoversScreen());
    ExpectRect(popup.GetScreenRect(), {100, 100}, {400, 300}, "where its anchors put it");
    EXPECT_EQ(UiSystem::Of(w.Get()).DrawOrder().size(), 1u) << "only root canvases draw on their own";
}

} // namespace
} // namespace tl
