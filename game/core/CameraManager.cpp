/*
 * Switches cameras by activating one virtual camera's object and deactivating the previous one's.
 * Both public switches make sure the map is built, look up the name and hand the config to
 * MakeLive, which also records it as current. A temporary switch starts a separate routine that
 * later calls MakeLive with the earlier config; a switch made during the wait does not cancel that
 * return.
 */
#include "game/core/CameraManager.h"

#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/media/Camera.h"
#include "platform/routine/RoutineHost.h"
#include "platform/vcam/VirtualCamera.h"

namespace tg
{

using namespace tl;

namespace
{
void SetLive(const Ref<VirtualCamera>& vcam, bool live)
{
    // The current config has no camera when no default was found, so null is accepted.
    if (vcam)
        vcam->GetGameObject().SetActive(live);
}
} // namespace

void CameraManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void CameraManager::OnStart()
{
    BuildMap();
}

// Before the first frame, or at the first switch if another component asks earlier.
void CameraManager::BuildMap()
{
    // A second build would set the current config back to the default and lose a switch made
    // before OnStart.
    if (m_CameraToConfigDict.Built())
        return;
    m_CameraToConfigDict.Build(m_Configs, &Config::Camera, *this, "m_Configs");
    if (const Config* defaultCamera = m_CameraToConfigDict.Find(Cameras::DefaultCamera))
        m_DefaultCameraConfig = *defaultCamera;
    if (!m_DefaultCameraConfig.VCam)
        Log::Error("CameraManager on ", GetGameObject().GetName(),
                   ": m_Configs has no DefaultCamera with a VCam");
    // Only records the default as current. Its object is not activated here, so the scene has to
    // start with it active.
    m_CurrentCameraConfig = m_DefaultCameraConfig;
}

void CameraManager::SwitchCameraPermanent(Cameras camera)
{
    BuildMap();
    if (const Config* next = Lookup(camera, "SwitchCameraPermanent"))
        MakeLive(*next);
}

void CameraManager::SwitchCameraTemporary(Cameras camera, float switchBackAfter)
{
    BuildMap();
    const Config* next = Lookup(camera, "SwitchCameraTemporary");
    if (next == nullptr)
        return;
    // Copied because MakeLive overwrites m_CurrentCameraConfig on the next line.
    const Config previous = m_CurrentCameraConfig;
    MakeLive(*next);
    // Owned by an object of its own: disabling the manager meanwhile must not strand the switch back.
    RoutineHost::Start(GetGameObject().GetWorld(), "CameraSwitchBack",
                       SwitchBackAfter(Ref<CameraManager>(this), previous, switchBackAfter));
}

// Static, with its arguments taken by value, because the routine outlives the call that starts it
// and may outlive the manager, hence the test after the wait.
Routine CameraManager::SwitchBackAfter(Ref<CameraManager> manager, Config target, float seconds)
{
    co_await WaitRealtime(seconds);
    if (manager)
        manager->MakeLive(target);
}

void CameraManager::MakeLive(const Config& next)
{
    // The next camera goes on before the old one goes off, so there is no moment with neither
    // active.
    SetLive(next.VCam, true);
    // When both are the same camera, switching the old one off would undo the line above.
    if (m_CurrentCameraConfig.VCam != next.VCam)
        SetLive(m_CurrentCameraConfig.VCam, false);
    m_CurrentCameraConfig = next;
}

const CameraManager::Config* CameraManager::Lookup(Cameras camera, const char* operation)
{
    const Config* config = m_CameraToConfigDict.Find(camera);
    // A missing config and a config without a camera are treated alike; on null the callers leave
    // the current camera live.
    if (config == nullptr || !config->VCam)
    {
        Log::Error("CameraManager on ", GetGameObject().GetName(), ": ", operation, " to ", EnumName(camera),
                   ", which has no config with a VCam in m_Configs");
        return nullptr;
    }
    return config;
}

TL_REGISTER(CameraManager)
{
    type.Enum<Cameras>("Cameras", {{"DefaultCamera", Cameras::DefaultCamera},
                                   {"ShaperCamera", Cameras::ShaperCamera},
                                   {"PainterCamera", Cameras::PainterCamera},
                                   {"PortalCamera", Cameras::PortalCamera},
                                   {"PlankCamera", Cameras::PlankCamera},
                                   {"StoolCamera", Cameras::StoolCamera},
                                   {"ChairCamera", Cameras::ChairCamera},
                                   {"TableCamera", Cameras::TableCamera},
                                   {"HelperUpgradeCamera", Cameras::HelperUpgradeCamera}});
    type.Record<CameraManager::Config>()
        .Field("VCam", &CameraManager::Config::VCam)
        .Field("Camera", &CameraManager::Config::Camera);
    // The map and the default and current configs are not registered, as BuildMap derives them
    // from m_Configs.
    type.Base<Behaviour>()
        .Field("MainCamera", &CameraManager::MainCamera)
        .Field("m_Configs", &CameraManager::m_Configs);
}

} // namespace tg
