/*
 * Checks the press and release events of a button next to its click, and the bindings that carry
 * an argument. HoldRig builds one button whose bindings and handlers append to the same call list,
 * so the list shows both what ran and in which order. The touch tests send a touch, step the world
 * so that the button reacts, then compare the list. The last test takes another path: it loads a
 * scene from text and calls the buttons directly, to see which argument reaches each operation.
 */
#include "platform/data/ContentLibrary.h"
#include "platform/data/DataError.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiTestRig.h"
#include "tests/support/ScratchFolder.h"

#include <string>
#include <vector>

namespace tl
{

// A control held down (a boost button) and a row of tabs selected by index.
class HoldAndTabs : public Behaviour
{
public:
    // Each operation appends one entry, so a test compares the order and number of calls at once.
    std::vector<std::string> calls;
    void _Hold() { calls.push_back("hold"); }
    void _LetGo() { calls.push_back("let go"); }
    void _Tapped() { calls.push_back("tapped"); }
    void _SelectTab(int index) { calls.push_back("tab " + std::to_string(index)); }
};

// Bindings and scene data find an operation by the name given here, so a name must match in both
// places. Only _SelectTab takes a parameter.
TL_REGISTER(HoldAndTabs)
{
    type.Base<Behaviour>()
        .Operation("_Hold", &HoldAndTabs::_Hold)
        .Operation("_LetGo", &HoldAndTabs::_LetGo)
        .Operation("_Tapped", &HoldAndTabs::_Tapped)
        .Operation("_SelectTab", &HoldAndTabs::_SelectTab);
}

namespace
{

// The member order matters: ui must be built before button, because the button's initializer
// places its image through ui.
struct HoldRig
{
    test::UiRig ui;
    HoldAndTabs& target;
    Button& button;

