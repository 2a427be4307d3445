/*
 * Builds game objects around their list of components and tells the world when a component is
 * attached or the active flag changes. Both ways of adding a component by type end in Attach.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tl
{

GameObject& GameObject::Create(std::string name)
{
    return World::Current().CreateGameObject(std::move(name));
}

GameObject::GameObject(World& world, std::string name) : m_World(&world), m_Name(std::move(name))
{
    // The Transform is wired by hand instead of through Attach, so OnComponentAttached is not
    // called for it. Being first in the list makes it the last one freed.
    auto transform = std::make_unique<Transform>();
    m_Transform = transform.get();
    transform->m_GameObject = this;
    transform->m_Type = &TypeOf<Transform>();
    m_Components.push_back(std::move(transform));
}

bool detail::HasExactType(const Component& component)
{
    // ComponentAs caches cast offsets per type record, so a component filed under a base type's
    // record must not fill that cache.
    return component.Type().cppType == std::type_index(typeid(component));
}

GameObject::~GameObject()
{
    // Components may look at their siblings while they go: free them last to first, Transform last.
    while (!m_Components.empty())
        m_Components.pop_back();
}

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31)
    {
        Log::Error("SetLayer: layer ", layer, " of ", m_Name, " is outside 0..31");
        return;
    }
    m_Layer = layer;
}

void GameObject::SetActive(bool active)
{
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    m_World->OnActiveChanged(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type)
{
    // The reference outlives the move below, since only the pointer changes hands.
    Component& ref = *component;
    ref.m_GameObject = this;
    ref.m_Type = &type;
    m_Components.push_back(std::move(component));
    m_World->OnComponentAttached(ref);
    return ref;
}

Component* GameObject::AddComponent(const TypeInfo& type)
{
    if (type.add == nullptr)
    {
        Log::Error("AddComponent: ", type.name, " cannot be added (abstract or not default-constructible)");
        return nullptr;
    }
    return type.add(*this);
}

Component* GameObject::GetComponent(const TypeInfo& type) const
{
    // IsA lets a base type match derived components; the earliest attached match wins.
    for (const auto& c : m_Components)
        if (c->Type().IsA(type))
            return c.get();
    return nullptr;
}

} // namespace tl
