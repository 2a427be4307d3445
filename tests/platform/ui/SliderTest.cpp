/*
 * Checks the value rules of the slider and what it shows. A value is brought into the range,
 * listeners hear about actual changes, and the fill rectangle is resized to match. The slider
 * tests set the range first and then the value, because the value is fitted to the range in force
 * at that moment. The last test covers the neighbouring image fill and text.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestRig.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tl
{
namespace
{

TEST(SliderTest, ValueIsKeptInRange)
{
    struct Case
    {
        const char* what;
        float min;
        float max;
        bool whole;
        float set;
        float expected;
    };
    // Ends given in the wrong order act as the range between them: with 10 and 0, a value of 12
    // becomes 10. Not-a-number would pass ordinary comparisons unnoticed, so it has its own case
    // and falls to the minimum, 2.
    const Case cases[] = {
        {"inside", 0, 10, false, 3.3f, 3.3f},
        {"below", 0, 10, false, -5, 0},
        {"above", 0, 10, false, 15, 10},
        {"whole numbers round", 0, 10, true, 3.6f, 4},
        {"a range given upside down", 10, 0, false, 12, 10},
        {"not a number", 2, 10, false, std::numeric_limits<float>::quiet_NaN(), 2},
        {"a bar from a running total", 0, 7.5f, false, 9.25f, 7.5f},
    };
    for (const Case& c : cases)
    {
        test::TestWorld w;
        test::UiRig ui(w);
        auto& slider = ui.Element("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0})
                           .GetGameObject()
                           .AddComponent<Slider>();
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.expected) << c.what;
    }
}

TEST(SliderTest, NarrowingTheRangeBringsTheValueBackAndTellsListeners)
{
    test::TestWorld w;
    test::UiRig ui(w);
    auto& slider = ui.Element("RunningBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0})
                       .GetGameObject()
                       .AddComponent<Slider>();
    std::vector<float> seen;
    slider.OnValueChanged().Add(&seen, [&](float v) { seen.push_back(v); });
    // The value is still 0 and fits the wider range, so this tells listeners nothing. Next 12 is
    // told once, its repeat is not, and a maximum of 8 pulls 12 down to 8, which is told.
    slider.SetMaxValue(20);
    slider.SetValue(12);
    slider.SetValue(12);
    slider.SetMaxValue(8);
    slider.SetValueWithoutNotify(3);
    EXPECT_EQ(seen, (std::vector<float>{12, 8})) << "only changes are told, and a quiet set is not";
    EXPECT_FLOAT_EQ(slider.GetValue(), 3);
    // Raising the minimum works the same way from below: 3 becomes 5, the bottom of the range 5 to
    // 8. Half of that range is then 5 + 0.5 × 3 = 6.5.
    slider.SetMinValue(5);
    EXPECT_FLOAT_EQ(slider.GetValue(), 5);
    EXPECT_FLOAT_EQ(slider.GetNormalizedValue(), 0.0f);
    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 6.5f);
}

TEST(SliderTest, FillSpansTheFilledPartOfTheBar)
{
    test::TestWorld w;
    test::UiRig ui(w);
    UiRect& bar = ui.Element("LoadingBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0});
    auto& slider = bar.GetGameObject().AddComponent<Slider>();
    GameObject& fillObject = w.Create("Fill", &bar.GetGameObject());
    UiRect& fill = UiRect::Of(fillObject);
    // With no size of its own the fill is as large as its anchors span, which leaves the slider in
    // charge of its width.
    fill.SetSizeDelta({0, 0});
    fill.SetPivot({0, 0.5f});
    slider.SetFillRect(&fill);
    EXPECT_NEAR(fill.GetScreenRect().Width(), 0.0f, 1e-3f);
    // The bar runs from x 340 to 740 and the range is 0 to 1 by default, so 0.25 fills 0.25 × 400
    // = 100 pixels, up to 440.
    slider.SetValue(0.25f);
    test::ExpectRect(fill.GetScreenRect(), {340, 940}, {440, 980}, "a quarter of the bar");
    slider.SetValue(1.0f);
    test::ExpectRect(fill.GetScreenRect(), {340, 940}, {740, 980}, "the whole bar");
}

TEST(SliderTest, ImageFillAndTextHoldWhatTheyShow)
{
    test::TestWorld w;
    test::UiRig ui(w);
    Image& timer = ui.ImageAt("RadialTimer", {0.5f, 0.5f}, {100, 100}, {0, 0});
    timer.SetSprite("radial_ring");
    timer.SetType(ImageType::Filled);
    // The fill amount is a share from 0 to 1; values beyond either end are cut to it.
    timer.SetFillAmount(1.4f);
    EXPECT_FLOAT_EQ(timer.GetFillAmount(), 1.0f);
    timer.SetFillAmount(-0.1f);
    EXPECT_FLOAT_EQ(timer.GetFillAmount(), 0.0f);
    timer.SetFillAmount(0.35f);
    EXPECT_FLOAT_EQ(timer.GetFillAmount(), 0.35f);
    EXPECT_EQ(timer.GetSprite(), "radial_ring");

    auto& label = w.Create("Level", &ui.canvasObject).AddComponent<Text>();
    label.SetText("Level 3");
    label.SetColor(Color::Yellow());
    EXPECT_EQ(label.GetText(), "Level 3");
    EXPECT_EQ(label.GetDrawnColor(), Color::Yellow());
    EXPECT_NE(label.GetComponent<UiRect>(), nullptr) << "a graphic brings its rectangle";
}

} // namespace
} // namespace tl
