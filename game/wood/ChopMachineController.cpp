/*
 * Runs a ride on a wood-chopping machine. StartChoppingMachine hands the player over and raises
 * the machine, and when the rise ends the stop zone opens and GotOnMachineEvent goes out.
 * StopChoppingMachine cancels what the ride left running and lowers the machine, then
 * FinishGettingOff releases the player. During a ride, StartChoppingWood and StopChoppingWood
 * switch the target speed and the saw's sound. The upgrade methods change the saw variant, the
 * scraper's reach or the axe's damage, and AxeThrow launches pooled axes.
 */
#include "game/wood/ChopMachineController.h"

#include "game/core/AudioManager.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/player/PlayerController.h"
#include "game/wood/Axe.h"
#include "game/wood/AxePool.h"
#include "game/wood/ChopMachineZone.h"
#include "game/wood/Machine.h"
#include "game/wood/MachineStopper.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/media/Animator.h"
#include "platform/media/Rope.h"
#include "platform/services/GameServices.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace tg
{

using tl::Ease;
using tl::Vector3;

namespace
{

constexpr float kChainsawRise = 4.0f;
constexpr float kScraperRise = 22.0f;
constexpr float kAxeRise = 4.0f;
constexpr float kChainsawShake = 0.1f;
constexpr float kChainsawShakeLeg = 0.1f;
constexpr float kScraperReturnSeconds = 0.1f;
constexpr float kScraperRopeShortening = 5.0f;
constexpr float kLateIKDelay = 0.1f;
const Vector3 kIKTargetStart{0.0f, 6.0f, 0.0f};

} // namespace

void ChopMachineController::OnStart()
{
    m_Player = PlayerController::Instance;
    m_AudioManager = AudioManager::Instance;
    m_SpeedTarget = m_MoveSpeed;
    // Recorded before any ride turns the machine, because EndRide restores exactly this rotation.
    if (m_MachineTransform)
        m_RestLocalRotation = m_MachineTransform->GetLocalRotation();
    // Started by name, so the string has to match the operation registered at the end of the file.
    Invoke("LateIKStarter", kLateIKDelay);
    if (m_MachineType == MachineType::AXE)
        m_Axepool = AxePool::Instance;
    if (m_MachineType == MachineType::SCRAPER && m_Rope)
        ChangeRopeLength(-kScraperRopeShortening);
}

void ChopMachineController::LateIKStarter()
{
    // A ride boarded in the machine's first moments has placed and shown the target already: put
    // away, the arm would stop following the stick for the rest of the ride.
    if (!m_IKMachineTarget || m_IsMachineActive)
        return;
    m_IKMachineTarget->SetLocalPosition(kIKTargetStart);
    m_IKMachineTarget->GetGameObject().SetActive(false);
}

// Boards the player in two stages. The flags, the hand-over and the camera change at once; the
// zones, the idle sound and the event wait until the rise has finished. When a required reference
// is unset, it logs and changes nothing. Pickup stays off until FinishGettingOff.
void ChopMachineController::StartChoppingMachine()
{
    if (!m_Machine || !m_Player || !m_MachineTransform)
    {
        tl::Log::Error("ChopMachineController '", GetGameObject().GetName(),
                       "': boarding needs m_Machine, m_MachineTransform and the player");
        return;
    }
    m_Player->CanPickup = false;
    m_Machine->IsMachineActive = true;
    m_Player->SetPlayerInMachine(*m_Machine);
    m_IsMachineActive = true;
    if (m_ChoppingVCam)
        m_ChoppingVCam->SetActive(true);

    // The tween can outlast this controller, so the callback holds a reference it can test instead
    // of a bare this.
    tl::Ref<ChopMachineController> self = this;
    // RiseHeight is evaluated as an argument, so its boarding effects, such as the shake or the
    // arrows, begin before the machine starts to rise.
    tl::Tweens::MoveY(*m_MachineTransform, RiseHeight(), kRiseSeconds)
        .SetEase(Ease::Linear)
        .OnComplete(
            [self]
            {
                if (!self)
                    return;
                if (self->m_MachineStopper)
                    self->m_MachineStopper->OpenMachineStopperZone();
                if (self->m_ChopMachineZone)
                    self->m_ChopMachineZone->SetActive(false);
                if (self->m_AudioManager)
                    self->m_AudioManager->StartChainsawIdle();
                // Raised last, so listeners find the stop zone already open and the boarding zone
                // hidden.
                GotOnMachineEvent.Raise();
            });
}

// Returns the world height to rise to, not a distance, and starts the effects that belong to the
// machine type. A chainsaw at y = 1 gets 1 + 4 = 5, a scraper at the same height 1 + 22 = 23; a
// type without a case gets 0. It dereferences m_MachineTransform and m_Player untested, so call it
// only after StartChoppingMachine has checked them.
float ChopMachineController::RiseHeight()
{
    const float height = m_MachineTransform->GetPosition().y;
    switch (m_MachineType)
    {
    case MachineType::CHAINSAW:
        // Moves local y to 0.1 and back, 0.1 s each way. With -1 loops it never ends by itself,
        // hence the id by which StopChoppingMachine kills it.
        tl::Tweens::LocalMoveY(GetTransform(), kChainsawShake, kChainsawShakeLeg)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, tl::LoopType::Yoyo)
            .SetId(kChainsawMoverId);
        return height + kChainsawRise;
    case MachineType::BUCKET_SAW:
        // Without both transforms the target is the current height: the machine stays put, but the
        // tween still completes and finishes the boarding.
        if (!m_IKMachineTarget || !m_IKMachineTargetRestPos)
            return height;
        m_IKMachineTarget->GetGameObject().SetActive(true);
        m_IKMachineTarget->SetPosition(m_IKMachineTargetRestPos->GetPosition());
        return m_IKMachineTargetRestPos->GetPosition().y;
    case MachineType::SCRAPER:
        if (m_ScraperArrowsHolder)
            m_ScraperArrowsHolder->SetActive(true);
        return height + kScraperRise;
    case MachineType::AXE:
        if (m_Player->PlayerAnimator() != nullptr)
            m_Player->PlayerAnimator()->SetBool("Sitting", false);
        return height + kAxeRise;
    default:
        return 0.0f;
    }
}

