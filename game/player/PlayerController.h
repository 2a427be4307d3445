#pragma once

#include "game/player/IdleArcadePlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace tl
{
class Animator;
}

namespace tg
{

class AudioManager;
class GetUpgrades;
class Machine;

/// The player character: speed from the walking-speed upgrade, touch tracking, walking while a touch
/// is held, the sway of the stack while walking, and boarding and leaving the chop machines.
class PlayerController : public IdleArcadePlayer
{
public:
    /// The scene's player: the first live one.
    inline static tl::Ref<PlayerController> Instance;

    /// Walking speed = m_BaseMoveSpeed + delta, at most 20. The last call wins.
    void UpdatePlayerMoveSpeedBy(float delta);
    /// Puts the character on the machine's seat: agent off, CanMove off, a hop onto the seat and
    /// a turn to (0, 90, 0), "Sitting".
    void SetPlayerInMachine(Machine& machine);
    /// Takes the character off: 0.2 s to the machine's resting position, then "Sitting" off,
    /// detached, agent on, CanMove on, and the machine's boarding zone reopened.
    void ResetPlayerInMachine(Machine& machine);
    /// CanMove off and the stop step (the character stands, the stack settles).
    void PausePlayermovement();
    /// CanMove on.
    void ResumePlayermOVEMENT();

    /// The character's animation controller.
    tl::Animator* PlayerAnimator() const { return m_PlayerAnimator.Get(); }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<tl::GameObject> m_JoystickCanvas; ///< The joystick's canvas; carried for designers.
    tl::Ref<tl::Animator>
        m_PlayerAnimator;         ///< The character's animation controller ("Run", "Sitting", "Carry").
    float m_BaseMoveSpeed = 0.0f; ///< Metres per second before the speed upgrade.
    tl::Ref<tg::AudioManager> m_AudioManager; ///< Copied from AudioManager::Instance before the first frame.
    tl::Ref<tg::GetUpgrades> m_GetUpgrades;   ///< The upgrade events hub, listened to while enabled.
    bool m_IsTouching = false;                ///< The primary touch is held.
    tl::TweenHandle m_JumpTween;
    tl::TweenHandle m_HatTween;
    bool CanMove = true;  ///< Walking is allowed (false while riding a machine).
    float m_Timer = 0.0f; ///< Seconds; carried for designers, not read.

private:
    static void StandUp(const tl::Ref<PlayerController>& self, const tl::Ref<Machine>& rode);
    void OnPlayerSpeedUpgrade();
    void StopMovement();
    void Walk();
};

} // namespace tg
