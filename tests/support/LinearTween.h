#pragma once

#include "platform/tween/Tweens.h"

namespace tl::test
{

/// A tween of `value` to `end` over `duration` seconds at constant speed, so that a test can say
/// where it stands at any time.
inline Tween LinearTween(float& value, float end, float duration)
{
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
}

} // namespace tl::test
