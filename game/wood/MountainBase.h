#pragma once

#include "game/upgrades/UpgradeManager.h"
#include "game/wood/MachineType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/event/Event.h"
#include "platform/math/Vector2.h"
#include "platform/routine/Routine.h"

#include <vector>

namespace tg
{

class ChopMachineController;
class CineCamShaker;
class DBManager;
class GetUpgrades;
class WoodPoint;
class WoodPool;

/// One mountain's wood points: made at the placeholders, counted as they are cut, regrown one
/// after another, and the chop time that falls with the machine-power level of the mountain's
/// machine.
class MountainBase : public tl::Behaviour
{
public:
    using OnWoodChoppedDelegate = tl::Event<>;
    using OnMountainClearedDelegate = tl::Event<MountainBase&>;

    static constexpr float kRegrowInterval = 0.05f;
    static constexpr float kShortestChopTime = 0.01f;
    static constexpr float kResetTimePerGrowthLevel = 2.0f;

    int WoodRemaining() const;
    /// True once the mountain has been cut bare (regrowth does not undo it).
    bool HasBeenCleared() const { return m_HasRaisedCleared; }
    float GetMaxWoodChopTime() const { return m_CurrentWoodChopTime; }
    WoodPool* GetWoodPool() const { return m_WoodPool.Get(); }

    /// Makes the points and listens to the upgrades; runs once (later calls do nothing).
    void OnAwake();
    /// Regrows every cut point, one each kRegrowInterval, then recomputes the times. A mountain
    /// not yet started makes its points first.
    void UnlockAndAnimateAllWoods();
    /// A point reports its chop.
    void OnWoodChopped(int id);
    /// The reset time, then the chop time.
    void ActivateMountainBase();
    void UpdateGrowthTime();
    /// The argument is ignored: every mountain reads its own machine's level.
    void UpdateMachinePower(MachineType machineType);

    void OnStart() override;

    int m_MountainNumber = 0; ///< The mountain's number; not used by the live flow.
    std::vector<tl::Ref<tl::Transform>>
        m_Placeholders;                     ///< One per point: its place and turn; the index is its id.
    tl::Ref<WoodPoint> m_WoodPointTemplate; ///< Made at each placeholder.
    tl::Ref<tl::Transform> m_Parent;        ///< Where the points are made.
    tl::Vector2 m_ScaleRandomiser;          ///< Range of a point's size factor (min, max).
    tl::Vector2 m_RotationRandomiser;       ///< Range of a point's roll in degrees (min, max).
    float m_StartingResetTime = 0.0f;       ///< Seconds; base of the points' reset time.
    tl::Ref<ChopMachineController> m_ChopMachineController; ///< The machine that works this mountain.
    bool m_CanPlayHaptic = false;                           ///< Handed to every point.
    float m_MaxWoodChopTime = 0.0f;                         ///< Seconds of sawing before upgrades.
    float m_WoodChopTimeDelta = 0.0f;                       ///< Seconds taken off per machine-power level.
    tl::Ref<MountainBase> m_ConnectedMountainBase;          ///< Declared, not used by the live flow.
    tl::Ref<WoodPool> m_WoodPool;                           ///< Supplies the thrown logs.
    std::vector<tl::Ref<WoodPoint>> m_AllWoodPoints;        ///< The points in id order.
    tl::Ref<GetUpgrades> m_GetUpgrades;               ///< The upgrade events hub, listened to from OnAwake.
    UpgradeManager::Payload m_Payload;                ///< Declared, not used by the live flow.
    int m_WoodChoppedCount = 0;                       ///< Chops since the scene started; regrowth keeps it.
    tl::Ref<DBManager> m_DBManager;                   ///< The save store; not used further.
    float m_CurrentWoodChopTime = 0.0f;               ///< Seconds a saw must stay on a point.
    bool IsBackLayer = false;                         ///< Declared, not used.
    tl::Ref<CineCamShaker> m_CineCamShaker;           ///< Shaken once at every chop.
    OnWoodChoppedDelegate OnWoodChoppedEvent;         ///< Raised at every chop of a point of this mountain.
    OnMountainClearedDelegate OnMountainClearedEvent; ///< Raised once: WoodRemaining first at 0 or below.

private:
    void CreateWoodPoints();
    tl::Routine RegrowOneByOne(std::vector<tl::Ref<WoodPoint>> points);
    bool m_HasAwoken = false;
    bool m_HasRaisedCleared = false;
};

} // namespace tg
