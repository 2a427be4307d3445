/*
 * Keeps a body's settings in the component and forwards motion calls to the backend's handle.
 * OnEnable obtains that handle and OnDisable clears it, so a null handle is the test for "not
 * simulated": velocities then read zero, poses come from the Transform, and forces, sleep and wake
 * requests are dropped. Settings are stored in either state, but the backend is told of a change
 * only while the handle is held.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace tl
{

// Returns true when the value must be turned down, so a setter leaves before storing it. Callers
// pass the condition that must hold, which refuses NaN as well, since its comparisons are false.
bool Rigidbody::Refuse(bool valid, const char* what, float value) const
{
    if (!valid)
        Log::Error("Rigidbody on ", GetGameObject().GetName(), ": ", what, ", not ", value);
    return !valid;
}

void Rigidbody::SetMass(float mass)
{
    if (Refuse(mass > 0.0f, "mass must be more than zero", mass))
        return;
    m_Mass = mass;
    Changed();
}

void Rigidbody::SetDrag(float drag)
{
    if (Refuse(drag >= 0.0f, "drag must be zero or more", drag))
        return;
    m_Drag = drag;
    Changed();
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (Refuse(drag >= 0.0f, "angular drag must be zero or more", drag))
        return;
    m_AngularDrag = drag;
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_UseGravity == useGravity)
        return;
    m_UseGravity = useGravity;
    Changed();
}

void Rigidbody::SetKinematic(bool kinematic)
{
    // Setting the same mode again must not count as a switch, because a body that changes mode
    // starts from rest.
    if (m_IsKinematic == kinematic)
        return;
    m_IsKinematic = kinematic;
    Changed();
}

// The backend reads the flag at every step; nothing to rebuild.
void Rigidbody::SetInterpolate(bool interpolate)
{
    m_Interpolate = interpolate;
}

void Rigidbody::SetConstraints(int constraints)
{
    // Bits outside FreezeAll (126) are dropped before the comparison: 3 becomes 2, which is
    // FreezePositionX, and 129 becomes 0.
    constraints &= RigidbodyConstraints::FreezeAll;
    if (m_Constraints == constraints)
        return;
    m_Constraints = constraints;
    Changed();
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond)
{
    if (Refuse(radiansPerSecond >= 0.0f, "maximum angular velocity must be zero or more", radiansPerSecond))
        return;
    m_MaxAngularVelocity = radiansPerSecond;
    Changed();
}

Vector3 Rigidbody::GetVelocity() const
{
    return m_Body != nullptr ? m_Body->GetVelocity() : Vector3::Zero();
}

void Rigidbody::SetVelocity(const Vector3& velocity)
{
    if (m_Body != nullptr)
        m_Body->SetVelocity(velocity);
}

Vector3 Rigidbody::GetAngularVelocity() const
{
    return m_Body != nullptr ? m_Body->GetAngularVelocity() : Vector3::Zero();
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond)
{
    if (m_Body != nullptr)
        m_Body->SetAngularVelocity(radiansPerSecond);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (m_Body != nullptr)
        m_Body->AddForce(force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (m_Body != nullptr)
        m_Body->AddTorque(torque, mode);
}

Vector3 Rigidbody::GetPosition() const
{
    return m_Body != nullptr ? m_Body->GetPosition() : GetTransform().GetPosition();
}

Quaternion Rigidbody::GetRotation() const
{
    return m_Body != nullptr ? m_Body->GetRotation() : GetTransform().GetRotation();
}

Vector3 Rigidbody::GetWorldCenterOfMass() const
{
    // Without a body the Transform's position stands in, though the simulated centre of mass may
    // lie elsewhere.
    return m_Body != nullptr ? m_Body->GetWorldCenterOfMass() : GetTransform().GetPosition();
}

bool Rigidbody::IsSleeping() const
{
    return m_Body != nullptr && m_Body->IsSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Body != nullptr)
        m_Body->Sleep();
}

void Rigidbody::WakeUp()
{
    if (m_Body != nullptr)
        m_Body->WakeUp();
}

void Rigidbody::OnEnable()
{
    auto* physics = GetGameObject().GetWorld().GetSystem<PhysicsWorld>();
    // In a world without physics both pointers stay null and the component behaves as an
    // unsimulated one.
    if (physics == nullptr)
        return;
    m_Physics = physics;
    m_Body = &physics->AddBody(*this);
}

void Rigidbody::OnDisable()
{
    // Both pointers are cleared before RemoveBody, which ends the handle's validity, so a call
    // back into this component meanwhile finds no body.
    if (PhysicsWorld* physics = std::exchange(m_Physics, nullptr))
    {
        m_Body = nullptr;
        physics->RemoveBody(*this);
    }
}

void Rigidbody::Changed()
{
    if (m_Body != nullptr)
        m_Body->SettingsChanged();
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type)
{
    // The two pointers are left out: they hold only for one enabled period.
    type.Base<Behaviour>()
        .Field("m_Mass", &Rigidbody::m_Mass)
        .Field("m_Drag", &Rigidbody::m_Drag)
        .Field("m_AngularDrag", &Rigidbody::m_AngularDrag)
        .Field("m_UseGravity", &Rigidbody::m_UseGravity)
        .Field("m_IsKinematic", &Rigidbody::m_IsKinematic)
        .Field("m_Interpolate", &Rigidbody::m_Interpolate)
        .Field("m_Constraints", &Rigidbody::m_Constraints)
        .Field("m_MaxAngularVelocity", &Rigidbody::m_MaxAngularVelocity);
}

TL_REGISTER(Rigidbody)
{
    Rigidbody::Reflect(type);
}

} // namespace tl
