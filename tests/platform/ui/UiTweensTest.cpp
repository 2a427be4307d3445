/*
 * Drives image, text, slider and panel values through tweens and checks them after set amounts of
 * simulated time. Each test builds its own world and canvas, starts its tweens, then runs frames
 * to advance them. Easing is set to linear wherever a value is read midway, so the expected number
 * follows from elapsed time over duration.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestRig.h"

#include <vector>

namespace tl
{
namespace
{

TEST(UiTweensTest, FillFadeAndTintOfImagesAndText)
{
    test::TestWorld w;
    test::UiRig ui(w);
    Image& timer = ui.ImageAt("RadialTimer", {0.5f, 0.5f}, {120, 120}, {0, 0});
    timer.SetType(ImageType::Filled);
    timer.SetFillAmount(0.0f);
    Tweens::Fill(timer, 1.0f, 2.0f).SetEase(Ease::Linear).SetId("RadialFill");
    Image& glow = ui.ImageAt("Glow", {0.5f, 0.5f}, {300, 80}, {0, 0});
    // Two loops of half a second each: alpha falls from 1 to 0 by 0.5 s and is back at 1 by 1 s.
    Tweens::Fade(glow, 0.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    auto& label = w.Create("Reward", &ui.canvasObject).AddComponent<Text>();
    Tweens::Tint(label, Color::Yellow(), 0.5f);

    w.RunFor(0.5);
    // Half a second of a two second tween from 0 to 1 is 0.25.
    EXPECT_NEAR(timer.GetFillAmount(), 0.25f, 1e-3f);
    EXPECT_NEAR(glow.GetAlpha(), 0.0f, 1e-3f);
    EXPECT_EQ(label.GetColor(), Color::Yellow());
    w.RunFor(0.5);
    EXPECT_NEAR(glow.GetAlpha(), 1.0f, 1e-3f) << "and back: a glow pulse";
    EXPECT_TRUE(Tweens::IsTweening("RadialFill"));
    EXPECT_EQ(Tweens::Kill(timer), 1) << "the image is the target";
    const float stopped = timer.GetFillAmount();
    w.RunFor(0.5);
    EXPECT_FLOAT_EQ(timer.GetFillAmount(), stopped);
}

TEST(UiTweensTest, SliderValueStaysInRangeAndTellsListeners)
{
    test::TestWorld w;
    test::UiRig ui(w);
    auto& bar = ui.Element("Progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0})
                    .GetGameObject()
                    .AddComponent<Slider>();
    bar.SetMaxValue(10.0f);
    std::vector<float> seen;
    bar.OnValueChanged().Add(&seen, [&](float v) { seen.push_back(v); });
    // The end value lies above the maximum of 10: the slider passes 7.5 at half time and, after
    // 1.1 s, stands at 10 instead of 15.
    Tweens::Value(bar, 15.0f, 1.0f).SetEase(Ease::Linear);
    w.RunFor(0.5);
    EXPECT_NEAR(bar.GetValue(), 7.5f, 1e-3f);
    w.RunFor(0.6);
    EXPECT_FLOAT_EQ(bar.GetValue(), 10.0f);
    // The value climbs for about two thirds of a second, some 40 frames, so a single call at the
    // end would fail here.
    EXPECT_GT(seen.size(), 20u);
    EXPECT_FLOAT_EQ(seen.back(), 10.0f);
}

TEST(UiTweensTest, PanelFadeAndTheDestroyedElement)
{
    test::TestWorld w;
    test::UiRig ui(w);
    UiRect& root = ui.Element("Settings", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600}, {0, 0});
    auto& panel = root.GetGameObject().AddComponent<Panel>();
    Image& background = ui.ImageAt("Background", {0.5f, 0.5f}, {600, 600}, {0, 0}, &root.GetGameObject());
    Tweens::Fade(panel, 0.0f, 0.3f).SetEase(Ease::Linear);
    w.RunFor(0.15);
    // The fade acts on the panel but is read from its child's drawn colour: 0.15 s of 0.3 s leaves
    // half.
    EXPECT_NEAR(background.GetDrawnColor().a, 0.5f, 0.05f);
    w.RunFor(0.2);
    EXPECT_FLOAT_EQ(background.GetDrawnColor().a, 0.0f);

    bool completed = false;
    // This tween would finish after 1 s, so 1.2 s without the callback shows that destroying the
    // target ended it without completing it.
    Tweens::Fade(background, 0.0f, 1.0f).OnComplete([&] { completed = true; });
    w->Destroy(background.GetGameObject());
    w.RunFor(1.2);
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace tl
