/*
 * Builds tweens for interface elements by handing To a getter, a setter, an end value and a
 * duration. The lambdas hold plain references to the element, so setting it as the target is what
 * ties the tween to the element's lifetime.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"

namespace tl::Tweens
{

Tween Tint(Graphic& graphic, const Color& end, float duration)
{
    return To([&graphic] { return graphic.GetColor(); }, [&graphic](Color c) { graphic.SetColor(c); }, end,
              duration)
        .SetTarget(graphic);
}

Tween Fade(Graphic& graphic, float alpha, float duration)
{
    return To([&graphic] { return graphic.GetAlpha(); }, [&graphic](float a) { graphic.SetAlpha(a); }, alpha,
              duration)
        .SetTarget(graphic);
}

Tween Fade(Panel& panel, float alpha, float duration)
{
    return To([&panel] { return panel.GetAlpha(); }, [&panel](float a) { panel.SetAlpha(a); }, alpha,
              duration)
        .SetTarget(panel);
}

Tween Fill(Image& image, float end, float duration)
{
    return To([&image] { return image.GetFillAmount(); }, [&image](float v) { image.SetFillAmount(v); }, end,
              duration)
        .SetTarget(image);
}

Tween Value(Slider& slider, float end, float duration)
{
    // Steps go through SetValue, so with whole numbers 2.4 is stored as 2 and listeners hear only
    // of changes in the rounded value.
    return To([&slider] { return slider.GetValue(); }, [&slider](float v) { slider.SetValue(v); }, end,
              duration)
        .SetTarget(slider);
}

} // namespace tl::Tweens
