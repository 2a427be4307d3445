/*
 * Swaps a machine's normal parts for golden ones while a countdown runs, then swaps them back and
 * restarts the offer cycle. GiveRewards closes the panel, hides the offer and calls StartTimer,
 * which hands the countdown a callback to OnTimerComplete. That callback is what ends the golden
 * period, so the period does not start without a countdown object. A chainsaw is also rescaled at
 * both ends, from its current range level.
 */
#include "game/monetisation/GoldMachineRV.h"

#include "game/core/GameSDK.h"
#include "game/monetisation/TImer.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/wood/ChopMachineController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/media/ParticleSystem.h"

#include <algorithm>

namespace tg
{

using namespace tl;

namespace
{

// Empty slots are skipped, so one unassigned part does not keep the others from switching.
void ShowMachineParts(const std::vector<Ref<GameObject>>& objects, bool shown)
{
    for (const Ref<GameObject>& object : objects)
        if (object)
            object->SetActive(shown);
}

} // namespace

void GoldMachineRV::OnOfferStart()
{
    m_GetUpgrades = GetUpgrades::Instance;
}

Routine GoldMachineRV::GiveRewards()
{
    CloseChestPanel();
    // The two waits add up: the offer object goes 0.25 seconds after the panel starts closing, and
    // the golden period begins 0.5 seconds later, at 0.75.
    co_await Wait(kHideDelay);
    HideOfferObject();
    co_await Wait(kGoldenDelay);
    StartTimer();
}

void GoldMachineRV::StartTimer()
{
    if (!m_TimerObject)
    {
        // Without its countdown the golden period would never end.
        Log::Error("GoldMachineRV on ", GetGameObject().GetName(),
                   ": m_TimerObject is not set; no golden machine");
        // Restarting here lets the offer come round again instead of staying hidden after a reward
        // that could not start.
        RejectedRV();
        return;
    }
    // The countdown is a separate object and may finish after this one is destroyed, so the
    // callback holds a Ref and tests it before the call.
    Ref<GoldMachineRV> self(this);
    m_TimerObject->GetGameObject().SetActive(true);
    m_TimerObject->StartTimer(kGoldenSeconds,
                              [self]
                              {
                                  if (self)
                                      self->OnTimerComplete();
                              });
    if (m_GoldMachineVFX)
        m_GoldMachineVFX->Play();
    SwitchMachine_OPEN();
}

void GoldMachineRV::OnTimerComplete()
{
    SwitchMachine_CLOSE();
    RejectedRV();
}

void GoldMachineRV::RejectedRV()
{
    StartRestart();
}

Vector3 GoldMachineRV::ScaleAtLevel(int level) const
{
    // Growth is linear and equal on the three axes: with an initial scale of 1 and a delta of 0.1,
    // level 0 gives 1.0 and level 3 gives 1.3.
    return m_MachineInitialScale + Vector3::One() * (m_SizeIncrementDelta * static_cast<float>(level));
}

int GoldMachineRV::RangeLevel() const
{
    if (GameSDK::Instance && GameSDK::Instance->UpgradeManager())
        return GameSDK::Instance->UpgradeManager()->GetCurrentLevelForUpgradable(Upgradable::MACHINE_RANGE);
    Log::Error("GoldMachineRV on ", GetGameObject().GetName(), ": no upgrade catalogue; range level 0");
    // Level 0 leaves the normal chainsaw at its initial scale, while the golden one still grows by
    // its bonus levels.
    return 0;
}

void GoldMachineRV::SwitchMachine_OPEN()
{
    m_IsGolden = true;
    // The bonus is capped at m_MaxLevel. With the defaults, range level 1 gives step 4 and scale
    // 1.4; range level 3 would give 6, is held at 5 and gives 1.5.
    if (m_MachineType == MachineType::CHAINSAW && m_MachineTransform)
        m_MachineTransform->SetLocalScale(
            ScaleAtLevel(std::min(m_MaxLevel, RangeLevel() + kGoldenRangeLevels)));
    ShowMachineParts(m_GoldenMachine, true);
    ShowMachineParts(m_NormalMachine, false);
}

void GoldMachineRV::SwitchMachine_CLOSE()
{
    m_IsGolden = false;
    ShowMachineParts(m_GoldenMachine, false);
    ShowMachineParts(m_NormalMachine, true);
    // Back to the size of the range level the chainsaw has now, a level bought meanwhile included.
    if (m_MachineType == MachineType::CHAINSAW && m_MachineTransform)
        m_MachineTransform->SetLocalScale(ScaleAtLevel(RangeLevel()));
}

TL_REGISTER(GoldMachineRV)
{
    type.Base<IZone>().Field("m_MachineType", &GoldMachineRV::m_MachineType);
    RewardOffer::RegisterHead(type, true);
    type.Field("m_NormalMachine", &GoldMachineRV::m_NormalMachine)
        .Field("m_GoldenMachine", &GoldMachineRV::m_GoldenMachine)
        .Field("m_TimerObject", &GoldMachineRV::m_TimerObject)
        .Field("m_MachineTransform", &GoldMachineRV::m_MachineTransform)
        .Field("m_ChopMachineController", &GoldMachineRV::m_ChopMachineController)
        .Field("m_MaxLevel", &GoldMachineRV::m_MaxLevel)
        .Field("m_MachineInitialScale", &GoldMachineRV::m_MachineInitialScale)
        .Field("m_SizeIncrementDelta", &GoldMachineRV::m_SizeIncrementDelta)
        .Field("m_GoldMachineVFX", &GoldMachineRV::m_GoldMachineVFX);
    RewardOffer::RegisterTail(type);
    type.Field("m_GetUpgrades", &GoldMachineRV::m_GetUpgrades)
        .Field<float>("m_AutoCloseTimer", &GoldMachineRV::m_AutoCloseTimer)
        .Operation("StartTimer", &GoldMachineRV::StartTimer)
        .Operation("RejectedRV", &GoldMachineRV::RejectedRV)
        .Operation("OnTimerComplete", &GoldMachineRV::OnTimerComplete);
}

} // namespace tg
