#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <string_view>

namespace tl
{

class GameObject;
class Transform;
struct TypeInfo;
struct ObjectIndexBucket;

/// A part of a game object. The object owns its components; a component lives as long as its object
/// unless destroyed on its own.
class Component : public Object
{
public:
    Component() = default;
    /// A copy belongs to no object until the engine attaches it.
    Component(const Component& o) : Object(o) {}
    Component& operator=(const Component&) = delete;

    GameObject& GetGameObject() const { return *m_GameObject; }
    /// False for a component made on its own and not yet given to an object.
    bool IsAttached() const { return m_GameObject != nullptr; }
    Transform& GetTransform() const;
    const TypeInfo& Type() const { return *m_Type; }
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class GameObject;
    friend class World;
    friend class ObjectIndex;
    GameObject* m_GameObject = nullptr;
    const TypeInfo* m_Type = nullptr;
    // Where the world's index of objects by type holds this component (see ObjectIndex).
    ObjectIndexBucket* m_IndexBucket = nullptr;
    size_t m_IndexSlot = 0;
};

} // namespace tl
