#pragma once

#include "platform/math/Color.h"
#include "platform/tween/Tween.h"

#include <string_view>

namespace tl
{

class AudioSource;
class Material;

/// Tweens of materials and audio sources in the current world. Each has the material or source as
/// its target, so it is found by target and stops without touching it once it is gone (a
/// renderer's own material goes with the renderer). Start values are read when the tween starts.
namespace Tweens
{

/// The material's main colour ("_Color") to `end`, alpha included.
Tween Tint(Material& material, const Color& end, float duration);
/// A named colour property of the material (the sky's "_Tint") to `end`.
Tween Tint(Material& material, std::string_view property, const Color& end, float duration);
/// The alpha of the material's main colour alone.
Tween Fade(Material& material, float alpha, float duration);
/// A named float property of the material to `end`.
Tween Float(Material& material, std::string_view property, float end, float duration);

/// The source's volume to `end` (the source clamps it to 0..1).
Tween Volume(AudioSource& source, float end, float duration);

} // namespace Tweens
} // namespace tl
