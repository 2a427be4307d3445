#pragma once

#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsTypes.h"

#include <limits>
#include <vector>

namespace tl
{

class Collider;
class Rigidbody;

/// The backend's side of one simulated body, handed to its Rigidbody while it takes part in the
/// simulation. Poses are those of the body's Transform (not of its centre of mass).
class PhysicsBody
{
public:
    virtual ~PhysicsBody() = default;

    /// World position of the simulated body (its Transform's frame).
    virtual Vector3 GetPosition() const = 0;
    virtual Quaternion GetRotation() const = 0;
    /// Metres per second; zero for a kinematic body.
    virtual Vector3 GetVelocity() const = 0;
    /// Ignored for a kinematic body; wakes a sleeping one.
    virtual void SetVelocity(const Vector3& velocity) = 0;
    /// Radians per second about each world axis; zero for a kinematic body.
    virtual Vector3 GetAngularVelocity() const = 0;
    /// Ignored for a kinematic body; wakes a sleeping one. Clamped to the body's maximum.
    virtual void SetAngularVelocity(const Vector3& radiansPerSecond) = 0;
    /// At the centre of mass; ignored for a kinematic body; wakes a sleeping one.
    virtual void AddForce(const Vector3& force, ForceMode mode) = 0;
    /// About the centre of mass, world axes; ignored for a kinematic body; wakes a sleeping one.
    virtual void AddTorque(const Vector3& torque, ForceMode mode) = 0;
    /// World position of the centre of mass.
    virtual Vector3 GetWorldCenterOfMass() const = 0;
    virtual bool IsSleeping() const = 0;
    /// Puts a dynamic body to sleep (it stops until something wakes it).
    virtual void Sleep() = 0;
    virtual void WakeUp() = 0;
    /// The Rigidbody's settings (mass, drags, kinematic, gravity, constraints) changed: apply them.
    virtual void SettingsChanged() = 0;
};

/// The physics engine of a world: a WorldSystem found with World::GetSystem<PhysicsWorld>(). It steps
/// in the fixed step after OnFixedUpdate, by Clock::FixedDeltaTime(), then sends the trigger messages
/// of that step. Queries see the placements of the last step (and of SyncTransforms).
class PhysicsWorld : public WorldSystem
{
public:
    /// World gravity in metres per second squared. [Default: (0, -9.81, 0)]
    virtual Vector3 GetGravity() const = 0;
    virtual void SetGravity(const Vector3& gravity) = 0;

    /// Stops (or, with `ignore` false, restores) contacts and trigger messages between two layers.
    /// A layer outside 0..31 is refused with an error.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True when layers `a` and `b` do not meet.
    bool GetIgnoreLayerCollision(int a, int b) const { return !m_Matrix.Collides(a, b); }
    const LayerCollisionMatrix& GetCollisionMatrix() const { return m_Matrix; }

    /// The closest collider along a ray from `origin` in `direction` (need not be unit length) up to
    /// `maxDistance`, on a layer of `mask`. A ray starting inside a collider does not see it. False
    /// (and `hit` unchanged) when nothing is met or `direction` is zero.
    virtual bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = std::numeric_limits<float>::infinity(),
                         LayerMask mask = LayerMask::Everything(),
                         QueryTriggers triggers = QueryTriggers::Collide) = 0;
    /// Every collider the ray meets, nearest first.
    virtual std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                               float maxDistance = std::numeric_limits<float>::infinity(),
                                               LayerMask mask = LayerMask::Everything(),
                                               QueryTriggers triggers = QueryTriggers::Collide) = 0;
    /// The colliders on a layer of `mask` that touch or lie inside the sphere, in a stable order.
    /// The pointers are valid until the end of the frame. A negative radius finds nothing.
    virtual std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius,
                                                 LayerMask mask = LayerMask::Everything(),
                                                 QueryTriggers triggers = QueryTriggers::Collide) = 0;
    /// The same for a box of half extents `halfExtents` turned by `rotation`.
    virtual std::vector<Collider*> OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                              const Quaternion& rotation = Quaternion::Identity(),
                                              LayerMask mask = LayerMask::Everything(),
                                              QueryTriggers triggers = QueryTriggers::Collide) = 0;
    /// Brings every collider and kinematic body to its Transform now, for a query made before the
    /// next fixed step.
    virtual void SyncTransforms() = 0;

    // Called by the components as they are enabled, changed and disabled.

    /// Starts simulating `body`; the handle stays valid until RemoveBody.
    virtual PhysicsBody& AddBody(Rigidbody& body) = 0;
    virtual void RemoveBody(Rigidbody& body) = 0;
    virtual void AddCollider(Collider& collider) = 0;
    /// Takes the collider out; every trigger it was in or held is left at once (exit messages).
    virtual void RemoveCollider(Collider& collider) = 0;
    /// The collider's shape, centre, trigger flag or material changed.
    virtual void ColliderChanged(Collider& collider) = 0;

protected:
    /// The collision matrix changed: pairs already found must be judged again.
    virtual void CollisionMatrixChanged() = 0;

private:
    LayerCollisionMatrix m_Matrix;
};

} // namespace tl
