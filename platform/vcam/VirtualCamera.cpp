/*
 * Works out where a virtual camera looks from, and keeps it listed with its world's system while
 * enabled. GetBaseState builds the placement from the targets or, without them, from the camera's
 * own transform; GetState adds the noise on top. Priority and activation order are only stored
 * here, and the system compares them to choose a camera.
 */
#include "platform/vcam/VirtualCamera.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/vcam/CameraNoise.h"
#include "platform/vcam/VirtualCameraSystem.h"

namespace tl
{

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t)
{
    t = Mathf::Clamp01(t);
    return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            Mathf::Lerp(a.fieldOfView, b.fieldOfView, t), Mathf::Lerp(a.nearClipPlane, b.nearClipPlane, t),
            Mathf::Lerp(a.farClipPlane, b.farClipPlane, t)};
}

void VirtualCamera::Prioritize()
{
    // An inactive camera keeps order 0; OnEnable gives it a fresh one anyway.
    if (IsActiveAndEnabled())
        m_Activation = VirtualCameraSystem::Of(GetGameObject().GetWorld()).NextActivation();
}

void VirtualCamera::SetFieldOfView(float degrees)
{
    m_FieldOfView = Mathf::Clamp(degrees, 1.0f, 179.0f);
}

CameraNoise* VirtualCamera::GetNoise() const
{
    return GetComponent<CameraNoise>();
}

CameraState VirtualCamera::GetBaseState() const
{
    const Transform& t = GetTransform();
    CameraState state;
    const Transform* follow = m_Follow.Get();
    state.position = follow != nullptr ? follow->GetPosition() + m_FollowOffset : t.GetPosition();
    const Transform* lookAt = m_LookAt.Get();
    // Measured from the position just chosen, so the follow offset tilts the view: following and
    // looking at a target at the origin with offset (0, 5, -10) gives (0, -5, 10).
    const Vector3 towards = lookAt != nullptr ? lookAt->GetPosition() - state.position : Vector3::Zero();
    // Within 0.0001 units of the target (1e-8 is the squared distance) there is no usable
    // direction, so the object's own rotation stands. The zero vector used without a target ends
    // up here too.
    state.rotation = towards.SqrMagnitude() > 1e-8f ? Quaternion::LookRotation(towards) : t.GetRotation();
    state.fieldOfView = m_FieldOfView;
    state.nearClipPlane = m_NearClipPlane;
    state.farClipPlane = m_FarClipPlane;
    return state;
}

CameraState VirtualCamera::GetState() const
{
    CameraState state = GetBaseState();
    if (const CameraNoise* noise = GetNoise(); noise != nullptr && noise->IsActiveAndEnabled())
    {
        // Must come before the rotation is shaken: the offset is turned by the base rotation, so
        // the rotation noise does not leak into the position.
        state.position += state.rotation * noise->GetPositionOffset();
        // Multiplied on the right, so the shake turns about the camera's own axes, not the
        // world's.
        state.rotation = state.rotation * Quaternion::Euler(noise->GetRotationOffset());
    }
    return state;
}

bool VirtualCamera::IsLive() const
{
    return VirtualCameraSystem::Of(GetGameObject().GetWorld()).IsLive(*this);
}

void VirtualCamera::OnEnable()
{
    VirtualCameraSystem& system = VirtualCameraSystem::Of(GetGameObject().GetWorld());
    m_Activation = system.NextActivation();
    system.Cameras().Add(*this, m_Slot);
}

void VirtualCamera::OnDisable()
{
    m_Activation = 0;
    VirtualCameraSystem::Of(GetGameObject().GetWorld()).Cameras().Remove(m_Slot);
}

void RegisterFields(TypeBuilder<VirtualCamera>& type)
{
    type.Base<Behaviour>()
        .Field("m_Priority", &VirtualCamera::m_Priority)
        .Field("m_Follow", &VirtualCamera::m_Follow)
        .Field("m_LookAt", &VirtualCamera::m_LookAt)
        .Field("m_FollowOffset", &VirtualCamera::m_FollowOffset)
        .Field("m_FieldOfView", &VirtualCamera::m_FieldOfView)
        .Field("m_NearClipPlane", &VirtualCamera::m_NearClipPlane)
        .Field("m_FarClipPlane", &VirtualCamera::m_FarClipPlane);
}

TL_REGISTER(VirtualCamera)
{
    RegisterFields(type);
}

} // namespace tl
