#pragma once

namespace tl
{

class PhysicsWorld;
class World;

/// Gives `world` its physics, on Bullet: found from then on as World::GetSystem<PhysicsWorld>().
/// Install it before the first collider or body is enabled; a second call returns the first.
PhysicsWorld& InstallBulletPhysics(World& world);

} // namespace tl
