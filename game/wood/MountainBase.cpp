/*
 * Builds a mountain's wood points from placeholders, sets how long they take to chop and regrow,
 * counts the chops and regrows what was cut. OnAwake makes the points first and then applies the
 * upgrade levels, because UpdateGrowthTime writes into the existing points; upgrade events later
 * repeat those updates. OnWoodChopped drives the count, the events and the camera shake.
 * UnlockAndAnimateAllWoods brings chopped points back, one by one or at once, and then applies the
 * levels again.
 */
#include "game/wood/MountainBase.h"

#include "game/core/CineCamShaker.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/WoodPoint.h"
#include "game/wood/WoodPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

namespace tg
{

int MountainBase::WoodRemaining() const
{
    // Starts from the points made, not from the placeholders: 10 placeholders with one unset give
    // 9 points, and 4 chops leave 5.
    return static_cast<int>(m_AllWoodPoints.size()) - m_WoodChoppedCount;
}

void MountainBase::OnStart()
{
    m_CineCamShaker = CineCamShaker::Instance;
}

void MountainBase::OnAwake()
{
    // UnlockAndAnimateAllWoods calls this too, so without the flag the points and the listeners
    // could be set up twice.
    if (m_HasAwoken)
        return;
    m_HasAwoken = true;
    if (GameSDK::Instance)
        m_DBManager = GameSDK::Instance->DBManager();
    m_GetUpgrades = GetUpgrades::Instance;
    CreateWoodPoints();
    ActivateMountainBase();
    if (m_GetUpgrades)
    {
        Listen(m_GetUpgrades->OnWoodGrowthEvent, &MountainBase::UpdateGrowthTime);
        Listen(m_GetUpgrades->OnMachinePowerUpgradeEvent, &MountainBase::UpdateMachinePower);
    }
}

void MountainBase::CreateWoodPoints()
{
    if (!m_WoodPointTemplate)
    {
        tl::Log::Error("MountainBase '", GetGameObject().GetName(),
                       "': m_WoodPointTemplate is unset; no points made");
        return;
    }
    tl::World& world = GetGameObject().GetWorld();
    for (size_t i = 0; i < m_Placeholders.size(); ++i)
    {
        const tl::Transform* placeholder = m_Placeholders[i].Get();
        if (placeholder == nullptr)
        {
            tl::Log::Error("MountainBase '", GetGameObject().GetName(), "': placeholder ", i, " is unset");
            // Later points keep their own placeholder index, so point numbers can have gaps and
            // need not match positions in m_AllWoodPoints.
            continue;
        }
        tl::GameObject& object =
            world.Instantiate(m_WoodPointTemplate->GetGameObject(), placeholder->GetPosition(),
                              placeholder->GetRotation(), m_Parent.Get());
        auto* point = object.GetComponent<WoodPoint>();
        const float size = tl::Random::Range(m_ScaleRandomiser.x, m_ScaleRandomiser.y);
        const float roll = tl::Random::Range(m_RotationRandomiser.x, m_RotationRandomiser.y);
        point->InitialiseWoodPoint(size, roll, m_ChopMachineController.Get(), m_CanPlayHaptic,
                                   static_cast<int>(i));
        point->AssignMountianBase(*this);
        m_AllWoodPoints.emplace_back(point);
    }
}

void MountainBase::ActivateMountainBase()
{
    UpdateGrowthTime();
    UpdateMachinePower(m_ChopMachineController ? m_ChopMachineController->GetMachineType()
                                               : MachineType::CHAINSAW);
}

void MountainBase::UpdateGrowthTime()
{
    // Without the upgrades hub level 1 counts, so one kResetTimePerGrowthLevel is still taken off
    // the starting time.
    const int level = m_GetUpgrades ? m_GetUpgrades->GetWoodGrowthUpgradeLevel() : 1;
    for (const tl::Ref<WoodPoint>& point : m_AllWoodPoints)
        if (point)
            point->m_ResetTime = m_StartingResetTime - kResetTimePerGrowthLevel * static_cast<float>(level);
}

void MountainBase::UpdateMachinePower(MachineType)
{
    // The type sent with the event is not used: an upgrade of another type merely works out this
    // mountain's value again from its own controller.
    const MachineType own =
        m_ChopMachineController ? m_ChopMachineController->GetMachineType() : MachineType::CHAINSAW;
    const int level = m_GetUpgrades ? m_GetUpgrades->GetMachinePowerUpgradeLevel(own) : 1;
    const float chopTime = m_MaxWoodChopTime - m_WoodChopTimeDelta * static_cast<float>(level);
    // With a maximum of 2.0 and a delta of 0.3, level 3 gives 1.1; level 7 would give -0.1, so
    // kShortestChopTime takes its place.
    m_CurrentWoodChopTime = chopTime > 0.0f ? chopTime : kShortestChopTime;
}

void MountainBase::OnWoodChopped(int)
{
    // Counted before the events are raised, so a listener reading WoodRemaining sees this chop
    // included.
    ++m_WoodChoppedCount;
    OnWoodChoppedEvent.Raise();
    // Regrowth never gives the count back, so the mountain is cleared for the rest of the scene.
    if (!m_HasRaisedCleared && WoodRemaining() <= 0)
    {
        m_HasRaisedCleared = true;
        OnMountainClearedEvent.Raise(*this);
    }
    if (m_CineCamShaker)
        m_CineCamShaker->ShakeCameraOnce();
}

void MountainBase::UnlockAndAnimateAllWoods()
{
    // Makes the points now if the mountain has not awoken yet; otherwise the loop below would find
    // none.
    OnAwake();
    std::vector<tl::Ref<WoodPoint>> chopped;
    for (const tl::Ref<WoodPoint>& point : m_AllWoodPoints)
    {
        if (point && !point->IsActive())
        {
            point->ResetWoodScale();
            chopped.push_back(point);
        }
    }
    if (chopped.empty())
    {
        // With nothing to regrow, the growth and chop times are still brought up to date.
        ActivateMountainBase();
        return;
    }
    if (!IsActiveAndEnabled())
    {
        // No sequence can run on a hidden mountain: it regrows at once.
        for (const tl::Ref<WoodPoint>& point : chopped)
            point->ReInitialiseWoodPoint();
        ActivateMountainBase();
        return;
    }
    // The list is moved into the routine, which takes it by value because it goes on using it
    // after this method has returned.
    StartRoutine(RegrowOneByOne(std::move(chopped)));
}

tl::Routine MountainBase::RegrowOneByOne(std::vector<tl::Ref<WoodPoint>> points)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        // With three chopped points the first returns at once and the others after one and two
        // intervals; the levels are applied after three.
        if (i > 0)
            co_await tl::Wait(kRegrowInterval);
        if (points[i])
            points[i]->ReInitialiseWoodPoint();
    }
    co_await tl::Wait(kRegrowInterval);
    ActivateMountainBase();
}

