#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/ConfigTable.h"

#include <cstdint>
#include <vector>

namespace tl
{
class Camera;
class VirtualCamera;
} // namespace tl

namespace tg
{

/// The named virtual cameras of a level scene.
enum class Cameras : int32_t
{
    DefaultCamera = 0,
    ShaperCamera = 1,
    PainterCamera = 2,
    PortalCamera = 3,
    PlankCamera = 4,
    StoolCamera = 5,
    ChairCamera = 6,
    TableCamera = 7,
    HelperUpgradeCamera = 8,
};

/// Switches the live virtual camera by name, for good or for a while. A virtual camera is live while
/// its object is active; the camera brain blends between them.
class CameraManager : public tl::Behaviour
{
public:
    /// One named virtual camera.
    struct Config
    {
        tl::Ref<tl::VirtualCamera> VCam;                 ///< Live while its object is active.
        tg::Cameras Camera = tg::Cameras::DefaultCamera; ///< The name this camera is switched by.
    };

    inline static tl::Ref<CameraManager> Instance;

    /// Makes `camera` live for good.
    void SwitchCameraPermanent(Cameras camera);
    /// Makes `camera` live, and `switchBackAfter` seconds of real time later goes back to the camera
    /// that was live when this call was made. [Limit: >= 0]
    void SwitchCameraTemporary(Cameras camera, float switchBackAfter);

    /// The config whose virtual camera is live; its VCam is null before the map is built.
    const Config& CurrentCameraConfig() const { return m_CurrentCameraConfig; }

    void OnCreate() override;
    void OnStart() override;

    tl::Ref<tl::Camera> MainCamera; ///< The rendering camera the virtual cameras drive.
    std::vector<Config>
        m_Configs; ///< Designer data: one config per named camera; the first of a name counts.
    tl::ConfigTable<Cameras, Config> m_CameraToConfigDict;
    Config m_DefaultCameraConfig;
    Config m_CurrentCameraConfig;

private:
    void BuildMap();
    /// The config of `camera` with a virtual camera; null (and an error) when the scene has none.
    const Config* Lookup(Cameras camera, const char* operation);
    /// Makes `next` live and `next` the current config. Switching to the camera that is live
    /// already leaves it live.
    void MakeLive(const Config& next);
    static tl::Routine SwitchBackAfter(tl::Ref<CameraManager> manager, Config target, float seconds);
};

} // namespace tg
