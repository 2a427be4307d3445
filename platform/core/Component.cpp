/*
 * Forwards transform and tag queries to the owning object, so the component must be attached
 * first.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace tl
{

Transform& Component::GetTransform() const
{
    return m_GameObject->GetTransform();
}

bool Component::CompareTag(std::string_view tag) const
{
    return m_GameObject->CompareTag(tag);
}

} // namespace tl
