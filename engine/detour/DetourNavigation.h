#pragma once

namespace tl
{

class NavigationBackend;
class World;

/// Installs the navigation backend on Recast, Detour and DetourCrowd into `world`, where
/// NavMeshSurface and NavMeshAgent find it (World::GetSystem<NavigationBackend>()). A second call
/// returns the backend already installed.
NavigationBackend& InstallDetourNavigation(World& world);

} // namespace tl
