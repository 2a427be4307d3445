#pragma once

#include "platform/core/Object.h"

namespace tg
{

/// The scene-wide `Instance` rule of the game's services: `candidate` becomes the instance unless a
/// live one is registered. A destroyed instance counts as absent, so the first component of the next
/// scene takes the place of the last scene's; a second live component is left alone and goes on
/// working with its own fields. Nothing clears an instance when it is destroyed. Returns whether
/// `candidate` was registered.
template <class T>
bool RegisterFirstInstance(tl::Ref<T>& instance, T& candidate)
{
    if (instance)
        return false;
    instance = &candidate;
    return true;
}

} // namespace tg
