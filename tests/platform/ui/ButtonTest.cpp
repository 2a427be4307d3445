/*
 * Checks how clicks reach game code: by direct calls, by taps sent through the touch input, and
 * through the hit test that picks the element under a point. ButtonRig supplies a canvas, a row
 * that records its calls and a button bound to that row. Most tests change one condition, such as
 * a flag, a cover, a panel or a broken binding, and then compare the recorded calls. A tap needs
 * world steps to be handled, while Click() and Raycast() answer at once.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiTestRig.h"

#include <string>
#include <vector>

namespace tl
{

// A row of an upgrade panel: its buttons call these by name.
class UpgradeRow : public Behaviour
{
public:
    std::vector<std::string> calls;
    void HandleUpgradeBtnClick() { calls.push_back("HandleUpgradeBtnClick"); }
    void HandleRewardAdBtnClick() { calls.push_back("HandleRewardAdBtnClick"); }
};

// AddBinding looks operations up by these names. HandleMaxBtnClick is left out here, and the test
// of bad bindings relies on that.
TL_REGISTER(UpgradeRow)
{
    type.Base<Behaviour>()
        .Operation("HandleUpgradeBtnClick", &UpgradeRow::HandleUpgradeBtnClick)
        .Operation("HandleRewardAdBtnClick", &UpgradeRow::HandleRewardAdBtnClick);
}

namespace
{

// The coin button starts with one binding, so a successful click adds at least one entry to
// row.calls. Here too ui has to come before coin, which is built on it.
struct ButtonRig
{
    test::UiRig ui;
    UpgradeRow& row;
    Button& coin;

    explicit ButtonRig(test::TestWorld& w)
        : ui(w), row(w.Add<UpgradeRow>("Row")), coin(MakeButton(ui, "CoinButton", {540, 960}))
    {
        coin.AddBinding(row, "HandleUpgradeBtnClick");
    }

    // A 200 x 80 button centred at `at` (pixels) on the canvas.
    static Button& MakeButton(test::UiRig& ui, const char* name, Vector2 at, GameObject* parent = nullptr)
    {
        // The anchor is the parent's bottom-left corner, so `at` equals screen pixels only
        // directly under the canvas at scale 1. Under another parent it counts from that parent's
        // corner.
        Image& image = ui.ImageAt(name, {0, 0}, {200, 80}, at, parent);
        return image.GetGameObject().AddComponent<Button>();
    }
};

// Gives touch-down and touch-up a step each, so the press is handled before the lift arrives.
void Tap(test::TestWorld& w, Vector2 at)
{
    w.TouchDown(at);
    w.Step();
    w.TouchUp(at);
    w.Step();
}

TEST(ButtonTest, ClickCallsTheBoundOperationsThenTheHandlers)
{
    test::TestWorld w;
    ButtonRig rig(w);
    rig.coin.AddBinding(rig.row, "HandleRewardAdBtnClick");
    std::vector<std::string> order;
    // The handler notes how many operations have run by then: "handler after 2" means both
    // bindings went first, although one of them was added after the rig was built.
    rig.coin.OnClick().Add(&order,
                           [&] { order.push_back("handler after " + std::to_string(rig.row.calls.size())); });

    EXPECT_TRUE(rig.coin.Click());
    EXPECT_EQ(rig.row.calls, (std::vector<std::string>{"HandleUpgradeBtnClick", "HandleRewardAdBtnClick"}));
    EXPECT_EQ(order, (std::vector<std::string>{"handler after 2"}));
    EXPECT_EQ(rig.coin.ClickCount(), 1);
}

TEST(ButtonTest, NonInteractableButtonIgnoresClicksAndTaps)
{
    test::TestWorld w;
    ButtonRig rig(w);
    int handled = 0;
    rig.coin.OnClick().Add(&handled, [&] { ++handled; });
    rig.coin.SetInteractable(false);
    // Click() reports whether the click was taken. A refused click runs no binding or handler and
    // leaves ClickCount() at 0.
    EXPECT_FALSE(rig.coin.Click());
    Tap(w, {540, 960});
    EXPECT_TRUE(rig.row.calls.empty());
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(rig.coin.ClickCount(), 0);
    EXPECT_EQ(rig.coin.GetTint(), Color(0.78f, 0.78f, 0.78f, 0.5f)) << "drawn greyed out";

    rig.coin.SetInteractable(true);
    Tap(w, {540, 960});
    EXPECT_EQ(rig.row.calls.size(), 1u);
    EXPECT_EQ(handled, 1);

    // Interactable is still true here, so being disabled is enough on its own to refuse the click.
    rig.coin.SetEnabled(false);
    EXPECT_FALSE(rig.coin.Click()) << "a disabled button ignores clicks too";
}

TEST(ButtonTest, ATapClicksOnlyWhenItGoesDownAndUpOnTheButton)
{
    struct Case
    {
        const char* what;
        Vector2 down;
        Vector2 up;
        bool pressed;
        size_t clicks;
    };
    // The button covers 440 to 640 by 920 to 1000. So (540, 1010) misses by 10 pixels, while the
    // corner (640, 1000) counts as inside. A click needs both ends of the touch on the button.
    const Case cases[] = {
        {"down and up on it", {540, 960}, {600, 990}, true, 1},
        {"slid off before letting go", {540, 960}, {900, 960}, true, 0},
        {"slid onto it", {900, 960}, {540, 960}, false, 0},
        {"next to it", {540, 1010}, {540, 1010}, false, 0},
        {"on its corner", {640, 1000}, {640, 1000}, true, 1},
    };
    for (const Case& c : cases)
    {
        test::TestWorld w;
        ButtonRig rig(w);
        w.TouchDown(c.down);
        w.Step();
        // Read before the touch moves: the button is pressed from touch-down on, even in the case
        // that ends without a click.
        EXPECT_EQ(UiSystem::Of(w.Get()).GetPressed() == &rig.coin, c.pressed) << c.what;
        w.TouchMove(c.up);
        w.TouchUp(c.up);
        w.Step();
        EXPECT_EQ(rig.row.calls.size(), c.clicks) << c.what;
        EXPECT_EQ(UiSystem::Of(w.Get()).GetPressed(), nullptr) << c.what;
    }
}

TEST(ButtonTest, HitTestFindsTheTopmostElementAndItsControl)
{
    test::TestWorld w;
    ButtonRig rig(w);
    UiSystem& ui = UiSystem::Of(w.Get());

    // A label inside the button hands its touches to the button.
    GameObject& label = w.Create("Price", &rig.coin.GetGameObject());
    label.AddComponent<Text>().SetText("$150");
    UiRect::Of(label).SetSizeDelta({100, 40});
    // The hit names two things: the graphic that was struck, here the label, and the control that
    // gets the touch, found on the label's parent.
    UiHit hit = ui.Raycast({540, 960});
    EXPECT_EQ(hit.graphic, label.GetComponent<Graphic>());
    EXPECT_EQ(hit.selectable, &rig.coin);
    EXPECT_EQ(hit.canvas, &rig.ui.canvas);

    // A cover drawn later (a later sibling) takes the touch; one that ignores touches does not.
    Image& cover = rig.ui.ImageAt("Layover", {0, 0}, {300, 300}, {540, 960});
    EXPECT_EQ(ui.Raycast({540, 960}).graphic, &cover);
    // The cover is a sibling of the button and has no control of its own or above it, so the touch
    // stops there instead of falling through to the button beneath.
    EXPECT_EQ(ui.Raycast({540, 960}).selectable, nullptr);
    Tap(w, {540, 960});
    EXPECT_TRUE(rig.row.calls.empty()) << "the cover blocks the button";
    cover.SetRaycastTarget(false);
    EXPECT_EQ(ui.Raycast({540, 960}).selectable, &rig.coin);
    cover.GetGameObject().SetActive(false);

    // A canvas with a higher sorting order is on top of the first.
    GameObject& popup = w.Create("Popup");
    popup.AddComponent<Canvas>().SetSortingOrder(5);
    UiRect& full = UiRect::Of(w.Create("Dim", &popup));
    // Anchors at opposite corners with no size delta make the image as large as its canvas, so it
    // lies over the button whatever the screen size.
    full.SetAnchors({0, 0}, {1, 1});
    full.SetSizeDelta({0, 0});
    Image& dim = full.GetGameObject().AddComponent<Image>();
    EXPECT_EQ(ui.Raycast({540, 960}).graphic, &dim);
    // The list runs from bottom to top: the last canvas is drawn over the others and is also the
    // first to be hit.
    EXPECT_EQ(ui.DrawOrder().back(), popup.GetComponent<Canvas>());
    popup.SetActive(false);
    EXPECT_EQ(ui.Raycast({540, 960}).selectable, &rig.coin);
    // The canvas covers the whole screen, but an empty part of it does not count as UI. With the
    // popup hidden, no graphic lies at (10, 10).
    EXPECT_FALSE(ui.IsPointerOverUi({10, 10}));
}

TEST(ButtonTest, PanelsFadeBlockAndLetTouchesThrough)
{
    test::TestWorld w;
    test::UiRig ui(w);
    UpgradeRow& row = w.Add<UpgradeRow>("Row");
    UiRect& root = ui.Element("UpgradePanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 800}, {0, 0});
    auto& panel = root.GetGameObject().AddComponent<Panel>();
    Button& buy = ButtonRig::MakeButton(ui, "Buy", {0, 0}, &root.GetGameObject());
    buy.AddBinding(row, "HandleUpgradeBtnClick");
    // MakeButton anchored the button to the panel's bottom-left corner. Anchoring it to the middle
    // with offset 0 puts it at (540, 960), the point that is tapped below.
    UiRect::Of(buy.GetGameObject()).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    UiRect::Of(buy.GetGameObject()).SetAnchoredPosition({0, 0});

    panel.SetAlpha(0.5f);
    Graphic& image = *buy.GetComponent<Graphic>();
    image.SetAlpha(0.8f);
    // The drawn alpha is the product of the graphic's own and the panel's: 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(image.GetDrawnColor().a, 0.4f);

    panel.SetInteractable(false);
    // The panel overrules the button without writing to its flag, so the button's own setting
    // still holds when the panel is made interactable again.
    EXPECT_FALSE(buy.IsInteractable());
    EXPECT_TRUE(buy.GetInteractableFlag());
    EXPECT_FALSE(buy.Click());
    panel.SetInteractable(true);

    panel.SetBlocksRaycasts(false);
    EXPECT_FALSE(UiSystem::Of(w.Get()).Raycast({540, 960})) << "touches go through the panel";
    panel.SetBlocksRaycasts(true);
    Tap(w, {540, 960});
    EXPECT_EQ(row.calls.size(), 1u);

    root.GetGameObject().SetActive(false);
    Tap(w, {540, 960});
    EXPECT_EQ(row.calls.size(), 1u) << "a hidden panel takes no touches";
}

TEST(ButtonTest, BadBindingsAreErrorsThatSkipOnlyThemselves)
{
    test::TestWorld w;
    ButtonRig rig(w);
    rig.coin.AddBinding(rig.row, "HandleMaxBtnClick");
    UpgradeRow& gone = w.Add<UpgradeRow>("Gone");
    rig.coin.AddBinding(gone, "HandleUpgradeBtnClick");
    // The step after Destroy lets the target disappear before the click, which leaves a binding
    // whose target no longer exists.
    w->Destroy(gone.GetGameObject());
    w.Step();
    rig.coin.AddBinding(rig.row, "HandleRewardAdBtnClick");

    // Of four bindings, the second names an unknown operation and the third has lost its target.
    // Each logs an error when its turn comes; the first and the last still run, and the click
    // counts as taken.
    EXPECT_TRUE(rig.coin.Click());
    EXPECT_EQ(rig.row.calls, (std::vector<std::string>{"HandleUpgradeBtnClick", "HandleRewardAdBtnClick"}));
    EXPECT_TRUE(w.LogContains("Button on CoinButton: UpgradeRow on Row has no operation 'HandleMaxBtnClick'",
                              LogLevel::Error));
    EXPECT_TRUE(
        w.LogContains("the target of 'HandleUpgradeBtnClick' is unset or destroyed", LogLevel::Error));
}

TEST(ButtonTest, ClonedRowCallsItsOwnCopy)
{
    test::TestWorld w;
    test::UiRig ui(w);
    GameObject& prototype = w->CreateTemplate("UpgradeItem");
    auto& row = prototype.AddComponent<UpgradeRow>();
    GameObject& buttonObject = w->CreateTemplate("CoinButton");
    // The button hangs under the template that carries the row, so a copy of the template includes
    // both ends of the binding.
    buttonObject.GetTransform().SetParent(&prototype.GetTransform(), false);
    buttonObject.AddComponent<Image>();
    buttonObject.AddComponent<Button>().AddBinding(row, "HandleUpgradeBtnClick");

    GameObject& first = w->Instantiate(prototype, &ui.canvasObject.GetTransform());
    GameObject& second = w->Instantiate(prototype, &ui.canvasObject.GetTransform());
    // The binding was made to the template's row. In the copy it has to point at the copy's row
    // instead: one click is recorded in the first copy, none in the second and none in the
    // template.
    first.GetComponentInChildren<Button>()->Click();
    EXPECT_EQ(first.GetComponent<UpgradeRow>()->calls.size(), 1u);
    EXPECT_TRUE(second.GetComponent<UpgradeRow>()->calls.empty());
    EXPECT_TRUE(row.calls.empty());
}

} // namespace
} // namespace tl
