#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

namespace tl
{
class Camera;
class Rigidbody;
class Transform;
} // namespace tl

namespace tg
{

/// A flying currency object: thrown up from a place in the world and homing in on the currency's
/// icon on the screen, or scattered out of the icon and homing in on a place in the world. It goes
/// back to its pool (is deactivated) on arrival.
class CurrencyItem : public tl::Behaviour
{
public:
    /// Homing speed, world units per second.
    static constexpr float kHomingSpeed = 150.0f;
    /// Arrived when closer than this, in world units.
    static constexpr float kArrivalDistance = 1.0f;
    /// Depth in front of the camera's near plane of the point under an icon, in world units.
    static constexpr float kIconDepth = 50.0f;
    /// World rotation of an object in flight, Euler degrees.
    static inline const tl::Vector3 kFlightRotation{-60.0f, 90.0f, -90.0f};

    /// Throws the object up with a random impulse and spin; half a second later it homes in on
    /// the point under `endTransform` (a screen icon). The object must be active.
    void SetupCurrencyToCanvas(tl::Transform& startingTransform, tl::Transform& endTransform);
    /// Puts the object at the point under the icon `startingTransform`, scatters it by up to
    /// canvasDelta on each axis over 0.4 s, then homes in on `endTransform`.
    void SetupCurrencyFromCanvas(tl::Transform& startingTransform, tl::Transform& endTransform);
    /// Does nothing.
    void SetupCurrencyFromBag(tl::Transform& startingTransform, tl::Transform& endTransform);

    /// The world point under the screen position of `icon`, kIconDepth beyond the near plane; the
    /// icon's own position when there is no camera.
    tl::Vector3 PointUnderIcon(const tl::Transform& icon) const;

    void OnEnable() override;
    void OnUpdate() override;

    tl::Ref<tl::Rigidbody> m_RB;
    tl::Ref<tl::Transform> m_Target;       ///< Where a flight from the icon ends.
    tl::Ref<tl::Transform> m_CanvasTarget; ///< The icon a flight to the screen ends at.
    bool m_MoveToCanvas = false;
    bool m_MoveFromCanvas = false;
    float canvasDelta = 3.0f; ///< Spread of the scatter out of the icon, world units. [Limit: >= 0]
    tl::Ref<tl::Camera> cam;

private:
    tl::Routine HomeToCanvasAfterThrow();
    /// One frame towards `target`, never past it; deactivates the object once within arrival.
    void HomeTowards(const tl::Vector3& target);
};

} // namespace tg
