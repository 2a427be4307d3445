// The joystick controls of ChopMachineController: per machine type, and the track control.
#include "game/player/PlayerController.h"
#include "game/wood/ChopMachineController.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/math/Mathf.h"
#include "platform/media/Animator.h"
#include "platform/media/Rope.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

#include <cmath>

namespace tg
{

using tl::Ease;
using tl::Space;
using tl::Vector3;

namespace
{

// Limits for the arm target's local position. They are tested before a step, so one step may end
// slightly past a limit, after which that direction stays shut.
constexpr float kBucketTargetRight = 50.0f;
constexpr float kBucketTargetLeft = -1.0f;
constexpr float kBucketTargetTop = 32.0f;
constexpr float kBucketTargetBottom = -9.0f;
constexpr float kScraperLeft = 1.0f;
// A stroke goes down to local height 2 in 1 s and back up to 22 in 0.5 s, so it takes 1.5 s in
// all.
constexpr float kStrokeLow = 2.0f;
constexpr float kStrokeDownSeconds = 1.0f;
constexpr float kStrokeHigh = 22.0f;
constexpr float kStrokeUpSeconds = 0.5f;

// With the default bands these shaft limits overlap both: 6 to 8 is also bottom band, and 20 to 23
// is also top band. TrackControl settles the overlap by the order of its tests.
constexpr float kShaftLow = 6.0f;
constexpr float kShaftHigh = 23.0f;
constexpr float kTurnBandX = 6.0f;
constexpr float kTopTrackHeight = 27.5f;
constexpr float kBottomTrackHeight = 2.0f;
constexpr float kTrackRight = 25.43f;
constexpr float kTrackLowest = 1.0f;
constexpr float kTrackTurnSeconds = 0.2f;
constexpr float kTrackMoveSeconds = 0.1f;
// Positions and angles come back from transforms with rounding (and angles in 0..360).
constexpr float kPositionTolerance = 1e-3f;
constexpr float kAngleTolerance = 0.01f;

// Both ends belong to the band, so a height of exactly 2 is inside the default bottom band.
bool InBand(float height, const tl::Vector2& band)
{
    return band.x <= height && height <= band.y;
}

} // namespace

// Reads the stick once per frame and hands it to a single control. The track control returns
// before the switch, so the axe timer does not run with it.
void ChopMachineController::OnUpdate()
{
    if (!m_IsMachineActive || !CanMove || !m_MachineTransform)
        return;
    const float dt = tl::Time::DeltaTime();
    // Without a joystick the input is zero, which IsMoving reports as standing still.
    m_JoystickInput =
        m_Joystick ? Vector3(m_Joystick->Horizontal(), m_Joystick->Vertical(), 0.0f) : Vector3();
    if (m_UseNewControls)
    {
        TrackControl(dt);
        return;
    }
    switch (m_MachineType)
    {
    case MachineType::CHAINSAW:
        RopeControl(dt);
        break;
    case MachineType::AXE:
        RopeControl(dt);
        RunAxeTimer(dt);
        break;
    case MachineType::BUCKET_SAW:
        BucketSawControl(dt);
        break;
    case MachineType::SCRAPER:
        ScraperControl(dt);
        break;
    default:
        break;
    }
}

bool ChopMachineController::IsMoving() const
{
    // The squared length is enough for a test against zero, and there is no dead zone: the
    // slightest tilt counts as moving.
    return m_JoystickInput.x * m_JoystickInput.x + m_JoystickInput.y * m_JoystickInput.y > 0.0f;
}

// Going from 10 to a target of 4 takes 6 / 20 = 0.3 s. The per-type controls call this only while
// the stick is tilted, so their speed holds while it is idle; the track control calls it every
// frame.
void ChopMachineController::SmoothSpeed(float dt)
{
    m_CurrentSpeed = tl::Mathf::MoveTowards(m_CurrentSpeed, m_SpeedTarget, kSpeedChangePerSecond * dt);
}

void ChopMachineController::ChangeRopeLength(float delta)
{
    if (m_Cursor && m_Rope)
        m_Cursor->ChangeLength(m_Rope->GetRestLength() + delta);
}

void ChopMachineController::RopeControl(float dt)
{
    if (!IsMoving())
        return;
    // The step uses the speed left by the previous frame; smoothing takes effect from the next
    // one.
    MoveOnRope(dt);
    SmoothSpeed(dt);
}

// Moves within world heights 1 to 20 and brings the rope toward its rest length of 20: going up
// shortens a longer rope, going down lengthens a shorter one. With a changer of 5 and a frame of
// 0.02 s, a length of 21 becomes 20.9 on the way up, however far the stick is tilted.
void ChopMachineController::MoveOnRope(float dt)
{
    const float y = m_JoystickInput.y;
    const float height = m_MachineTransform->GetPosition().y;
    // The fallback equals kRopeRestLength, so without a rope neither length test below passes.
    const float restLength = m_Rope ? m_Rope->GetRestLength() : kRopeRestLength;
    const Vector3 step = m_MachineTransform->Up() * y * m_CurrentSpeed * dt;
    if (y > 0.0f && height < kRopeHeightLimit)
    {
        m_MachineTransform->Translate(step, Space::Self);
        if (restLength > kRopeRestLength)
            ChangeRopeLength(-m_RopeLengthChanger * dt);
    }
    else if (y < 0.0f && height > kRopeLowestHeight)
    {
        m_MachineTransform->Translate(step, Space::Self);
        if (restLength < kRopeRestLength)
            ChangeRopeLength(m_RopeLengthChanger * dt);
    }
}

// Counts whether or not the stick is tilted. The timer restarts from zero and drops the excess, so
// frames of 0.2 s give a throw every 0.6 s, not 0.5.
void ChopMachineController::RunAxeTimer(float dt)
{
    m_AxeThrowTimer += dt;
    if (m_AxeThrowTimer < kAxeThrowInterval)
        return;
    m_AxeThrowTimer = 0.0f;
    if (m_Player && m_Player->PlayerAnimator() != nullptr)
        m_Player->PlayerAnimator()->SetTrigger("Throw");
    // AxeThrow is found by name, so renaming the method means changing this string as well. The
    // throw is scheduled even when there is no animator to trigger.
    Invoke("AxeThrow", kAxeThrowDelay);
}

// The saw spins even while the stick is idle, 20 degrees in a frame of 0.02 s; the target moves
// only with input.
void ChopMachineController::BucketSawControl(float dt)
{
    if (m_SawToRotate)
        m_SawToRotate->Rotate(Vector3::Right(), kSawSpinDegreesPerSecond * dt, Space::Self);
    if (!IsMoving() || !m_IKMachineTarget)
        return;
    SmoothSpeed(dt);
    const float x = m_JoystickInput.x;
    const float y = m_JoystickInput.y;
    const Vector3 local = m_IKMachineTarget->GetLocalPosition();
    // Each axis has its own test, so a target at its right limit can still go up or down.
    if ((x > 0.0f && local.x < kBucketTargetRight) || (x < 0.0f && local.x > kBucketTargetLeft))
        m_IKMachineTarget->Translate(Vector3::Right() * x * m_CurrentSpeed * dt, Space::World);
    if ((y > 0.0f && local.y < kBucketTargetTop) || (y < 0.0f && local.y > kBucketTargetBottom))
        m_IKMachineTarget->Translate(m_MachineTransform->Up() * y * m_CurrentSpeed * dt, Space::Self);
}

// Tilting slides the scraper sideways and letting go starts a stroke. A release during a stroke is
// dropped, not queued.
void ChopMachineController::ScraperControl(float dt)
{
    const tl::Input& input = GetGameObject().GetWorld().GetInput();
    if (input.GetTouchDown())
        m_HasStartedControls = true;
    // The started flag keeps the release of a touch that began before these controls ran from
    // setting off a stroke.
    if (input.GetTouchUp() && m_CanMoveScraper && m_HasStartedControls)
        StartScrapeStroke();
    // Starting a stroke clears m_CanMoveScraper, so sideways movement already stops in the frame
    // of the release.
    if (!IsMoving() || !m_CanMoveScraper || !m_HasStartedControls)
        return;
    const float x = m_JoystickInput.x;
    const float localX = m_MachineTransform->GetLocalPosition().x;
    if ((x > 0.0f && localX < m_ScraperXAxisLimit) || (x < 0.0f && localX > kScraperLeft))
        m_MachineTransform->Translate(m_MachineTransform->Right() * x * m_CurrentSpeed * dt, Space::Self);
    SmoothSpeed(dt);
}

void ChopMachineController::StartScrapeStroke()
{
    m_CanMoveScraper = false;
    // The callback runs long after this method has returned, so it holds its own reference and
    // tests it before writing.
    tl::Ref<ChopMachineController> self = this;
    m_ScrapeStroke = tl::Tweens::NewSequence()
                         .Append(tl::Tweens::LocalMoveY(*m_MachineTransform, kStrokeLow, kStrokeDownSeconds)
                                     .SetEase(Ease::InOutSine))
                         .Append(tl::Tweens::LocalMoveY(*m_MachineTransform, kStrokeHigh, kStrokeUpSeconds)
                                     .SetEase(Ease::InOutSine))
                         .AppendCallback(
                             [self]
                             {
                                 if (self)
                                     self->m_CanMoveScraper = true;
                             });
}

// While a turn runs, its goal is compared; otherwise the actual angle is. DeltaAngle is needed
// because a machine turned to -90 reads back as 270, which must count as no difference.
void ChopMachineController::RotateMachineTo(float zDegrees)
{
    // Restarting a turn that already heads there (or is done) would never let it finish.
    if (tl::Tweens::IsTweening(kMachineRotId)
            ? m_RotationGoal == zDegrees
            : std::abs(tl::Mathf::DeltaAngle(m_MachineTransform->GetLocalEulerAngles().z, zDegrees)) <=
                  kAngleTolerance)
        return;
    // The old turn has to go first, or two tweens would write the same rotation.
    tl::Tweens::Kill(kMachineRotId);
    tl::Tweens::LocalRotate(*m_MachineTransform, {0.0f, 0.0f, zDegrees}, kTrackTurnSeconds)
        .SetId(kMachineRotId);
    m_RotationGoal = zDegrees;
}

// Takes axis 0 for x or 1 for y, which also index the two-element arrays. Separate handles let a
// move in x and one in height run side by side.
void ChopMachineController::MoveMachineLocalTo(int axis, float value)
{
    tl::TweenHandle& move = m_TrackMoves[axis];
    if (move.IsActive()
            ? m_TrackMoveGoals[axis] == value
            : std::abs(m_MachineTransform->GetLocalPosition()[axis] - value) <= kPositionTolerance)
        return;
    move.Kill();
    move = axis == 0 ? tl::Tweens::LocalMoveX(*m_MachineTransform, value, kTrackMoveSeconds)
                     : tl::Tweens::LocalMoveY(*m_MachineTransform, value, kTrackMoveSeconds);
    m_TrackMoveGoals[axis] = value;
}

// Lets the machine climb a shaft at x 2.43 and run right along a top and a bottom track. Two gates
// decide which axes the stick may move: the bands open them, then the shaft and the far part of
// the track close one each.
void ChopMachineController::TrackControl(float dt)
{
    SmoothSpeed(dt);
    const Vector3 local = m_MachineTransform->GetLocalPosition();
    const float height = local.y;
    const bool inTop = InBand(height, m_TopZone);
    const bool inBottom = InBand(height, m_BottomZone);
    // This must come before the tests that close a gate. At height 7 the bottom band opens both,
    // then the shaft test shuts the horizontal one again, so sideways movement starts only at 6 or
    // below, or above 23.
    if (inTop || inBottom)
    {
        m_CanMovingHorizontally = true;
        m_CanMovingVertically = true;
    }
    // Entering the shaft turns the machine upright and draws it back to the shaft's x.
    if (kShaftLow < height && height <= kShaftHigh && m_CanMovingHorizontally)
    {
        m_CanMovingHorizontally = false;
        RotateMachineTo(0.0f);
        if (local.x > kTrackShaftX)
            MoveMachineLocalTo(0, kTrackShaftX);
    }
    // Past x 6 the machine is fixed to the track's height and turned along it. The band reopens
    // the vertical gate every frame, so these calls repeat, and the helpers ignore a goal already
    // under way or reached.
    if (local.x > kTurnBandX)
    {
        if (inTop && m_CanMovingVertically)
        {
            m_CanMovingVertically = false;
            MoveMachineLocalTo(1, kTopTrackHeight);
            RotateMachineTo(-90.0f);
        }
        if (inBottom && m_CanMovingVertically)
        {
            m_CanMovingVertically = false;
            MoveMachineLocalTo(1, kBottomTrackHeight);
            RotateMachineTo(90.0f);
        }
    }
    if (!IsMoving())
        return;
    const float x = m_JoystickInput.x;
    const float y = m_JoystickInput.y;
    if (m_CanMovingHorizontally &&
        ((x > 0.0f && local.x < kTrackRight) || (x < 0.0f && local.x >= kTrackShaftX)))
        m_MachineTransform->Translate(Vector3::Right() * x * m_CurrentSpeed * dt, Space::World);
    if (!m_CanMovingVertically)
        return;
    const float restLength = m_Rope ? m_Rope->GetRestLength() : kRopeRestLength;
    // The stick lifts the machine only to about 23; the remaining way to 27.5 is done by the tween
    // once x passes 6.
    if (y > 0.0f && height < kShaftHigh)
    {
        // World space keeps the step vertical even while the machine is still turned by the track.
        m_MachineTransform->Translate(Vector3::Up() * y * m_CurrentSpeed * dt, Space::World);
        if (restLength > kRopeRestLength)
            ChangeRopeLength(-m_RopeLengthChanger * dt);
    }
    else if (y < 0.0f && height > kTrackLowest)
    {
        m_MachineTransform->Translate(Vector3::Up() * y * m_CurrentSpeed * dt, Space::World);
        if (restLength < kRopeRestLength)
            ChangeRopeLength(m_RopeLengthChanger * dt);
    }
}

} // namespace tg
