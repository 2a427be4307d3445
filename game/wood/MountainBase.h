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

    int m_MountainNumber = 0;
    std::vector<tl::Ref<tl::Transform>> m_Placeholders;
    tl::Ref<WoodPoint> m_WoodPointTemplate;
    tl::Ref<tl::Transform> m_Parent;
    tl::Vector2 m_ScaleRandomiser;
    tl::Vector2 m_RotationRandomiser;
    float m_StartingResetTime = 0.0f;
    tl::Ref<ChopMachineController> m_ChopMachineController;
    bool m_CanPlayHaptic = false;
    float m_MaxWoodChopTime = 0.0f;
    float m_WoodChopTimeDelta = 0.0f;
    tl::Ref<MountainBase> m_ConnectedMountainBase;
    tl::Ref<WoodPool> m_WoodPool;
    std::vector<tl::Ref<WoodPoint>> m_AllWoodPoints;
    tl::Ref<GetUpgrades> m_GetUpgrades;
    UpgradeManager::Payload m_Payload;
    int m_WoodChoppedCount = 0;
    tl::Ref<DBManager> m_DBManager;
    float m_CurrentWoodChopTime = 0.0f;
    bool IsBackLayer = false;
    tl::Ref<CineCamShaker> m_CineCamShaker;
    OnWoodChoppedDelegate OnWoodChoppedEvent;
    OnMountainClearedDelegate OnMountainClearedEvent;

private:
    void CreateWoodPoints();
    tl::Routine RegrowOneByOne(std::vector<tl::Ref<WoodPoint>> points);
    bool m_HasAwoken = false;
};

} // namespace tg
