/*
 * Keeps the lists of cameras, brains and noises of one world and drives them once per late update.
 * The order matters: noises advance, targeted cameras are moved, the best camera is chosen, and
 * then each brain is stepped with it.
 */
#include "platform/vcam/VirtualCameraSystem.h"

#include "platform/core/GameObject.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/CameraNoise.h"
#include "platform/vcam/VirtualCamera.h"

namespace tl
{

VirtualCameraSystem& VirtualCameraSystem::Of(World& world)
{
    if (auto* system = world.GetSystem<VirtualCameraSystem>())
        return *system;
    return world.AddSystem<VirtualCameraSystem>(world);
}

VirtualCamera* VirtualCameraSystem::Best()
{
    VirtualCamera* best = nullptr;
    m_Cameras.ForEach(
        [&](VirtualCamera& camera)
        {
            // Among orders 3 and 5 at priority 10 and order 9 at priority 5, the camera with order
            // 5 wins: order counts only between equal priorities.
            if (best == nullptr || camera.GetPriority() > best->GetPriority() ||
                (camera.GetPriority() == best->GetPriority() &&
                 camera.GetActivationOrder() > best->GetActivationOrder()))
                best = &camera;
        });
    return best;
}

bool VirtualCameraSystem::IsLive(const VirtualCamera& camera)
{
    bool live = false;
    m_Brains.ForEach([&](CameraBrain& brain) { live = live || brain.GetActiveVirtualCamera() == &camera; });
    return live;
}

void VirtualCameraSystem::LateUpdate()
{
    const Clock& clock = m_World.GetClock();
    const float dt = clock.DeltaTime();
    m_Noises.ForEach([dt](CameraNoise& noise) { noise.Advance(dt); });
    // Cameras with targets move their own objects, so that the scene shows where they look from.
    m_Cameras.ForEach(
        [](VirtualCamera& camera)
        {
            if (camera.GetFollow() != nullptr || camera.GetLookAt() != nullptr)
            {
                // The unshaken state is written back. A camera that only looks at a target reads
                // its position from this transform, so writing the shaken one would add the noise
                // up frame after frame.
                const CameraState base = camera.GetBaseState();
                camera.GetTransform().SetPositionAndRotation(base.position, base.rotation);
            }
        });
    VirtualCamera* best = Best();
    // `best` is null when no camera is active, and is passed on as such.
    m_Brains.ForEach([&](CameraBrain& brain) { brain.Step(best, dt, clock.UnscaledDeltaTime()); });
}

} // namespace tl