// Ends the ride in two stages, mirroring the boarding. Cutting, effects and camera stop at once,
// while the player is released only when the descent to m_MachineRestPos is over.
void ChopMachineController::StopChoppingMachine()
{
    if (!m_Machine || !m_Player || !m_MachineTransform || !m_MachineRestPos)
    {
        tl::Log::Error("ChopMachineController '", GetGameObject().GetName(),
                       "': getting off needs m_Machine, m_MachineTransform, m_MachineRestPos and the player");
        return;
    }
    if (m_ChoppingVCam)
        m_ChoppingVCam->SetActive(false);
    m_Machine->IsMachineActive = false;
    m_Machine->StopMachineVFX();
    m_IsMachineActive = false;
    // Has to come before the tweens below, so that whatever the ride was still animating is gone
    // when the return to rest begins.
    EndRide();

    switch (m_MachineType)
    {
    case MachineType::SCRAPER:
        m_HasStartedControls = false;
        // The descent below changes only y, so the sideways return to the rest position needs its
        // own tween.
        tl::Tweens::MoveX(*m_MachineTransform, m_MachineRestPos->GetPosition().x, kScraperReturnSeconds)
            .SetEase(Ease::Linear);
        if (m_ScraperArrowsHolder)
            m_ScraperArrowsHolder->SetActive(false);
        break;
    case MachineType::BUCKET_SAW:
        if (m_IKMachineTarget && m_IKMachineTargetRestPos)
        {
            m_IKMachineTarget->SetPosition(m_IKMachineTargetRestPos->GetPosition());
            m_IKMachineTarget->GetGameObject().SetActive(false);
        }
        break;
    case MachineType::CHAINSAW:
        // The endless shake would fight the settling tween. Killed at any point between 0 and 0.1,
        // it leaves an offset that the next call brings back to 0.
        tl::Tweens::Kill(kChainsawMoverId);
        tl::Tweens::LocalMoveY(GetTransform(), 0.0f, kDescentSeconds);
        break;
    default:
        break;
    }

    tl::Ref<ChopMachineController> self = this;
    tl::Tweens::MoveY(*m_MachineTransform, m_MachineRestPos->GetPosition().y, kDescentSeconds)
        .SetEase(Ease::Linear)
        .OnComplete(
            [self]
            {
                if (self)
                    self->FinishGettingOff();
            });
}

