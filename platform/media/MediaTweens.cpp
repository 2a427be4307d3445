/*
 * Builds tweens of materials and audio sources from a getter and a setter handed to To. The
 * lambdas hold the object by reference, so it is SetTarget that ties the tween to the object's
 * life; without it a step could reach a destroyed object.
 */
#include "platform/media/MediaTweens.h"

#include "platform/media/AudioSource.h"
#include "platform/media/Material.h"
#include "platform/tween/Tweens.h"

#include <string>

namespace tl::Tweens
{

Tween Tint(Material& material, const Color& end, float duration)
{
    return To([&material] { return material.GetColor(); }, [&material](Color c) { material.SetColor(c); },
              end, duration)
        .SetTarget(material);
}

Tween Tint(Material& material, std::string_view property, const Color& end, float duration)
{
    // Each lambda owns a copy of the name, because the view may point at text that is gone by the
    // time the tween runs.
    return To([&material, name = std::string(property)] { return material.GetColor(name); },
              [&material, name = std::string(property)](Color c) { material.SetColor(name, c); }, end,
              duration)
        .SetTarget(material);
}

Tween Fade(Material& material, float alpha, float duration)
{
    return To([&material] { return material.GetColor().a; },
              [&material](float a)
              {
                  // Read afresh at each step, so red, green and blue values changed meanwhile by
                  // other code are kept.
                  Color c = material.GetColor();
                  c.a = a;
                  material.SetColor(c);
              },
              alpha, duration)
        .SetTarget(material);
}

Tween Float(Material& material, std::string_view property, float end, float duration)
{
    return To([&material, name = std::string(property)] { return material.GetFloat(name); },
              [&material, name = std::string(property)](float v) { material.SetFloat(name, v); }, end,
              duration)
        .SetTarget(material);
}

Tween Volume(AudioSource& source, float end, float duration)
{
    return To([&source] { return source.GetVolume(); }, [&source](float v) { source.SetVolume(v); }, end,
              duration)
        .SetTarget(source);
}

} // namespace tl::Tweens
