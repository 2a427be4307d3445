/*
 * Registers MeshRenderer on top of Renderer, with no fields added.
 */
#include "platform/media/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace tl
{

TL_REGISTER(MeshRenderer)
{
    type.Base<Renderer>();
}

} // namespace tl