void ChopMachineController::EndRide()
{
    // Wood still under the saw would go on being cut with nobody riding.
    m_Machine->ReleaseTouchedWood();
    // A stroke or a turn still running would carry the machine on after the ride.
    m_ScrapeStroke.Kill();
    // Set here because a stroke that is cut short must not leave the flag false for the next ride.
    m_CanMoveScraper = true;
    tl::Tweens::Kill(kMachineRotId);
    for (tl::TweenHandle& move : m_TrackMoves)
        move.Kill();
    m_MachineTransform->SetLocalRotation(m_RestLocalRotation);
}

// Runs when the descent completes. The player leaves the machine before pickup is allowed again,
// and GotOffMachineEvent goes out before the boarding zone's flags are reset, so listeners still
// see the old flags.
void ChopMachineController::FinishGettingOff()
{
    if (m_Player && m_Machine)
    {
        m_Player->ResetPlayerInMachine(*m_Machine);
        m_Player->CanPickup = true;
    }
    if (m_AudioManager)
        m_AudioManager->StopChainsaw();
    GotOffMachineEvent.Raise();
    if (m_ChopMachineZone)
        if (auto* zone = m_ChopMachineZone->GetComponent<ChopMachineZone>())
        {
            // Only the flags change here; the zone object, hidden since boarding, is shown again
            // by ReopenChopMachineZone.
            zone->m_IsChopping = false;
            zone->m_IsPlayerAvailable = false;
            zone->m_CameOffMachine = true;
        }
    ResumeTutorial();
}

// Moves the tutorial on after a ride while the saved kWoodPickTutKey is 0, which is also the
// result when nothing has been saved.
void ChopMachineController::ResumeTutorial()
{
    if (tl::Prefs().GetInt(kWoodPickTutKey, 0) != 0)
        return;
    OnboardingManager* onboarding = OnboardingManager::Instance.Get();
    if (onboarding == nullptr)
        return;
    onboarding->_PlayerNextStoppedOnboarding();
    // With no loose wood to point at, the pointer stays where it is.
    if (m_WoodFinder)
        if (IStackableItem* closest = m_WoodFinder->GetClosestItemFromStash(GetTransform()))
            onboarding->ChangeOnboardingPosition(closest->GetTransform().GetPosition());
}

// m_SpeedTarget doubles as the record of whether the saw is cutting. With speeds 5 and 2, the
// first call lowers the target from 5 to 2 and starts the cutting sound; further calls find 2 and
// return, so the sound is not restarted. The exact comparison works because the target is a plain
// copy of the field.
void ChopMachineController::StartChoppingWood()
{
    if (m_SpeedTarget == m_SlowedDownSpeed)
        return;
    m_SpeedTarget = m_SlowedDownSpeed;
    if (m_AudioManager)
        m_AudioManager->StartChainsawCutting();
}

// The counterpart of StartChoppingWood: only the first call after cutting restores the speed and
// the idle sound.
void ChopMachineController::StopChoppingWood()
{
    if (m_SpeedTarget == m_MoveSpeed)
        return;
    m_SpeedTarget = m_MoveSpeed;
    if (m_AudioManager)
        m_AudioManager->StartChainsawIdle();
}

