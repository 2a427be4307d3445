/*
 * Makes the sprite id and tint known to reflection by field name, with Renderer as the base type.
 */
#include "platform/media/SpriteRenderer.h"

#include "platform/core/GameObject.h"

namespace tl
{

void RegisterFields(TypeBuilder<SpriteRenderer>& type)
{
    type.Base<Renderer>()
        .Field("m_Sprite", &SpriteRenderer::m_Sprite)
        .Field("m_Color", &SpriteRenderer::m_Color);
}

TL_REGISTER(SpriteRenderer)
{
    RegisterFields(type);
}

} // namespace tl
