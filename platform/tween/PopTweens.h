#pragma once

#include "platform/math/Easing.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

#include <functional>

namespace tl
{

class GameObject;

/// Showing and hiding objects with a scale: the pop-in of a panel or a display, and the shrink that
/// hides it. Both have the object's transform as their target, so they stop without touching it once
/// it is gone.
namespace Tweens
{

/// Sets the object's local scale to zero, shows it, and scales it to `scale` over `seconds`.
Tween PopIn(GameObject& object, float seconds, Ease ease = Ease::OutBack,
            const Vector3& scale = Vector3::One());
/// Scales the object to zero over `seconds`, then hides it, puts its local scale back to `restore`
/// and calls `then` (if any). Killed before its end, it leaves the object shown.
Tween ShrinkAndHide(GameObject& object, float seconds, Ease ease = Ease::InBack,
                    const Vector3& restore = Vector3::One(), std::function<void()> then = {});

} // namespace Tweens
} // namespace tl
