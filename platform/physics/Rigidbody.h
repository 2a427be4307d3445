#pragma once

#include "platform/core/Behaviour.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

namespace tl
{

class PhysicsBody;
class PhysicsWorld;

/// Bits of Rigidbody::SetConstraints: the world axes a body may not move along or turn about.
struct RigidbodyConstraints
{
    enum : int
    {
        None = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

/// Puts its object under the physics simulation, with the colliders on it and on its children that
/// have no body of their own. A dynamic body moves by gravity, forces and contacts, and writes its
/// pose to its Transform after every fixed step (with interpolation: every frame, between the last
/// two steps). A kinematic body follows its Transform however it is moved (code, tweens, parenting)
/// and pushes dynamic bodies out of its way. Moving the Transform of a dynamic body teleports it.
///
/// The body is simulated while this component is enabled and its object active; while it is not, the
/// velocities read zero and forces are ignored. Velocities start at zero each time it is enabled.
class Rigidbody : public Behaviour
{
public:
    /// Kilograms. [Default: 1, Limit: > 0]
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    /// Linear drag: unpushed, the velocity decays as e^(-drag × seconds). [Default: 0, Limit: >= 0]
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    /// Angular drag, the same for spin. [Default: 0.05, Limit: >= 0]
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    /// Falls by the world's gravity. [Default: true]
    bool UsesGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    /// Moved by its Transform only, not by forces or contacts. A body becoming dynamic or kinematic
    /// starts from rest. [Default: false]
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool kinematic);
    /// With interpolation the Transform shows the pose between the last two fixed steps every frame
    /// (one step behind, smooth); without, the pose of the last step. [Default: off]
    bool IsInterpolated() const { return m_Interpolate; }
    void SetInterpolate(bool interpolate);
    /// RigidbodyConstraints bits.
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    /// Spin is clamped to this many radians per second. [Default: 7, Limit: >= 0]
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    /// Metres per second.
    Vector3 GetVelocity() const;
    /// Ignored for a kinematic body.
    void SetVelocity(const Vector3& velocity);
    /// Radians per second about each world axis.
    Vector3 GetAngularVelocity() const;
    /// Ignored for a kinematic body.
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    /// Pushes the body at its centre of mass; ignored for a kinematic body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Turns the body about its centre of mass (world axes); ignored for a kinematic body.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// The simulated pose (for an interpolated body it runs ahead of the Transform).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    Vector3 GetWorldCenterOfMass() const;
    /// A resting dynamic body sleeps (costs nothing) until something touches or pushes it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// The backend's handle while simulated; null otherwise.
    PhysicsBody* GetPhysicsBody() const { return m_Body; }

    /// Starts the simulation of the body, taking in its colliders.
    void OnEnable() final;
    /// Ends it; its colliders fall to a body further up, or become static.
    void OnDisable() final;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<Rigidbody>& type);

private:
    void Changed();
    bool Refuse(bool valid, const char* what, float value) const;

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_Interpolate = false;
    int m_Constraints = RigidbodyConstraints::None;
    float m_MaxAngularVelocity = 7.0f;

    PhysicsWorld* m_Physics = nullptr;
    PhysicsBody* m_Body = nullptr;
};

} // namespace tl
