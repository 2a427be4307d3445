/*
 * Asks the scene's world for its roots; m_World must be set.
 */
#include "platform/core/Scene.h"

#include "platform/core/World.h"

namespace tl
{

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    return m_World->RootObjectsOf(*this);
}

} // namespace tl
