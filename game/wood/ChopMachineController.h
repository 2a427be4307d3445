#pragma once

#include "game/wood/MachineType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/event/Event.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace tl
{
class Rope;
class RopeCursor;
class VirtualJoystick;
} // namespace tl

namespace tg
{

class AudioManager;
class AxePool;
class Machine;
class MachineStopper;
class PlayerController;
class WoodFinder;

/// A chop machine: boarding and getting off, the joystick controls of each type (or the track
/// control), the speed that drops while a saw cuts, the range levels, and axe throwing.
class ChopMachineController : public tl::Behaviour
{
public:
    using MachineType = tg::MachineType;
    using GotOnMachine = tl::Event<>;
    using GotOffMachine = tl::Event<>;

    static constexpr float kRiseSeconds = 0.2f;
    static constexpr float kDescentSeconds = 0.1f;
    static constexpr float kSpeedChangePerSecond = 20.0f;
    static constexpr float kRopeHeightLimit = 20.0f;
    static constexpr float kRopeLowestHeight = 1.0f;
    static constexpr float kRopeRestLength = 20.0f;
    static constexpr float kAxeThrowInterval = 0.5f;
    static constexpr float kAxeThrowDelay = 0.1f;
    static constexpr float kSawSpinDegreesPerSecond = 1000.0f;
    static constexpr float kTrackShaftX = 2.43f;
    static constexpr const char* kChainsawMoverId = "ChainsawMover";
    static constexpr const char* kMachineRotId = "MachineRot";
    static constexpr const char* kMachineUpgradeId = "MachineUpgrade";
    static constexpr const char* kWoodPickTutKey = "WoodPickTut";

    MachineType GetMachineType() const { return m_MachineType; }
    WoodFinder* GetAssignedWoodFinder() const { return m_WoodFinder.Get(); }

    /// Boarding: the player sits in, the ride camera shows, the machine rises.
    void StartChoppingMachine();
    /// Getting off: the ride ends, the machine goes back to rest, the player is set down.
    void StopChoppingMachine();
    /// A saw touches wood: the machine slows down.
    void StartChoppingWood();
    /// No saw touches wood any more: full speed again.
    void StopChoppingWood();
    /// Shows the boarding zone again.
    void ReopenChopMachineZone();
    /// Selects the bucket-saw arm variant of `level` (clamped to the variants there are).
    void _UpgradeIKSaw(int level);
    void _UpgradeScraper(int level);
    void _UpgradeAxe(int level);
    /// Puts the arm's target above the machine and hides it until a ride.
    void LateIKStarter();
    /// Launches one axe from the spawn point.
    void AxeThrow();

    void OnStart() override;
    void OnUpdate() override;

    MachineType m_MachineType = MachineType::CHAINSAW;
    tl::Ref<tl::GameObject> m_JoystickHoler;
    tl::Ref<tl::VirtualJoystick> m_Joystick;
    float m_MoveSpeed = 0.0f;
    float m_SlowedDownSpeed = 0.0f;
    tl::Ref<tl::Transform> m_MachineTransform;
    tl::Ref<tl::Transform> m_Tracker;
    tl::Ref<tl::Transform> m_MachineRestPos;
    tl::Ref<tl::GameObject> m_ChoppingVCam;
    tl::Ref<tl::GameObject> m_StopButton;
    tl::Ref<MachineStopper> m_MachineStopper;
    tl::Ref<tl::GameObject> m_ChopMachineZone;
    tl::Ref<tl::Rope> m_Rope;
    tl::Ref<tl::RopeCursor> m_Cursor;
    float m_RopeLengthChanger = 0.0f;
    tl::Ref<WoodFinder> m_WoodFinder;
    bool m_UseHorizontalDirection = false;
    bool m_UseNewControls = false;
    bool m_UseIKMachine = false;
    tl::Ref<tl::Transform> m_IKMachineTarget;
    tl::Ref<tl::Transform> m_IKMachineTargetRestPos;
    tl::Ref<tl::Transform> m_SawToRotate;
    std::vector<tl::Ref<tl::GameObject>> m_IKMachineHolders;
    std::vector<tl::Ref<tl::Transform>> m_IKMachinesToSelect;
    std::vector<tl::Ref<tl::Transform>> m_SawsToSelect;
    std::vector<tl::Ref<Machine>> m_MachinesToSelect;
    tl::Ref<tl::Transform> m_ScraperMaxLimiter;
    tl::Ref<tl::GameObject> m_ScraperArrowsHolder;
    tl::Ref<tl::Transform> m_AxeSpawnPoint;
    tl::Ref<Machine> m_Machine;
    tl::Ref<AudioManager> m_AudioManager;
    tl::Ref<PlayerController> m_Player;
    bool m_IsMachineActive = false;
    float m_CurrentSpeed = 0.0f;
    float m_SpeedTarget = 0.0f;
    tl::Vector3 m_MovementDirection;
    tl::Vector3 m_JoystickInput;
    tl::TweenHandle m_MachineShakingTween;
    bool CanMove = true;
    inline static GotOnMachine GotOnMachineEvent;
    inline static GotOffMachine GotOffMachineEvent;
    float m_ScraperXAxisLimit = 0.0f;
    bool m_CanMoveScraper = true;
    bool m_HasStartedControls = false;
    tl::Ref<AxePool> m_Axepool;
    float m_AxeThrowTimer = 0.0f;
    int m_AxeDamage = 0;
    bool m_CanMovingHorizontally = false;
    bool m_CanMovingVertically = false;
    tl::Vector2 m_BottomZone{2.0f, 8.0f};
    tl::Vector2 m_TopZone{20.0f, 28.0f};
    float m_XAxisLimit = 2.43f;

private:
    // The per-type controls and the track control (ChopMachineControls.cpp).
    void RopeControl(float dt);
    void BucketSawControl(float dt);
    void ScraperControl(float dt);
    void TrackControl(float dt);
    void RunAxeTimer(float dt);
    void SmoothSpeed(float dt);
    bool IsMoving() const;
    void MoveOnRope(float dt);
    void ChangeRopeLength(float delta);
    void StartScrapeStroke();
    void RotateMachineTo(float zDegrees);
    void MoveMachineLocalTo(int axis, float value);

    float RiseHeight();
    void EndRide();
    void FinishGettingOff();
    void ResumeTutorial();

    tl::Quaternion m_RestLocalRotation;
    tl::Sequence m_ScrapeStroke;
    tl::TweenHandle m_TrackMoves[2];
    float m_TrackMoveGoals[2] = {0.0f, 0.0f};
    float m_RotationGoal = 0.0f;
};

} // namespace tg