    explicit HoldRig(test::TestWorld& w)
        : ui(w), target(w.Add<HoldAndTabs>("Target")),
          button(ui.ImageAt("Boost", {0, 0}, {200, 80}, {540, 960}).GetGameObject().AddComponent<Button>())
    {
        // No event is named for _Tapped, which binds it to the click; a press that slides off
        // therefore runs _LetGo but not _Tapped.
        button.AddBinding(target, "_Hold", ButtonEvent::Press);
        button.AddBinding(target, "_LetGo", ButtonEvent::Release);
        button.AddBinding(target, "_Tapped");
        // The handlers write to the operations' list, which shows that for each event the binding
        // runs before the handler.
        button.OnPress().Add(&target, [this] { target.calls.push_back("press event"); });
        button.OnRelease().Add(&target, [this] { target.calls.push_back("release event"); });
    }
};

TEST(ButtonPress, PressOnTouchDownReleaseOnTouchUpWhereverItIs)
{
    struct Case
    {
        const char* what;
        Vector2 down;
        Vector2 up;
        std::vector<std::string> calls;
    };
    // What the list holds after touch-down alone; the full lists in the cases start with the same
    // two entries.
    const std::vector<std::string> pressed{"hold", "press event"};
    const Case cases[] = {
        {"down and up on it",
         {540, 960},
         {560, 960},
         {"hold", "press event", "let go", "release event", "tapped"}},
        {"slid off before letting go",
         {540, 960},
         {900, 960},
         {"hold", "press event", "let go", "release event"}},
        {"slid onto it", {900, 960}, {540, 960}, {}},
    };
    for (const Case& c : cases)
    {
        test::TestWorld w;
        HoldRig rig(w);
        w.TouchDown(c.down);
        w.Step();
        // The button spans x 440 to 640, so 700 separates the two touch-down points in use: 540 is
        // on it, 900 is beside it.
        const bool onIt = c.down.x < 700;
        EXPECT_EQ(rig.button.IsPressed(), onIt) << c.what;
        EXPECT_EQ(rig.target.calls, onIt ? pressed : std::vector<std::string>{}) << c.what;
        // The move and the lift reach the button in one step. A press taken at touch-down gets its
        // release even at x 900, while a touch that began outside gets neither.
        w.TouchMove(c.up);
        w.TouchUp(c.up);
        w.Step();
        EXPECT_FALSE(rig.button.IsPressed()) << c.what;
        EXPECT_EQ(rig.target.calls, c.calls) << c.what;
    }
}

TEST(ButtonPress, NothingHeldStrandsAndANonInteractableButtonTakesNoPress)
{
    test::TestWorld w;
    HoldRig rig(w);
    // Refused at touch-down, the touch leaves no press behind, so the lift has nothing to release
    // and Release() returns false.
    rig.button.SetInteractable(false);
    w.TouchDown({540, 960});
    w.Step();
    w.TouchUp({540, 960});
    w.Step();
    EXPECT_TRUE(rig.target.calls.empty());
    EXPECT_FALSE(rig.button.Release()) << "nothing to release";

    // Held, then the button's object is hidden: the release comes at once, and only once.
    rig.button.SetInteractable(true);
    w.TouchDown({540, 960});
    w.Step();
    // The list is compared before the next Step, so the release has to run inside SetActive
    // itself. The later lift must add neither a second release nor a click, which keeps the count
    // at 4.
    rig.button.GetGameObject().SetActive(false);
    EXPECT_EQ(rig.target.calls, (std::vector<std::string>{"hold", "press event", "let go", "release event"}));
    w.TouchUp({540, 960});
    w.Step();
    EXPECT_EQ(rig.target.calls.size(), 4u);

    // Held, then made non-interactable: the press taken is still released.
    rig.target.calls.clear();
    rig.button.GetGameObject().SetActive(true);
    w.TouchDown({540, 960});
    w.Step();
    // The flag changes between down and up: "let go" still arrives, so a held control cannot
    // stick, but "tapped" does not, because the button no longer accepts a click.
    rig.button.SetInteractable(false);
    w.TouchUp({540, 960});
    w.Step();
    EXPECT_EQ(rig.target.calls, (std::vector<std::string>{"hold", "press event", "let go", "release event"}));
}

// The bindings cover three argument cases: FirstTab gives none to an operation that needs one,
// ThirdTab gives 2 to _SelectTab, and it gives 5 to _Tapped, which has no parameter. A target
// names an object id and then the component type on it.
constexpr const char* kTabsScene = R"({
  "objects": [
    {"id": "panel", "name": "Panel", "components": [{"type": "HoldAndTabs"}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "first", "name": "FirstTab", "components": [{"type": "Image"}, {"type": "Button", "fields": {
        "m_OnClick": [{"target": "@panel:HoldAndTabs", "operation": "_SelectTab"}]}}]},
      {"id": "third", "name": "ThirdTab", "components": [{"type": "Image"}, {"type": "Button", "fields": {
        "m_OnClick": [{"target": "@panel:HoldAndTabs", "operation": "_SelectTab", "argument": 2},
                      {"target": "@panel:HoldAndTabs", "operation": "_Tapped", "argument": 5}],
        "m_OnPress": [{"target": "@panel:HoldAndTabs", "operation": "_Hold"}]}}]}]}
  ]
})";

TEST(ButtonPress, BindingsFromSceneDataCarryTheirArgument)
{
    test::ScratchFolder folder;
    test::WriteFileBytes(folder / "build.json", R"({"scenes": []})");
    test::TestWorld w;
    DataErrors errors;
    ContentLibrary& content = ContentLibrary::Install(w.Get(), folder.Path(), errors);
    SceneLoadResult loaded = content.LoadSceneText(kTabsScene, "scenes/Tabs.json");
    // Stops the test when loading fails, since the lookups below dereference what they find.
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors);
    w.Step();

    HoldAndTabs& panel = *w->Find("Panel")->GetComponent<HoldAndTabs>();
    Button& first = *w->Find("FirstTab")->GetComponent<Button>();
    Button& third = *w->Find("ThirdTab")->GetComponent<Button>();
    EXPECT_EQ(third.GetBindings(ButtonEvent::Press).size(), 1u);
    third.Click();
    first.Click();
    // Press() without a touch runs only the press binding, so it adds "hold" and no further tab
    // call.
    third.Press();
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"tab 2", "tapped", "tab 0", "hold"}))
        << "no argument given reads 0; an operation without a parameter ignores it";

    // An operation that needs an argument cannot be called without one.
    EXPECT_FALSE(panel.Invoke("_SelectTab", 0.0f));
    EXPECT_TRUE(w.LogContains("has no operation \"_SelectTab\" without arguments", LogLevel::Error));
}

} // namespace
} // namespace tl
