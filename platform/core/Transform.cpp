/*
 * Keeps a hierarchy of placements in which local position, rotation and scale are the source and
 * the world matrix, rotation and scale are caches. World-space setters convert through the parent
 * into local values; the change marks this transform and its descendants stale, and getters
 * rebuild on the next read, parent first. Links are raw pointers held at both ends, so m_Parent
 * and the parent's m_Children must change together.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tl
{

Transform::~Transform()
{
    Unlink();
}

// Children are released, not destroyed: their parent is cleared so that none points at a transform
// that is gone. Calling it again finds nothing to do.
void Transform::Unlink()
{
    DetachFromParent();
    for (Transform* child : m_Children)
        child->m_Parent = nullptr;
    m_Children.clear();
}

void Transform::DetachFromParent()
{
    if (m_Parent == nullptr)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

void Transform::Invalidate()
{
    ++m_WorldVersion;
    // Reading a child's world matrix or rotation reads the parent's first, so with both flags set
    // here nothing below is clean. One flag is not enough: if only the matrix was read since, a
    // child may hold a matrix that is now stale.
    if (m_MatrixDirty && m_RotationDirty)
        return; // everything below is dirty already
    m_MatrixDirty = true;
    m_RotationDirty = true;
    m_ScaleDirty = true;
    for (Transform* child : m_Children)
    {
        // Most children are dirty already (nobody read them since): only their version moves.
        if (child->m_MatrixDirty && child->m_RotationDirty)
            ++child->m_WorldVersion;
        else
            child->Invalidate();
    }
}

void Transform::LocalChanged()
{
    m_LocalDirty = true;
    Invalidate();
}

// A child whose parent moved keeps its local matrix: a log carried on a pile multiplies one matrix.
const Matrix4x4& Transform::LocalToWorld() const
{
    if (m_MatrixDirty)
    {
        if (m_Parent == nullptr)
        {
            // m_LocalDirty is left alone, since m_LocalMatrix is not built for a root and must be
            // once it gains a parent.
            m_LocalToWorld = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        }
        else
        {
            if (m_LocalDirty)
            {
                m_LocalMatrix = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
                m_LocalDirty = false;
            }
            m_LocalToWorld = m_Parent->LocalToWorld() * m_LocalMatrix;
        }
        m_MatrixDirty = false;
    }
    return m_LocalToWorld;
}

Quaternion Transform::GetRotation() const
{
    if (m_RotationDirty)
    {
        // Multiplies rotations instead of reading them off the matrix, where scale is mixed in;
        // normalizing at each level keeps rounding errors from growing with depth.
        m_WorldRotation =
            m_Parent != nullptr ? (m_Parent->GetRotation() * m_LocalRotation).Normalized() : m_LocalRotation;
        m_RotationDirty = false;
    }
    return m_WorldRotation;
}

void Transform::SetPosition(const Vector3& position)
{
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
    // 0).
    SetLocalPosition(m_Parent != nullptr ? m_Parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation)
{
    SetLocalRotation(m_Parent != nullptr ? Quaternion::Inverse(m_Parent->GetRotation()) * rotation
                                         : rotation);
}

// Physics reads every collider's scale each frame: kept until the placement changes.
Vector3 Transform::GetLossyScale() const
{
    if (m_ScaleDirty)
    {
        const Matrix4x4& m = LocalToWorld();
        Quaternion inverse = Quaternion::Inverse(GetRotation());
        // Undoing the world rotation brings each matrix axis back to its own direction, where one
        // component is the scale, sign included. With scale (2, 3, 4) turned 90 degrees about z,
        // the first axis (0, 2, 0) turns back to (2, 0, 0), giving 2.
        m_LossyScale = {inverse.RotatedComponent(Vector3(m.m[0][0], m.m[0][1], m.m[0][2]), 0),
                        inverse.RotatedComponent(Vector3(m.m[1][0], m.m[1][1], m.m[1][2]), 1),
                        inverse.RotatedComponent(Vector3(m.m[2][0], m.m[2][1], m.m[2][2]), 2)};
        m_ScaleDirty = false;
    }
    return m_LossyScale;
}

void Transform::SetLocalPosition(const Vector3& position)
{
    m_LocalPosition = position;
    LocalChanged();
}

void Transform::SetLocalRotation(const Quaternion& rotation)
{
    m_LocalRotation = rotation.Normalized();
    LocalChanged();
}

void Transform::SetLocalScale(const Vector3& scale)
{
    m_LocalScale = scale;
    LocalChanged();
}

// One LocalChanged serves both values, so the subtree is walked once and the version moves once.
void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation.Normalized();
    LocalChanged();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    if (m_Parent == nullptr)
        SetLocalPositionAndRotation(position, rotation);
    else
        SetLocalPositionAndRotation(m_Parent->InverseTransformPoint(position),
                                    Quaternion::Inverse(m_Parent->GetRotation()) * rotation);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == m_Parent)
        return;
    // Without this test the parent chain could form a loop, and walks up it such as GetRoot would
    // not end.
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this)))
    {
        Log::Error("SetParent: ", GetGameObject().GetName(), " cannot become a child of its own descendant ",
                   parent->GetGameObject().GetName());
        return;
    }
    // The world placement must be read while the old parent is still linked, as these getters go
    // through m_Parent.
    Vector3 position = GetPosition();
    Quaternion rotation = GetRotation();
    Vector3 scale = GetLossyScale();

    if (m_Parent != nullptr)
    {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_Parent = parent;
    if (parent != nullptr)
        parent->m_Children.push_back(this);

    if (worldPositionStays)
    {
        if (parent != nullptr)
        {
            Vector3 parentScale = parent->GetLossyScale();
            // Scale 6 under a parent of 2 gives local 3; a parent axis of 0 keeps the world value
            // and avoids dividing by zero.
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
            m_LocalScale = {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                            safeDiv(scale.z, parentScale.z)};
            m_LocalPosition = parent->InverseTransformPoint(position);
            m_LocalRotation = (Quaternion::Inverse(parent->GetRotation()) * rotation).Normalized();
        }
        else
        {
            m_LocalScale = scale;
            m_LocalPosition = position;
            m_LocalRotation = rotation;
        }
    }
    m_MatrixDirty = false; // force the walk: the whole subtree changed parent
    m_RotationDirty = false;
    LocalChanged();
    GetGameObject().GetWorld().OnParentChanged(GetGameObject());
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const
{
    if (m_Parent == nullptr)
        return 0;
    const auto& siblings = m_Parent->m_Children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (m_Parent == nullptr)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts positions after the removal: in [A, B, C], moving A to 1 gives [B, A, C],
    // and 2 or more puts it last.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling()
{
    // The count still includes this transform, so it is one too many after the removal;
    // SetSiblingIndex clamps it to the end.
    SetSiblingIndex(static_cast<int>(m_Parent ? m_Parent->m_Children.size() : 0));
}

Transform* Transform::Find(std::string_view path) const
{
    // Each round takes one name: "a/b" looks for a here, then b under it. Only the first child
    // with a matching name is followed, so a later sibling of the same name is not tried. An empty
    // path gives this transform itself.
    const Transform* current = this;
    while (!path.empty())
    {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_Children)
            if (child->GetGameObject().GetName() == name)
            {
                next = child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Parent != nullptr)
        t = t->m_Parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Parent)
        if (t == &ancestor)
            return true;
    return false;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const
{
    return LocalToWorld().Inverse().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const
{
    return Quaternion::Inverse(GetRotation()) * direction;
}

void Transform::Translate(const Vector3& delta, Space space)
{
    // TransformDirection leaves scale out, so a Self move covers the full length of delta in world
    // units.
    SetPosition(GetPosition() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space)
{
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(m_LocalRotation * turn);
    else
        SetRotation(turn * GetRotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space)
{
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(m_LocalRotation * turn);
    else
        SetRotation(turn * GetRotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp)
{
    Vector3 direction = target - GetPosition();
    // The squared length is compared, so a target within 1e-6 units gives no direction and the
    // rotation stays.
    if (direction.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

TL_REGISTER(Component)
{
}
TL_REGISTER(Transform)
{
    type.Base<Component>();
}

} // namespace tl
