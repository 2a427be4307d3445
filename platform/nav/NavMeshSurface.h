#pragma once

#include "platform/core/Behaviour.h"
#include "platform/data/Reflection.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace tl
{

class NavigationBackend;

/// A navigation surface: it collects the walkable geometry of the world (or of its own object's
/// subtree), builds navigation data from it with its agent settings, and can clear and rebuild it at
/// run time. Agents on it keep walking across a rebuild.
///
/// Geometry: the enabled solid colliders of active objects on the chosen layers (boxes as boxes,
/// spheres and capsules as the boxes around them; colliders of a body that physics moves and of
/// objects with a NavMeshAgent are left out), and every enabled NavMeshBox, whatever its layer. The data goes
/// when the surface is disabled or destroyed, and comes back (by a new build) when it is enabled again.
class NavMeshSurface : public Behaviour
{
public:
    /// Collects the geometry and builds the navigation data now, replacing the old; the result is in
    /// GetLastBuild(). Needs an installed navigation backend and an enabled surface.
    void BuildNavMesh();
    /// Drops the navigation data; agents on it stop and are off the surface until the next build.
    void RemoveData();
    bool HasData() const;
    /// Polygons of the current data; 0 without data.
    int PolygonCount() const;
    const NavBuildReport& GetLastBuild() const { return m_LastBuild; }

    /// The build geometry this surface would use now.
    std::vector<NavBuildSource> CollectSources() const;

    /// The build settings of the designer fields.
    NavBuildSettings GetBuildSettings() const;
    /// Sets the designer fields; values outside their limits are refused with an error and nothing
    /// changes. Takes effect at the next build.
    void SetBuildSettings(const NavBuildSettings& settings);
    NavCollectObjects GetCollectObjects() const { return m_CollectObjects; }
    void SetCollectObjects(NavCollectObjects collect) { m_CollectObjects = collect; }
    /// The layers whose colliders are collected. [Default: every layer]
    LayerMask GetLayerMask() const { return LayerMask(static_cast<uint32_t>(m_LayerMask)); }
    void SetLayerMask(LayerMask mask) { m_LayerMask = static_cast<int32_t>(mask.bits); }
    /// Builds once before the first frame, as baked data would be there at load. [Default: true]
    bool GetBuildOnStart() const { return m_BuildOnStart; }
    void SetBuildOnStart(bool build) { m_BuildOnStart = build; }

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<NavMeshSurface>& type);

private:
    NavigationBackend* Backend() const;

    float m_AgentRadius = 0.5f;
    float m_AgentHeight = 2.0f;
    float m_AgentClimb = 0.4f;
    float m_AgentSlope = 45.0f;
    float m_CellSize = 0.25f;
    float m_CellHeight = 0.1f;
    float m_MinRegionArea = 2.0f;
    float m_TileSize = 16.0f;
    NavPartition m_Partition = NavPartition::WATERSHED;
    NavCollectObjects m_CollectObjects = NavCollectObjects::ALL;
    int32_t m_LayerMask = -1; ///< Bit i: layer i; -1 every layer.
    bool m_BuildOnStart = true;

    NavBuildReport m_LastBuild;
    bool m_RebuildOnEnable = false;
};

} // namespace tl
