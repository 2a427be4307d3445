#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

#include <limits>
#include <vector>

namespace tl
{

class PhysicsWorld;

/// The physics of the current world, for game code: `Physics::Raycast(...)`. Without a physics
/// system in the world every query finds nothing (and says so once in the log).
struct Physics
{
    /// The current world's physics system, or null.
    static PhysicsWorld* Get();

    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
    /// See PhysicsWorld::IgnoreLayerCollision.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    /// See PhysicsWorld::Raycast.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask mask = LayerMask::Everything(),
                        QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              LayerMask mask = LayerMask::Everything(),
                                              QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius,
                                                LayerMask mask = LayerMask::Everything(),
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                             const Quaternion& rotation = Quaternion::Identity(),
                                             LayerMask mask = LayerMask::Everything(),
                                             QueryTriggers triggers = QueryTriggers::Collide);
    static void SyncTransforms();
};

} // namespace tl
