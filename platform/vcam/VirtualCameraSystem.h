#pragma once

#include "platform/core/World.h"
#include "platform/media/WorkList.h"

#include <cstdint>

namespace tl
{

class CameraBrain;
class CameraNoise;
class VirtualCamera;

/// The virtual cameras of a world: the active ones, the brains they feed and the noises that shake
/// them. After every late update it advances the noises, places the cameras that follow or look at a
/// target, and steps the brains. Found or made on first use with VirtualCameraSystem::Of.
class VirtualCameraSystem : public WorldSystem
{
public:
    explicit VirtualCameraSystem(World& world) : m_World(world) {}

    /// The virtual-camera system of `world`, added on first use.
    static VirtualCameraSystem& Of(World& world);

    /// The active camera with the highest priority, the most recently activated among equals; null
    /// when none is active.
    VirtualCamera* Best();
    /// True when a brain shows `camera`.
    bool IsLive(const VirtualCamera& camera);

    WorkList<VirtualCamera>& Cameras() { return m_Cameras; }
    WorkList<CameraBrain>& Brains() { return m_Brains; }
    WorkList<CameraNoise>& Noises() { return m_Noises; }
    /// A fresh activation order, higher than every one given before.
    uint64_t NextActivation() { return ++m_Activations; }

    void LateUpdate() override;

private:
    World& m_World;
    WorkList<VirtualCamera> m_Cameras;
    WorkList<CameraBrain> m_Brains;
    WorkList<CameraNoise> m_Noises;
    uint64_t m_Activations = 0;
};

} // namespace tl
