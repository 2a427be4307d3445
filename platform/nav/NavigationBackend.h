#pragma once

#include "platform/core/World.h"
#include "platform/nav/NavTypes.h"

#include <span>
#include <vector>

namespace tl
{

class NavMeshAgent;
class NavMeshSurface;

/// The engine service behind NavMeshSurface and NavMeshAgent, found with
/// World::GetSystem<NavigationBackend>(). It owns the navigation data of every built surface and
/// moves the enabled agents in its Update hook, once a frame after every OnUpdate, by the frame dt.
class NavigationBackend : public WorldSystem
{
public:
    // Surfaces.

    /// Replaces the navigation data of `surface` with a build of `sources`; the parts whose geometry
    /// and settings are unchanged since the surface's last build (even one since removed) are not
    /// built again. Agents on the old data are placed on the new one and keep their destinations;
    /// agents off every surface are placed if the new data is near them. A failed build leaves the
    /// surface without data.
    virtual NavBuildReport Build(const NavMeshSurface& surface, const NavBuildSettings& settings,
                                 std::span<const NavBuildSource> sources) = 0;
    /// Drops the data of `surface`; its agents are off the surface until a build takes them back.
    virtual void Remove(const NavMeshSurface& surface) = 0;
    virtual bool HasData(const NavMeshSurface& surface) const = 0;
    /// Polygons of the data of `surface`; 0 without data.
    virtual int PolygonCount(const NavMeshSurface& surface) const = 0;
    /// The point of any built surface nearest to `point`, no farther than `maxDistance` on each axis;
    /// false (and `hit` unchanged) when there is none.
    virtual bool SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const = 0;
    /// The corners of the shortest walk on one surface from the surface point nearest `from` to the one
    /// nearest `to` (each within `maxDistance` on each axis): the start first, the end last. A `to`
    /// cut off from the start gives the walk to the reachable point nearest it. False (and `corners`
    /// empty) when either end has no surface point near it.
    virtual bool CalculatePath(const Vector3& from, const Vector3& to, float maxDistance,
                               std::vector<Vector3>& corners) const = 0;

    // Agents, by the handle AddAgent returns.

    /// Takes an enabled agent and places it on the surface point nearest to its object, if one is
    /// near. Returns its handle.
    virtual int AddAgent(NavMeshAgent& agent) = 0;
    virtual void RemoveAgent(int handle) = 0;
    /// Reads the agent's designer values again (speed, radius, stopped...).
    virtual void AgentChanged(int handle) = 0;
    virtual NavAgentState GetAgentState(int handle) const = 0;
    /// Sends the agent towards the surface point nearest to `target`; false when the agent is off
    /// every surface or no surface point is near the target.
    virtual bool SetDestination(int handle, const Vector3& target) = 0;
    /// Drops the destination; the agent brakes where it is.
    virtual void ResetPath(int handle) = 0;
    /// Puts the agent at the surface point nearest to `position` at once; false (nothing changed)
    /// when no surface point is near.
    virtual bool Warp(int handle, const Vector3& position) = 0;
    /// Moves the agent by `offset` along the surface at once, sliding along its edges; false when
    /// the agent is off every surface.
    virtual bool Move(int handle, const Vector3& offset) = 0;
};

} // namespace tl
