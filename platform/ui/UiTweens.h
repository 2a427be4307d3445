#pragma once

#include "platform/math/Color.h"
#include "platform/tween/Tween.h"

namespace tl
{

class Graphic;
class Image;
class Panel;
class Slider;

/// Tweens of interface elements in the current world: the colour and alpha of images and text, an
/// image's fill, a slider's value, a panel's alpha. Each has the element as its target, so it is
/// found by target and stops without touching the element once it is gone. Start values are read
/// when the tween starts.
namespace Tweens
{

/// The graphic's colour (an image's or a text's) to `end`, alpha included.
Tween Tint(Graphic& graphic, const Color& end, float duration);
/// The alpha of the graphic's colour alone.
Tween Fade(Graphic& graphic, float alpha, float duration);
/// The panel's alpha, which fades everything inside it.
Tween Fade(Panel& panel, float alpha, float duration);
/// The image's fill amount to `end` (the image clamps it to 0..1).
Tween Fill(Image& image, float end, float duration);
/// The slider's value to `end` (the slider keeps it in its range and tells its listeners).
Tween Value(Slider& slider, float end, float duration);

} // namespace Tweens
} // namespace tl
