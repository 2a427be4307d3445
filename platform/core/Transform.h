#pragma once

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <string_view>
#include <vector>

namespace tl
{

enum class Space
{
    Self,
    World,
};

/// Placement of a game object: local position, rotation and scale relative to the parent, and the
/// world placement derived from them. World matrices are cached and invalidated on change.
class Transform : public Component
{
public:
    Transform() = default;
    Transform(const Transform& o)
        : Component(o), m_LocalPosition(o.m_LocalPosition), m_LocalRotation(o.m_LocalRotation),
          m_LocalScale(o.m_LocalScale)
    {
    }
    ~Transform() override;

    Vector3 GetPosition() const
    {
        return m_Parent != nullptr ? LocalToWorld().GetPosition() : m_LocalPosition;
    }
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// The world scale as far as a scale can be read off the world matrix (exact without skew).
    Vector3 GetLossyScale() const;

    const Vector3& GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 GetLocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    const Vector3& GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(const Vector3& scale);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }
    /// Turns the object so that its forward points along `direction` (world space).
    void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

    Transform* GetParent() const { return m_Parent; }
    /// Re-parents (null: to the scene root). With `worldPositionStays` the world placement is kept,
    /// else the local values are. Refuses (with an error) to make an object its own descendant.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_Children; }
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    /// Makes room for `count` children, so that parenting up to that many allocates nothing.
    void ReserveChildren(size_t count) { m_Children.reserve(count); }
    /// The child at `index`; null out of range.
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// A direct child by name, or a descendant by a path of names separated by '/'; null when none.
    Transform* Find(std::string_view path) const;
    Transform& GetRoot();
    bool IsChildOf(const Transform& ancestor) const;

    const Matrix4x4& LocalToWorld() const;
    Matrix4x4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vector3 TransformPoint(const Vector3& point) const { return LocalToWorld().MultiplyPoint3x4(point); }
    Vector3 InverseTransformPoint(const Vector3& point) const;
    /// Rotation only (no scale).
    Vector3 TransformDirection(const Vector3& direction) const { return GetRotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    /// Rotation and scale (no translation).
    Vector3 TransformVector(const Vector3& vector) const { return LocalToWorld().MultiplyVector(vector); }

    /// Moves by `delta` along this object's axes (Self) or the world's (World).
    void Translate(const Vector3& delta, Space space = Space::Self);
    /// Rotates by Euler angles in degrees about this object's axes (Self) or the world's (World).
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    /// Turns forward towards `target`, with up as close to `worldUp` as possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up())
    {
        LookAt(target.GetPosition(), worldUp);
    }

    /// Counts changes of the world placement of this transform (its own or an ancestor's).
    uint64_t GetWorldVersion() const { return m_WorldVersion; }

private:
    friend class World;
    void Invalidate();
    /// The local placement changed: its matrix is built again, and everything below moved.
    void LocalChanged();
    void Unlink();
    void DetachFromParent();

    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::One();
    mutable Matrix4x4 m_LocalToWorld;
    mutable Matrix4x4 m_LocalMatrix; ///< Of a child only: a root's is its LocalToWorld.
    mutable Quaternion m_WorldRotation;
    mutable Vector3 m_LossyScale;
    mutable bool m_MatrixDirty = true;
    mutable bool m_LocalDirty = true;
    mutable bool m_RotationDirty = true;
    mutable bool m_ScaleDirty = true;
    uint64_t m_WorldVersion = 0;
};

} // namespace tl