TL_REGISTER(MountainBase)
{
    type.Base<tl::Behaviour>()
        .Field("m_MountainNumber", &MountainBase::m_MountainNumber)
        .Field("m_Placeholders", &MountainBase::m_Placeholders)
        .Field("m_WoodPointTemplate", &MountainBase::m_WoodPointTemplate)
        .Field("m_Parent", &MountainBase::m_Parent)
        .Field("m_ScaleRandomiser", &MountainBase::m_ScaleRandomiser)
        .Field("m_RotationRandomiser", &MountainBase::m_RotationRandomiser)
        .Field("m_StartingResetTime", &MountainBase::m_StartingResetTime)
        .Field("m_ChopMachineController", &MountainBase::m_ChopMachineController)
        .Field("m_CanPlayHaptic", &MountainBase::m_CanPlayHaptic)
        .Field("m_MaxWoodChopTime", &MountainBase::m_MaxWoodChopTime)
        .Field("m_WoodChopTimeDelta", &MountainBase::m_WoodChopTimeDelta)
        .Field("m_ConnectedMountainBase", &MountainBase::m_ConnectedMountainBase)
        .Field("m_WoodPool", &MountainBase::m_WoodPool)
        .Field("m_AllWoodPoints", &MountainBase::m_AllWoodPoints)
        .Field("m_GetUpgrades", &MountainBase::m_GetUpgrades)
        .Field("m_Payload", &MountainBase::m_Payload)
        .Field("m_WoodChoppedCount", &MountainBase::m_WoodChoppedCount)
        .Field("m_DBManager", &MountainBase::m_DBManager)
        .Field("m_CurrentWoodChopTime", &MountainBase::m_CurrentWoodChopTime)
        .Field("IsBackLayer", &MountainBase::IsBackLayer)
        .Field("m_CineCamShaker", &MountainBase::m_CineCamShaker);
}

} // namespace tg
