/*
 * Flies one pooled object between the world and a screen icon, in either direction. A flight has
 * two phases: it starts with a physics throw or a scatter tween while both homing flags are down,
 * then the end of that phase raises one flag. From then on OnUpdate passes the matching target to
 * HomeTowards each frame, until the object arrives and is deactivated. Both directions use
 * PointUnderIcon to turn the icon's screen position into a world point.
 */
#include "game/customers/CurrencyItem.h"

#include "game/core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/media/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UiRect.h"

namespace tg
{

using tl::Vector3;

namespace
{

constexpr float kThrowImpulse = 12.0f;
constexpr float kSpinImpulse = 2500.0f;
constexpr float kThrowSeconds = 0.5f;
constexpr float kScatterSeconds = 0.4f;

float Spread()
{
    return tl::Random::Range(-1.0f, 1.0f);
}

} // namespace

void CurrencyItem::OnEnable()
{
    // A camera that is already set is kept; the game manager's camera is preferred to the
    // platform's main one.
    if (!cam && GameManager::Instance)
        cam = GameManager::Instance->MainBrainCamera;
    if (!cam)
        cam = tl::Camera::Main();
}

Vector3 CurrencyItem::PointUnderIcon(const tl::Transform& icon) const
{
    if (!cam)
        return icon.GetPosition();
    const tl::UiRect* rect = icon.GetGameObject().GetComponent<tl::UiRect>();
    // An icon without a UiRect has its own x and y taken as the screen position.
    const tl::Vector2 screen =
        rect != nullptr ? rect->GetScreenPosition() : tl::Vector2(icon.GetPosition().x, icon.GetPosition().y);
    // The third value is a distance from the camera: a near plane at 0.3 gives a depth of 50.3.
    return cam->ScreenToWorldPoint({screen.x, screen.y, cam->GetNearClipPlane() + kIconDepth});
}

void CurrencyItem::SetupCurrencyToCanvas(tl::Transform& /*startingTransform*/, tl::Transform& endTransform)
{
    m_MoveToCanvas = false;
    m_MoveFromCanvas = false;
    m_CanvasTarget = &endTransform;
    if (m_RB)
    {
        // A kinematic body ignores forces, so this must come before the impulses.
        m_RB->SetKinematic(false);
        // The upward part is 6 to 12 while the sideways parts are -12 to 12, so the throw never
        // starts downwards.
        m_RB->AddForce({kThrowImpulse * Spread(), kThrowImpulse * tl::Random::Range(0.5f, 1.0f),
                        kThrowImpulse * Spread()},
                       tl::ForceMode::Impulse);
        m_RB->AddTorque(Vector3(Spread(), Spread(), Spread()) * kSpinImpulse, tl::ForceMode::Impulse);
    }
    StartRoutine(HomeToCanvasAfterThrow());
}

tl::Routine CurrencyItem::HomeToCanvasAfterThrow()
{
    // No flag is up during this wait, so physics alone moves the object.
    co_await tl::Wait(kThrowSeconds);
    // Physics lets go before the flag lets OnUpdate write the position.
    if (m_RB)
        m_RB->SetKinematic(true);
    m_MoveToCanvas = true;
}

void CurrencyItem::SetupCurrencyFromCanvas(tl::Transform& startingTransform, tl::Transform& endTransform)
{
    m_MoveToCanvas = false;
    m_MoveFromCanvas = false;
    m_Target = &endTransform;
    if (m_RB)
        m_RB->SetKinematic(true);
    tl::Log::Debug("CurrencyItem: from ", startingTransform.GetGameObject().GetName(), " to ",
                   endTransform.GetGameObject().GetName(), " seen by ",
                   cam ? cam->GetGameObject().GetName() : std::string("no camera"));
    tl::Transform& transform = GetTransform();
    const Vector3 start = PointUnderIcon(startingTransform);
    transform.SetPositionAndRotation(start, tl::Quaternion::Euler(CurrencyItem::kFlightRotation));
    const Vector3 scatter{canvasDelta * Spread(), canvasDelta * Spread(), canvasDelta * Spread()};
    // Homing waits for the tween to complete; otherwise both would write the position in the same
    // frames.
    tl::Tweens::Move(transform, start + scatter, kScatterSeconds)
        .SetEase(tl::Ease::OutQuart)
        .OnComplete([this] { m_MoveFromCanvas = true; });
}

void CurrencyItem::SetupCurrencyFromBag(tl::Transform& /*startingTransform*/, tl::Transform& /*endTransform*/)
{
}

void CurrencyItem::OnUpdate()
{
    // The end point is worked out again each frame, so a moving camera or target is followed.
    if (m_MoveToCanvas && m_CanvasTarget)
        HomeTowards(PointUnderIcon(*m_CanvasTarget));
    else if (m_MoveFromCanvas && m_Target)
        HomeTowards(m_Target->GetPosition());
}

// The step stops on the target: a frame's 150 × dt may be longer than what is left to fly, and a
// step past it would leave the object circling outside the arrival distance.
void CurrencyItem::HomeTowards(const Vector3& target)
{
    tl::Transform& transform = GetTransform();
    Vector3 position = transform.GetPosition();
    if (Vector3::Distance(position, target) >= kArrivalDistance)
    {
        // At 60 frames per second a step is 2.5 units; with 2 units left the object lands exactly
        // on the target.
        position = Vector3::MoveTowards(position, target, kHomingSpeed * tl::Time::DeltaTime());
        transform.SetPosition(position);
    }
    // Measured again after the step, so the object can arrive and be deactivated within one frame.
    if (Vector3::Distance(position, target) < kArrivalDistance)
    {
        m_MoveToCanvas = false;
        m_MoveFromCanvas = false;
        GetGameObject().SetActive(false);
    }
}

TL_REGISTER(CurrencyItem)
{
    type.Base<tl::Behaviour>()
        .Field("m_RB", &CurrencyItem::m_RB)
        .Field("m_Target", &CurrencyItem::m_Target)
        .Field("m_CanvasTarget", &CurrencyItem::m_CanvasTarget)
        .Field("m_MoveToCanvas", &CurrencyItem::m_MoveToCanvas)
        .Field("m_MoveFromCanvas", &CurrencyItem::m_MoveFromCanvas)
        .Field("canvasDelta", &CurrencyItem::canvasDelta)
        .Field("cam", &CurrencyItem::cam);
}

} // namespace tg