void ChopMachineController::ReopenChopMachineZone()
{
    if (m_ChopMachineZone)
        m_ChopMachineZone->SetActive(true);
}

void ChopMachineController::_UpgradeIKSaw(int level)
{
    // The four lists are parallel, and the shortest sets the count, so one index is valid in each
    // of them.
    const size_t variants = std::min({m_IKMachinesToSelect.size(), m_SawsToSelect.size(),
                                      m_MachinesToSelect.size(), m_IKMachineHolders.size()});
    if (variants == 0)
    {
        tl::Log::Error("ChopMachineController '", GetGameObject().GetName(),
                       "': no bucket-saw variants to select");
        return;
    }
    // A level beyond the variants there are keeps the last one.
    const size_t index = static_cast<size_t>(std::clamp(level - 1, 0, static_cast<int>(variants) - 1));
    // Levels count from 1. With 3 variants, level 1 gives index 0, level 3 gives 2, and level 5 is
    // clamped from 4 to 2.
    m_IKMachineTarget = m_IKMachinesToSelect[index];
    m_SawToRotate = m_SawsToSelect[index];
    m_Machine = m_MachinesToSelect[index];
    // Hiding every holder first means the result does not depend on which one was showing,
    // including holders beyond the usable count.
    for (const tl::Ref<tl::GameObject>& holder : m_IKMachineHolders)
        if (holder)
            holder->SetActive(false);
    if (m_IKMachineHolders[index])
        m_IKMachineHolders[index]->SetActive(true);
}

void ChopMachineController::_UpgradeScraper(int level)
{
    // Level 1 reaches 8 units and each further level adds 3, so level 4 reaches 8 + 3 * 3 = 17.
    // The limiter's local x follows, while its y and z are kept.
    m_ScraperXAxisLimit = 8.0f + 3.0f * static_cast<float>(level - 1);
    if (m_ScraperMaxLimiter)
    {
        Vector3 local = m_ScraperMaxLimiter->GetLocalPosition();
        local.x = m_ScraperXAxisLimit;
        m_ScraperMaxLimiter->SetLocalPosition(local);
    }
}

void ChopMachineController::_UpgradeAxe(int level)
{
    // Read at the moment of a throw, so axes already flying keep the damage they were launched
    // with.
    m_AxeDamage = level;
}

// Takes a free axe, places it, activates it and then launches it. Placing comes before activation
// so that the axe does not appear where its last flight ended. Activation also marks it as taken,
// since the pool hands out inactive axes. Without a pool or an axe the throw is skipped.
void ChopMachineController::AxeThrow()
{
    Axe* axe = m_Axepool ? m_Axepool->GetAxe() : nullptr;
    if (axe == nullptr)
        return;
    if (m_AxeSpawnPoint)
        axe->GetTransform().SetPosition(m_AxeSpawnPoint->GetPosition());
    axe->GetGameObject().SetActive(true);
    axe->InitialiseAxeThrow(m_AxeDamage);
}

