#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tl
{

class Scene;
class World;

/// An object of the scene: a name, a tag, a layer, an active flag, a Transform and components.
class GameObject : public Object
{
public:
    /// Creates an object at the world origin in the active scene of the current world.
    static GameObject& Create(std::string name = "GameObject");

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& GetTag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    /// Physics layer, 0..31.
    int GetLayer() const { return m_Layer; }
    /// Sets the layer; a value outside 0..31 is refused with an error.
    void SetLayer(int layer);

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    /// Activates or deactivates this object and with it its children; components are enabled or
    /// disabled as their objects' active state changes.
    void SetActive(bool active);

    Transform& GetTransform() const { return *m_Transform; }
    Scene* GetScene() const { return m_Scene; }
    World& GetWorld() const { return *m_World; }
    /// A template object is inert: never created, enabled or found; it is only cloned.
    bool IsTemplate() const { return m_IsTemplate; }
    /// True from Destroy until the object is gone at the end of the frame.
    bool IsDestroying() const { return m_Destroying; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// Adds a component by its type information; null for an abstract type.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);
    Component& Attach(std::unique_ptr<Component> component, const TypeInfo& type);

    World* m_World;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_IsTemplate = false;
    bool m_Destroying = false;
    bool m_Alive = false; ///< Has come alive: its components may be created and enabled.
    Scene* m_Scene = nullptr;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    size_t m_WorldIndex = 0;
    uint64_t m_Serial = 0; ///< Creation number in its world: the order of finding objects by type.
};

template <class T>
TypeInfo& TypeOf()
{
    static TypeInfo& info = []() -> TypeInfo&
    {
        TypeInfo& declared = TypeRegistry::Instance().Declare(typeid(T));
        detail::FillTypeInfo<T>(declared);
        return declared;
    }();
    return info;
}

namespace detail
{

template <class T>
void FillTypeInfo(TypeInfo& info)
{
    if (info.name.empty())
        info.name = DemangledName(typeid(T));
    info.hooks = HooksOf<T>();
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T> && !std::is_same_v<T, Transform>)
        info.add = [](GameObject& owner) -> Component* { return &owner.AddComponent<T>(); };
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T> && !std::is_same_v<T, Transform>)
        info.clone = [](const Component& source) -> std::unique_ptr<Component>
        {
            // Like a designer's copy: reflected fields carry over, run-time state starts fresh.
            auto copy = std::make_unique<T>();
            Component* from = const_cast<Component*>(&source);
            for (const FieldInfo* field : TypeOf<T>().AllFields())
                field->type->copy(field->address(copy.get()), field->address(from));
            return copy;
        };
    else if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                       std::is_copy_constructible_v<T>)
        info.clone = [](const Component& source) -> std::unique_ptr<Component>
        { return std::make_unique<T>(static_cast<const T&>(source)); };
}

} // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "only components can be added");
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...), TypeOf<T>()));
}

namespace detail
{

/// True when `component`'s type record is its exact C++ type (what ComponentAs may key on).
bool HasExactType(const Component& component);

/// dynamic_cast<T*>(component), remembered by the component's exact type: finding components by
/// type asks the same few questions every frame, and a failed cast walks and compares type names.
template <class T>
T* ComponentAs(Component* component)
{
    if constexpr (std::is_same_v<T, Component>)
        return component;
    else
    {
        constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
        constexpr std::ptrdiff_t kNotA = kUnknown + 1;
        // By TypeInfo::index: where the T sits in a component of that type, or kNotA.
        static std::vector<std::ptrdiff_t> offsets;
        const size_t index = component->Type().index;
        if (index < offsets.size() && offsets[index] != kUnknown)
            return offsets[index] == kNotA
                       ? nullptr
                       : reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offsets[index]);
        T* typed = dynamic_cast<T*>(component);
        if (HasExactType(*component))
        {
            if (index >= offsets.size())
                offsets.resize(index + 1, kUnknown);
            offsets[index] =
                typed == nullptr ? kNotA : reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(component);
        }
        return typed;
    }
}

} // namespace detail

template <class T>
T* GameObject::GetComponent() const
{
    for (const auto& c : m_Components)
        if (auto* typed = detail::ComponentAs<T>(c.get()))
            return typed;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& c : m_Components)
        if (auto* typed = detail::ComponentAs<T>(c.get()))
            found.push_back(typed);
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !m_ActiveInHierarchy)
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (Transform* child : m_Transform->Children())
        if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    if (!includeInactive && !m_ActiveInHierarchy)
        return found;
    for (T* own : GetComponents<T>())
        found.push_back(own);
    for (Transform* child : m_Transform->Children())
        for (T* inner : child->GetGameObject().GetComponentsInChildren<T>(includeInactive))
            found.push_back(inner);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = m_Transform; t != nullptr; t = t->GetParent())
        if (T* found = t->GetGameObject().GetComponent<T>())
            return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const
{
    return m_GameObject->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const
{
    return m_GameObject->GetComponentInParent<T>();
}

} // namespace tl
