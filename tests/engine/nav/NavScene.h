#pragma once

#include "engine/detour/DetourNavigation.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBox.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationBackend.h"
#include "tests/support/TestWorld.h"

#include <string>

namespace tl::test
{

/// A world with the Detour backend and helpers for levels of boxes. Ground tops are at y = 0.
class NavScene
{
public:
    NavScene() { InstallDetourNavigation(w.Get()); }

    GameObject& Box(std::string name, Vector3 centre, Vector3 size, NavArea area = NavArea::WALKABLE)
    {
        GameObject& object = w.Create(std::move(name));
        object.GetTransform().SetPosition(centre);
        NavMeshBox& box = object.AddComponent<NavMeshBox>();
        box.SetSize(size);
        box.SetArea(area);
        return object;
    }
    /// Walkable ground, 1 unit thick, over x in [x0, x1] and z in [z0, z1].
    GameObject& Ground(std::string name, float x0, float x1, float z0, float z1)
    {
        return Box(std::move(name), {(x0 + x1) * 0.5f, -0.5f, (z0 + z1) * 0.5f}, {x1 - x0, 1.0f, z1 - z0});
    }
    /// A 2-unit-high obstacle standing on the ground over x in [x0, x1] and z in [z0, z1].
    GameObject& Wall(std::string name, float x0, float x1, float z0, float z1)
    {
        return Box(std::move(name), {(x0 + x1) * 0.5f, 1.0f, (z0 + z1) * 0.5f}, {x1 - x0, 2.0f, z1 - z0},
                   NavArea::NOT_WALKABLE);
    }
    /// A surface built at once from everything in the world.
    NavMeshSurface& Surface(std::string name = "surface")
    {
        NavMeshSurface& surface = w.Add<NavMeshSurface>(std::move(name));
        surface.SetBuildOnStart(false);
        surface.BuildNavMesh();
        return surface;
    }
    NavMeshAgent& Agent(std::string name, Vector3 position)
    {
        GameObject& object = w.Create(std::move(name));
        object.GetTransform().SetPosition(position);
        return object.AddComponent<NavMeshAgent>();
    }

    /// The game's arrival test: still computing, farther than the stopping distance, or, within it,
    /// walking a path with a velocity.
    /// Steps frames until the agent has arrived; the frames taken, or -1 after `maxFrames`.
    int RunUntilArrived(const NavMeshAgent& agent, int maxFrames = 1200)
    {
        for (int frame = 1; frame <= maxFrames; ++frame)
        {
            w.Step();
            if (agent.HasArrived())
                return frame;
        }
        return -1;
    }

    static Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
    static float FlatDistance(Vector3 a, Vector3 b) { return (Flat(a) - Flat(b)).Magnitude(); }

    TestWorld w;
};

} // namespace tl::test
