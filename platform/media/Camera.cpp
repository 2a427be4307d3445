/*
 * Converts points between the world, the viewport (0 to 1) and screen pixels, and gives the
 * matrices of the same perspective view. The screen conversions go through the viewport ones,
 * which take the aspect from the world's MediaSystem, so a new screen size counts from the next
 * call. Between OnEnable and OnDisable a camera is in that system's list, which Main searches by
 * tag.
 */
#include "platform/media/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/media/MediaSystem.h"

#include <cmath>

namespace tl
{

Camera* Camera::Main()
{
    World* world = World::TryCurrent();
    if (world == nullptr)
        return nullptr;
    Camera* main = nullptr;
    MediaSystem::Of(*world).Cameras().ForEach(
        [&](Camera& camera)
        {
            // ForEach visits the whole list, so the null test is what keeps the first match when
            // several cameras carry the tag.
            if (main == nullptr && camera.CompareTag("MainCamera"))
                main = &camera;
        });
    return main;
}

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = Mathf::Clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetNearClipPlane(float distance)
{
    // Written as a negated test so that NaN is refused too; a refused distance leaves the old
    // plane in place.
    if (!(distance > 0.0f))
    {
        Log::Error("Camera on ", GetGameObject().GetName(), ": near clip plane ", distance,
                   " must be above 0");
        return;
    }
    m_NearClipPlane = distance;
}

void Camera::SetFarClipPlane(float distance)
{
    if (!(distance > m_NearClipPlane))
    {
        Log::Error("Camera on ", GetGameObject().GetName(), ": far clip plane ", distance,
                   " must be beyond the near plane ", m_NearClipPlane);
        return;
    }
    m_FarClipPlane = distance;
}

int Camera::PixelWidth() const
{
    return MediaSystem::Of(GetGameObject().GetWorld()).ScreenWidth();
}

int Camera::PixelHeight() const
{
    return MediaSystem::Of(GetGameObject().GetWorld()).ScreenHeight();
}

float Camera::GetAspect() const
{
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    const Transform& t = GetTransform();
    const Vector3 local = Quaternion::Inverse(t.GetRotation()) * (world - t.GetPosition());
    const float tanHalf = std::tan(m_FieldOfView * 0.5f * Mathf::Deg2Rad);
    // At almost no depth the divisions below would blow up, so the point is put at the centre of
    // the view and keeps its depth.
    if (std::fabs(local.z) < 1e-6f)
        return {0.5f, 0.5f, local.z};
    const float x = local.x / (local.z * tanHalf * GetAspect());
    // With a field of view of 60, tanHalf is about 0.577: local y 1 at depth 2 gives 1 / 1.155 =
    // 0.866, and so a viewport y of 0.933.
    const float y = local.y / (local.z * tanHalf);
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const
{
    const float tanHalf = std::tan(m_FieldOfView * 0.5f * Mathf::Deg2Rad);
    const float depth = viewport.z;
    // Undoes WorldToViewportPoint: viewport y 0.933 at depth 2 gives 0.866 * 2 * 0.577, local y 1
    // again.
    const Vector3 local((viewport.x * 2.0f - 1.0f) * depth * tanHalf * GetAspect(),
                        (viewport.y * 2.0f - 1.0f) * depth * tanHalf, depth);
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const
{
    return ViewportToWorldPoint({screen.x / static_cast<float>(PixelWidth()),
                                 screen.y / static_cast<float>(PixelHeight()), screen.z});
}

Matrix4x4 Camera::GetViewMatrix() const
{
    const Transform& t = GetTransform();
    // Unit scale keeps a scaled object from scaling the view, in step with WorldToViewportPoint,
    // which uses position and rotation alone.
    return Matrix4x4::TRS(t.GetPosition(), t.GetRotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::GetProjectionMatrix() const
{
    return Matrix4x4::Perspective(m_FieldOfView, GetAspect(), m_NearClipPlane, m_FarClipPlane);
}

void Camera::OnEnable()
{
    MediaSystem::Of(GetGameObject().GetWorld()).Cameras().Add(*this, m_Slot);
}

void Camera::OnDisable()
{
    MediaSystem::Of(GetGameObject().GetWorld()).Cameras().Remove(m_Slot);
}

void RegisterFields(TypeBuilder<Camera>& type)
{
    // m_Slot is left out: it is the camera's place in the list while enabled, not a setting.
    type.Base<Behaviour>()
        .Field("m_FieldOfView", &Camera::m_FieldOfView)
        .Field("m_NearClipPlane", &Camera::m_NearClipPlane)
        .Field("m_FarClipPlane", &Camera::m_FarClipPlane)
        .Field("m_BackgroundColor", &Camera::m_BackgroundColor)
        .Field("m_Depth", &Camera::m_Depth);
}

TL_REGISTER(Camera)
{
    RegisterFields(type);
}

} // namespace tl
