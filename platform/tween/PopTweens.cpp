/*
 * Shows and hides an object by tweening its local scale up from zero or down to zero, switching
 * its active state at the small end.
 */
#include "platform/tween/PopTweens.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"

#include <utility>

namespace tl::Tweens
{

Tween PopIn(GameObject& object, float seconds, Ease ease, const Vector3& scale)
{
    Transform& transform = object.GetTransform();
    // Zeroed before activation, so the object does not become active at its old size.
    transform.SetLocalScale(Vector3::Zero());
    object.SetActive(true);
    return Scale(transform, scale, seconds).SetEase(ease);
}

Tween ShrinkAndHide(GameObject& object, float seconds, Ease ease, const Vector3& restore,
                    std::function<void()> then)
{
    Ref<GameObject> target(&object);
    return Scale(object.GetTransform(), Vector3::Zero(), seconds)
        .SetEase(ease)
        .OnComplete(
            [target, restore, then = std::move(then)]
            {
                if (target)
                {
                    // Hidden first, so the restored scale does not show. `then` runs even if the
                    // object is gone.
                    target->SetActive(false);
                    target->GetTransform().SetLocalScale(restore);
                }
                if (then)
                    then();
            });
}

} // namespace tl::Tweens
