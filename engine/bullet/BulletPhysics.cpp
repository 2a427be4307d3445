/*
 * Makes a BulletPhysicsWorld the world's PhysicsWorld system, once: a later call finds the first
 * one.
 */
#include "engine/bullet/BulletPhysics.h"

#include "engine/bullet/BulletPhysicsWorld.h"

namespace tl
{

PhysicsWorld& InstallBulletPhysics(World& world)
{
    if (auto* installed = world.GetSystem<PhysicsWorld>())
        return *installed;
    return world.AddSystemAs<PhysicsWorld, BulletPhysicsWorld>(world);
}

} // namespace tl
