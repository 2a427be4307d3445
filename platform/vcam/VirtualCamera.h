#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>

namespace tl
{

class CameraNoise;
class VirtualCameraSystem;
template <class T>
class TypeBuilder;

/// Where a camera looks from and how: what a virtual camera asks of the real one.
struct CameraState
{
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f; ///< Vertical, degrees.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    /// Position and lens blended linearly, rotation spherically; t clamped to 0..1.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

/// A camera placement a camera brain can make live: the active virtual camera with the highest
/// priority is live, the most recently activated one among equals. It sits where its object is, or
/// follows a target at an offset (in world axes), and looks along its object's forward or at a
/// target. A CameraNoise on its object shakes it.
class VirtualCamera : public Behaviour
{
public:
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    /// Puts this camera before the others of its priority, as if it had just been activated.
    void Prioritize();
    /// Order of activation (higher is more recent); 0 while inactive.
    uint64_t GetActivationOrder() const { return m_Activation; }

    Transform* GetFollow() const { return m_Follow.Get(); }
    void SetFollow(Transform* target) { m_Follow = target; }
    Transform* GetLookAt() const { return m_LookAt.Get(); }
    void SetLookAt(Transform* target) { m_LookAt = target; }
    const Vector3& GetFollowOffset() const { return m_FollowOffset; }
    void SetFollowOffset(const Vector3& offset) { m_FollowOffset = offset; }
    float GetFieldOfView() const { return m_FieldOfView; }
    /// Vertical field of view in degrees, clamped to 1..179.
    void SetFieldOfView(float degrees);

    /// The noise on this object, or null.
    CameraNoise* GetNoise() const;
    /// Where it looks from now, without noise.
    CameraState GetBaseState() const;
    /// Where it looks from now, shaken by its enabled noise.
    CameraState GetState() const;
    /// True while a camera brain shows it (alone or as the destination of a blend).
    bool IsLive() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    friend void RegisterFields(TypeBuilder<VirtualCamera>& type);

    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    Vector3 m_FollowOffset;
    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;

    uint64_t m_Activation = 0;
    int m_Slot = -1;
};

} // namespace tl
