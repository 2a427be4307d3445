/*
 * Static front door to the physics system of the current world. Each call except Get itself goes
 * through Require, which looks the system up and warns once if it is absent, and then forwards its
 * arguments unchanged. Without a system, setters do nothing and queries return a neutral result,
 * so callers need no null check of their own.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace tl
{
namespace
{

PhysicsWorld* Require(const char* operation)
{
    PhysicsWorld* physics = Physics::Get();
    // The flag is shared by all operations, so the log names only the first one that found no
    // system; later calls fail silently.
    static bool warned = false;
    if (physics == nullptr && !warned)
    {
        warned = true;
        Log::Warning("Physics::", operation, ": the world has no physics system; nothing is found");
    }
    return physics;
}

} // namespace

PhysicsWorld* Physics::Get()
{
    // Looked up afresh on every call and never cached, so a change of the current world takes
    // effect at the next call. Both a missing world and a missing system give null.
    World* world = World::TryCurrent();
    return world != nullptr ? world->GetSystem<PhysicsWorld>() : nullptr;
}

Vector3 Physics::Gravity()
{
    PhysicsWorld* physics = Require("Gravity");
    // A zero vector here can mean either no physics system or gravity set to zero; Get() tells the
    // two apart.
    return physics != nullptr ? physics->GetGravity() : Vector3::Zero();
}

void Physics::SetGravity(const Vector3& gravity)
{
    if (PhysicsWorld* physics = Require("SetGravity"))
        physics->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (PhysicsWorld* physics = Require("IgnoreLayerCollision"))
        physics->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b)
{
    PhysicsWorld* physics = Require("GetIgnoreLayerCollision");
    // Without a system the answer is false, the same as for a pair that is not ignored.
    return physics != nullptr && physics->GetIgnoreLayerCollision(a, b);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggers triggers)
{
    PhysicsWorld* physics = Require("Raycast");
    // The short circuit skips the query when there is no system, so `hit` then keeps whatever the
    // caller had in it.
    return physics != nullptr && physics->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask mask, QueryTriggers triggers)
{
    PhysicsWorld* physics = Require("RaycastAll");
    // An empty list stands for both no hits and no system, so callers can loop over the result
    // directly.
    return physics != nullptr ? physics->RaycastAll(origin, direction, maxDistance, mask, triggers)
                              : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                              QueryTriggers triggers)
{
    PhysicsWorld* physics = Require("OverlapSphere");
    return physics != nullptr ? physics->OverlapSphere(centre, radius, mask, triggers)
                              : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                           const Quaternion& rotation, LayerMask mask, QueryTriggers triggers)
{
    PhysicsWorld* physics = Require("OverlapBox");
    return physics != nullptr ? physics->OverlapBox(centre, halfExtents, rotation, mask, triggers)
                              : std::vector<Collider*>{};
}

void Physics::SyncTransforms()
{
    if (PhysicsWorld* physics = Require("SyncTransforms"))
        physics->SyncTransforms();
}

} // namespace tl
