/*
 * Stops the tweens on a pooled object, its components and, by recursion through child transforms,
 * its whole subtree, so a reused item starts still.
 */
#include "platform/core/ObjectPool.h"

#include "platform/core/Transform.h"
#include "platform/tween/TweenSystem.h"

namespace tl::detail
{

void KillTweensOf(GameObject& item)
{
    TweenSystem& tweens = TweenSystem::Of(item.GetWorld());
    tweens.Kill(item);
    for (const auto& component : item.Components())
        tweens.Kill(*component);
    for (Transform* child : item.GetTransform().Children())
        KillTweensOf(child->GetGameObject());
}

} // namespace tl::detail
