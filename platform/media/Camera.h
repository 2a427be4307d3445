#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace tl
{

class MediaSystem;
template <class T>
class TypeBuilder;

/// A perspective camera looking down its object's forward axis over the whole screen. Screen points
/// are pixels from the bottom-left corner, y up; their z is the depth in world units along the
/// camera's forward axis, measured from the camera.
class Camera : public Behaviour
{
public:
    /// The first enabled camera tagged "MainCamera" in the current world, or null.
    static Camera* Main();

    float GetFieldOfView() const { return m_FieldOfView; }
    /// Vertical field of view in degrees, clamped to 1..179.
    void SetFieldOfView(float degrees);
    float GetNearClipPlane() const { return m_NearClipPlane; }
    /// Distance of the near plane. [Limit: > 0]
    void SetNearClipPlane(float distance);
    float GetFarClipPlane() const { return m_FarClipPlane; }
    /// Distance of the far plane. [Limit: > near]
    void SetFarClipPlane(float distance);
    const Color& GetBackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const Color& color) { m_BackgroundColor = color; }
    /// Cameras with a higher depth draw later (on top).
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }

    /// Width over height of the screen.
    float GetAspect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    /// A world point to a screen point (pixels) and its depth; points behind the camera get a
    /// negative depth (their x and y are then mirrored, as a projection gives them).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point at screen point (x, y) pixels and depth z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// As WorldToScreenPoint, with x and y from 0 to 1 across the screen.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

    /// World to camera space (left-handed, looking down +z).
    Matrix4x4 GetViewMatrix() const;
    /// Camera space to clip space.
    Matrix4x4 GetProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MediaSystem;
    friend void RegisterFields(TypeBuilder<Camera>& type);

    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    Color m_BackgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float m_Depth = 0.0f;
    int m_Slot = -1;
};

} // namespace tl