// The two operations are registered so that they can be run by name; renaming one means changing
// the string at its callers too.
TL_REGISTER(ChopMachineController)
{
    type.Base<tl::Behaviour>()
        .Field("m_MachineType", &ChopMachineController::m_MachineType)
        .Field("m_JoystickHoler", &ChopMachineController::m_JoystickHoler)
        .Field("m_Joystick", &ChopMachineController::m_Joystick)
        .Field("m_MoveSpeed", &ChopMachineController::m_MoveSpeed)
        .Field("m_SlowedDownSpeed", &ChopMachineController::m_SlowedDownSpeed)
        .Field("m_MachineTransform", &ChopMachineController::m_MachineTransform)
        .Field("m_Tracker", &ChopMachineController::m_Tracker)
        .Field("m_MachineRestPos", &ChopMachineController::m_MachineRestPos)
        .Field("m_ChoppingVCam", &ChopMachineController::m_ChoppingVCam)
        .Field("m_StopButton", &ChopMachineController::m_StopButton)
        .Field("m_MachineStopper", &ChopMachineController::m_MachineStopper)
        .Field("m_ChopMachineZone", &ChopMachineController::m_ChopMachineZone)
        .Field("m_Rope", &ChopMachineController::m_Rope)
        .Field("m_Cursor", &ChopMachineController::m_Cursor)
        .Field("m_RopeLengthChanger", &ChopMachineController::m_RopeLengthChanger)
        .Field("m_WoodFinder", &ChopMachineController::m_WoodFinder)
        .Field("m_UseHorizontalDirection", &ChopMachineController::m_UseHorizontalDirection)
        .Field("m_UseNewControls", &ChopMachineController::m_UseNewControls)
        .Field("m_UseIKMachine", &ChopMachineController::m_UseIKMachine)
        .Field("m_IKMachineTarget", &ChopMachineController::m_IKMachineTarget)
        .Field("m_IKMachineTargetRestPos", &ChopMachineController::m_IKMachineTargetRestPos)
        .Field("m_SawToRotate", &ChopMachineController::m_SawToRotate)
        .Field("m_IKMachineHolders", &ChopMachineController::m_IKMachineHolders)
        .Field("m_IKMachinesToSelect", &ChopMachineController::m_IKMachinesToSelect)
        .Field("m_SawsToSelect", &ChopMachineController::m_SawsToSelect)
        .Field("m_MachinesToSelect", &ChopMachineController::m_MachinesToSelect)
        .Field("m_ScraperMaxLimiter", &ChopMachineController::m_ScraperMaxLimiter)
        .Field("m_ScraperArrowsHolder", &ChopMachineController::m_ScraperArrowsHolder)
        .Field("m_AxeSpawnPoint", &ChopMachineController::m_AxeSpawnPoint)
        .Field("m_Machine", &ChopMachineController::m_Machine)
        .Field("m_AudioManager", &ChopMachineController::m_AudioManager)
        .Field("m_Player", &ChopMachineController::m_Player)
        .Field("m_IsMachineActive", &ChopMachineController::m_IsMachineActive)
        .Field("m_CurrentSpeed", &ChopMachineController::m_CurrentSpeed)
        .Field("m_SpeedTarget", &ChopMachineController::m_SpeedTarget)
        .Field("m_MovementDirection", &ChopMachineController::m_MovementDirection)
        .Field("m_JoystickInput", &ChopMachineController::m_JoystickInput)
        .Field("CanMove", &ChopMachineController::CanMove)
        .Field("m_ScraperXAxisLimit", &ChopMachineController::m_ScraperXAxisLimit)
        .Field("m_CanMoveScraper", &ChopMachineController::m_CanMoveScraper)
        .Field("m_HasStartedControls", &ChopMachineController::m_HasStartedControls)
        .Field("m_Axepool", &ChopMachineController::m_Axepool)
        .Field("m_AxeThrowTimer", &ChopMachineController::m_AxeThrowTimer)
        .Field("m_AxeDamage", &ChopMachineController::m_AxeDamage)
        .Field("m_CanMovingHorizontally", &ChopMachineController::m_CanMovingHorizontally)
        .Field("m_CanMovingVertically", &ChopMachineController::m_CanMovingVertically)
        .Field("m_BottomZone", &ChopMachineController::m_BottomZone)
        .Field("m_TopZone", &ChopMachineController::m_TopZone)
        .Field("m_XAxisLimit", &ChopMachineController::m_XAxisLimit)
        .Operation("LateIKStarter", &ChopMachineController::LateIKStarter)
        .Operation("AxeThrow", &ChopMachineController::AxeThrow);
}

} // namespace tg
