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

    MachineType m_MachineType = MachineType::CHAINSAW; ///< Which controls and upgrades apply.
    tl::Ref<tl::GameObject> m_JoystickHoler;           ///< Declared, not used.
    tl::Ref<tl::VirtualJoystick> m_Joystick;           ///< Steers the machine while ridden.
    float m_MoveSpeed = 0.0f;                          ///< Units per second at full speed.
    float m_SlowedDownSpeed = 0.0f;                    ///< Units per second while a saw cuts.
    tl::Ref<tl::Transform> m_MachineTransform;         ///< The moving machine body.
    tl::Ref<tl::Transform> m_Tracker;                  ///< Declared, not used.
    tl::Ref<tl::Transform> m_MachineRestPos;           ///< Where the machine rests (its x and height).
    tl::Ref<tl::GameObject> m_ChoppingVCam;            ///< The ride camera, shown while riding.
    tl::Ref<tl::GameObject> m_StopButton;              ///< Not used by the live flow.
    tl::Ref<MachineStopper> m_MachineStopper;          ///< Opened when boarding completes.
    tl::Ref<tl::GameObject> m_ChopMachineZone;         ///< Carries the boarding zone.
    tl::Ref<tl::Rope> m_Rope;                 ///< The rope the machine hangs from; its rest length is read.
    tl::Ref<tl::RopeCursor> m_Cursor;         ///< Changes the rope's length.
    float m_RopeLengthChanger = 0.0f;         ///< Rope length change per second of vertical move.
    tl::Ref<WoodFinder> m_WoodFinder;         ///< Where this machine's mountains register loose wood.
    bool m_UseHorizontalDirection = false;    ///< Declared, not used.
    bool m_UseNewControls = false;            ///< The track control replaces the per-type controls.
    bool m_UseIKMachine = false;              ///< Declared, not used.
    tl::Ref<tl::Transform> m_IKMachineTarget; ///< What the bucket saw's arm reaches for.
    tl::Ref<tl::Transform> m_IKMachineTargetRestPos;          ///< Where that target rests.
    tl::Ref<tl::Transform> m_SawToRotate;                     ///< The bucket saw's spinning saw.
    std::vector<tl::Ref<tl::GameObject>> m_IKMachineHolders;  ///< One holder per arm variant.
    std::vector<tl::Ref<tl::Transform>> m_IKMachinesToSelect; ///< Each variant's target.
    std::vector<tl::Ref<tl::Transform>> m_SawsToSelect;       ///< Each variant's spinning saw.
    std::vector<tl::Ref<Machine>> m_MachinesToSelect;         ///< Each variant's body.
    tl::Ref<tl::Transform> m_ScraperMaxLimiter;               ///< Marker at the scraper's right limit.
    tl::Ref<tl::GameObject> m_ScraperArrowsHolder;            ///< Arrows shown while the scraper is ridden.
    tl::Ref<tl::Transform> m_AxeSpawnPoint;                   ///< Where axes are launched.
    tl::Ref<Machine> m_Machine;                               ///< The body in use.
    tl::Ref<AudioManager> m_AudioManager;                     ///< Taken before the first frame.
    tl::Ref<PlayerController> m_Player;                       ///< Taken before the first frame.
    bool m_IsMachineActive = false;                           ///< Ridden.
    float m_CurrentSpeed = 0.0f;                              ///< Units per second of this frame's moves.
    float m_SpeedTarget = 0.0f;                               ///< The speed m_CurrentSpeed moves toward.
    tl::Vector3 m_MovementDirection;                          ///< Declared, not used.
    tl::Vector3 m_JoystickInput;                              ///< Last reading: x horizontal, y vertical.
    tl::TweenHandle m_MachineShakingTween;
    bool CanMove = true; ///< The controls run (nothing clears it).
    inline static GotOnMachine GotOnMachineEvent;
    inline static GotOffMachine GotOffMachineEvent;
    float m_ScraperXAxisLimit = 0.0f;     ///< The scraper's right limit in local x.
    bool m_CanMoveScraper = true;         ///< No scrape stroke runs.
    bool m_HasStartedControls = false;    ///< A touch has begun this ride.
    tl::Ref<AxePool> m_Axepool;           ///< The scene's axe pool (axe thrower only).
    float m_AxeThrowTimer = 0.0f;         ///< Seconds since the last throw.
    int m_AxeDamage = 0;                  ///< Hits each launched axe deals.
    bool m_CanMovingHorizontally = false; ///< Gate of the track control.
    bool m_CanMovingVertically = false;   ///< Gate of the track control.
    tl::Vector2 m_BottomZone{2.0f, 8.0f}; ///< Bottom band of the track: local heights (low, high).
    tl::Vector2 m_TopZone{20.0f, 28.0f};  ///< Top band of the track: local heights (low, high).
    float m_XAxisLimit = 2.43f;           ///< Declared; the track uses its shaft at 2.43.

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
