/*
 * Drives the player character from touch input. OnUpdate tracks the touch and calls Walk while it
 * is held and CanMove is set; lifting it runs StopMovement, which undoes the animation, sound and
 * stack sway that Walk started. Boarding a machine clears CanMove and seats the character, and
 * StandUp gives control back at the end of the ride.
 */
#include "game/player/PlayerController.h"

#include "game/core/AudioManager.h"
#include "game/core/SceneInstance.h"
#include "game/player/MovementHandler.h"
#include "game/player/PlayerStackManager.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/wood/Machine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/input/Input.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace tg
{

using tl::Ease;
using tl::Vector3;

namespace
{

// With a base speed of 6, level 10 walks at 16, while level 15 would give 21 and is held at 20.
constexpr float kMaxMoveSpeed = 20.0f;
// Walk and StopMovement find the endless sway tween by this id.
constexpr const char* kStackSwayId = "PoopStackRotation";
const Vector3 kStackSwayFrom{0.0f, 0.0f, 4.0f};
const Vector3 kStackSwayTo{0.0f, 0.0f, -4.0f};

} // namespace

void PlayerController::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void PlayerController::OnStart()
{
    m_GetUpgrades = GetUpgrades::Instance;
    m_AudioManager = AudioManager::Instance;
    if (m_GetUpgrades)
        UpdatePlayerMoveSpeedBy(static_cast<float>(m_GetUpgrades->GetPlayerSpeedUpgradeLevel()));
    CanMove = true;
    if (m_GetUpgrades)
        Listen(m_GetUpgrades->OnPlayerSpeedUpgradeEvent, &PlayerController::OnPlayerSpeedUpgrade);
}

void PlayerController::OnPlayerSpeedUpgrade()
{
    if (m_GetUpgrades)
        UpdatePlayerMoveSpeedBy(static_cast<float>(m_GetUpgrades->GetPlayerSpeedUpgradeLevel()));
}

// Counts from m_BaseMoveSpeed, not from the present speed, so repeated calls do not add up.
// OnStart and the upgrade event pass the upgrade level itself, which makes a level worth one unit
// of speed.
void PlayerController::UpdatePlayerMoveSpeedBy(float delta)
{
    if (m_MovementHandler)
        m_MovementHandler->m_MoveSpeed = std::min(m_BaseMoveSpeed + delta, kMaxMoveSpeed);
}

void PlayerController::OnUpdate()
{
    const tl::Input& input = GetGameObject().GetWorld().GetInput();
    if (input.GetTouchDown())
        m_IsTouching = true;
    // Handled after the touch-down, so a touch that begins and ends within one frame leaves
    // m_IsTouching false.
    if (input.GetTouchUp())
    {
        m_IsTouching = false;
        StopMovement();
    }
    if (CanMove && m_IsTouching)
        Walk();
}

void PlayerController::Walk()
{
    // Move steps forward even with a centred joystick, so a zero reading has to stop here.
    if (!m_MovementHandler || m_MovementHandler->MovementMagnitude() == 0.0f)
        return;
    m_MovementHandler->Move();
    // Testing "Run" first makes the running sound start once per walk, not once per frame.
    if (m_PlayerAnimator && !m_PlayerAnimator->GetBool("Run"))
    {
        m_PlayerAnimator->SetBool("Run", true);
        if (m_AudioManager)
            m_AudioManager->PlayRunningSound();
    }
    // Walk runs every frame of a held touch; without this test each frame would put the stack back
    // to the start of its sway.
    if (m_PlayerStackManager && !tl::Tweens::IsTweening(kStackSwayId))
    {
        tl::Transform& stack = m_PlayerStackManager->GetTransform();
        stack.SetLocalEulerAngles(kStackSwayFrom);
        // Yoyo with -1 loops swings between 4 and -4 degrees about z, 0.5 s each way, until the
        // tween is killed.
        tl::Tweens::LocalRotate(stack, kStackSwayTo, 0.5f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, tl::LoopType::Yoyo)
            .SetId(kStackSwayId);
    }
}

void PlayerController::StopMovement()
{
    if (m_PlayerAnimator && m_PlayerAnimator->GetBool("Run"))
    {
        m_PlayerAnimator->SetBool("Run", false);
        if (m_AudioManager)
            m_AudioManager->StopRunningSound();
    }
    tl::Tweens::Kill(kStackSwayId);
    if (!m_PlayerStackManager)
        return;
    tl::Transform& stack = m_PlayerStackManager->GetTransform();
    // Also ends a settling turn left from an earlier stop, which has no id to be killed by.
    tl::Tweens::Kill(stack);
    // The stack comes to rest at 4 degrees, the angle from which Walk starts the next sway, so the
    // next walk begins without a jump.
    tl::Tweens::LocalRotate(stack, kStackSwayFrom, 0.4f);
}

// m_IsTouching is left alone: if the touch is still held when CanMove returns, walking goes on
// without a new touch.
void PlayerController::PausePlayermovement()
{
    CanMove = false;
    StopMovement();
}

void PlayerController::ResumePlayermOVEMENT()
{
    CanMove = true;
}

void PlayerController::SetPlayerInMachine(Machine& machine)
{
    // The agent is switched off before the hop, so that the tween alone places the character.
    if (m_MovementHandler && m_MovementHandler->Agent() != nullptr)
        m_MovementHandler->Agent()->SetEnabled(false);
    CanMove = false;
    tl::Transform& transform = GetTransform();
    // Parenting comes before the tweens because their targets are local: the zero vector then
    // means the seat parent's origin.
    transform.SetParent(machine.GetPlayrParent.Get());
    tl::Tweens::Arc(
        transform, tl::Vector3(),
        {.peak = 1.0f, .moveSeconds = 0.1f, .riseSeconds = 0.05f, .settleSeconds = 0.05f, .local = true});
    tl::Tweens::LocalRotate(transform, {0.0f, 90.0f, 0.0f}, 0.2f);
    if (m_PlayerAnimator)
        m_PlayerAnimator->SetBool("Sitting", true);
}

void PlayerController::ResetPlayerInMachine(Machine& machine)
{
    tl::Ref<Machine> rode = &machine;
    // The move's callback runs 0.2 s later, when the player or the machine may have been
    // destroyed. It holds Refs, which StandUp can test, instead of raw references.
    tl::Ref<PlayerController> self = this;
    if (!machine.GetPlayerRestingPosition)
    {
        // Left seated, the player could never move again: it stands up where it is.
        tl::Log::Error("PlayerController on ", GetGameObject().GetName(), ": ResetPlayerInMachine from ",
                       machine.GetGameObject().GetName(),
                       ", whose GetPlayerRestingPosition is not set; the player gets off where it is");
        StandUp(self, rode);
        return;
    }
    tl::Tweens::Move(GetTransform(), machine.GetPlayerRestingPosition->GetPosition(), 0.2f)
        .SetEase(Ease::InOutSine)
        .OnComplete([self, rode] { StandUp(self, rode); });
}

// Static, with the player passed as a Ref, because it may run after the player is gone; it then
// does nothing.
void PlayerController::StandUp(const tl::Ref<PlayerController>& self, const tl::Ref<Machine>& rode)
{
    if (!self)
        return;
    if (self->m_PlayerAnimator)
        self->m_PlayerAnimator->SetBool("Sitting", false);
    // Detached before the agent is enabled, so the character no longer follows the machine once it
    // can walk.
    self->GetTransform().SetParent(nullptr);
    if (self->m_MovementHandler && self->m_MovementHandler->Agent() != nullptr)
        self->m_MovementHandler->Agent()->SetEnabled(true);
    self->CanMove = true;
    // The zone reopens last, when the player is already free to move; a machine that is gone or
    // has no controller is skipped.
    if (rode && rode->GetChopMachineController() != nullptr)
        rode->GetChopMachineController()->ReopenChopMachineZone();
}

TL_REGISTER(PlayerController)
{
    type.Base<IdleArcadePlayer>()
        .Field("m_JoystickCanvas", &PlayerController::m_JoystickCanvas)
        .Field("m_PlayerAnimator", &PlayerController::m_PlayerAnimator)
        .Field("m_BaseMoveSpeed", &PlayerController::m_BaseMoveSpeed)
        .Field("m_AudioManager", &PlayerController::m_AudioManager)
        .Field("m_GetUpgrades", &PlayerController::m_GetUpgrades)
        .Field("m_IsTouching", &PlayerController::m_IsTouching)
        .Field("CanMove", &PlayerController::CanMove)
        .Field("m_Timer", &PlayerController::m_Timer)
        .Operation("PausePlayermovement", &PlayerController::PausePlayermovement)
        .Operation("ResumePlayermOVEMENT", &PlayerController::ResumePlayermOVEMENT);
}

} // namespace tg
