/*
 * Turns trigger contact between a machine's body and wood points into sawing, and shows upgrades
 * on the machine. Enter and stay contacts both go through Touch, which starts the point, the
 * controller and the chopping particles and remembers the point in m_Touched. An exit takes one
 * point back out, while ReleaseTouchedWood stops them all at once. Upgrade events carry a machine
 * type, which the handlers compare with the controller's before they react.
 */
#include "game/wood/Machine.h"

#include "game/upgrades/GetUpgrades.h"
#include "game/wood/WoodPoint.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace tg
{

using tl::Ease;
using tl::Vector3;

void Machine::OnStart()
{
    m_GetUpgrades = GetUpgrades::Instance;
    if (!m_GetUpgrades || !m_ChopMacineController)
        return;
    // The current range is set at once, without animation; only upgrades heard later are animated.
    ApplyRange(m_GetUpgrades->GetMachineRangeUpgradeLevel(m_ChopMacineController->GetMachineType()), false);
    Listen(m_GetUpgrades->OnMachineRangeUpgradeEvent, &Machine::OnMachineRangeUpgrade);
    Listen(m_GetUpgrades->OnMachinePowerUpgradeEvent, &Machine::OnMachinePowerUpgrade);
}

bool Machine::IsOwnType(MachineType type) const
{
    return m_ChopMacineController && m_ChopMacineController->GetMachineType() == type;
}

void Machine::OnMachineRangeUpgrade(MachineType type)
{
    if (!IsOwnType(type) || !m_GetUpgrades)
        return;
    if (m_UpgradeVFX)
        m_UpgradeVFX->Play();
    ApplyRange(m_GetUpgrades->GetMachineRangeUpgradeLevel(type), true);
}

void Machine::OnMachinePowerUpgrade(MachineType type)
{
    if (IsOwnType(type) && m_UpgradeVFX)
        m_UpgradeVFX->Play();
}

void Machine::ApplyRange(int level, bool animate)
{
    // The controller is not tested here: OnStart checks it before calling, and
    // OnMachineRangeUpgrade does so through IsOwnType.
    ChopMachineController& controller = *m_ChopMacineController;
    switch (controller.GetMachineType())
    {
    case MachineType::CHAINSAW:
        ScaleChainsaw(level, animate);
        break;
    case MachineType::BUCKET_SAW:
        controller._UpgradeIKSaw(level);
        break;
    case MachineType::SCRAPER:
        controller._UpgradeScraper(level);
        break;
    case MachineType::AXE:
        controller._UpgradeAxe(level);
        break;
    // KATANA lands here, so its range level changes nothing in this method.
    default:
        break;
    }
}

void Machine::ScaleChainsaw(int level, bool animate)
{
    if (!m_ChainsawUpgradableModel)
        return;
    tl::Transform& model = *m_ChainsawUpgradableModel;
    // Computed from the initial scale and not the current one, so repeated upgrades do not pile
    // up: an initial 1, a delta of 0.1 and level 3 give 1.3 on each axis.
    const Vector3 target =
        m_MachineInitialScale + Vector3::One() * (m_SizeIncrementDelta * static_cast<float>(level));
    if (!animate)
    {
        model.SetLocalScale(target);
        return;
    }
    // An upgrade during the previous animation would leave two sequences scaling the same model,
    // so the earlier one is ended first. For a target of 1.3 the new one goes to 1.625, then 1.04,
    // then 1.3, in 0.4 seconds altogether.
    tl::Tweens::Kill(ChopMachineController::kMachineUpgradeId);
    tl::Tweens::NewSequence()
        .Append(tl::Tweens::Scale(model, target * 1.25f, 0.2f).SetEase(Ease::InOutSine))
        .Append(tl::Tweens::Scale(model, target * 0.8f, 0.1f).SetEase(Ease::InOutSine))
        .Append(tl::Tweens::Scale(model, target, 0.1f).SetEase(Ease::InOutSine))
        .SetId(ChopMachineController::kMachineUpgradeId);
}

void Machine::StopMachineVFX()
{
    if (m_ChoppingVFX)
        m_ChoppingVFX->Stop();
}

WoodPoint* Machine::CuttablePoint(tl::Collider& other)
{
    if (!other.GetGameObject().CompareTag(kWoodPointTag))
        return nullptr;
    auto* point = other.GetGameObject().GetComponent<WoodPoint>();
    // A tagged object still gives null when it lacks the component, has no wood available or is
    // inactive.
    return point != nullptr && point->IsWoodAvailable && point->IsActive() ? point : nullptr;
}

void Machine::Touch(tl::Collider& other)
{
    if (!IsMachineActive)
        return;
    WoodPoint* point = CuttablePoint(other);
    if (point == nullptr)
        return;
    point->StartChopping();
    // Stay contacts repeat this for the same point, so it is added only when not yet listed.
    if (std::find(m_Touched.begin(), m_Touched.end(), point) == m_Touched.end())
        m_Touched.emplace_back(point);
    if (m_ChopMacineController)
        m_ChopMacineController->StartChoppingWood();
    if (m_ChoppingVFX && !m_ChoppingVFX->IsPlaying())
        m_ChoppingVFX->Play();
}

void Machine::OnTriggerEnter(tl::Collider& other)
{
    Touch(other);
}

void Machine::OnTriggerStay(tl::Collider& other)
{
    Touch(other);
}

void Machine::OnTriggerExit(tl::Collider& other)
{
    // Dropped before the CuttablePoint test, since a point that stopped being cuttable while
    // touched would otherwise stay in the list.
    if (auto* left = other.GetGameObject().GetComponent<WoodPoint>())
        std::erase(m_Touched, tl::Ref<WoodPoint>(left));
    WoodPoint* point = CuttablePoint(other);
    if (point == nullptr)
        return;
    point->StopChopping();
    // The controller is stopped even if other points are still touched; while the machine is
    // active, their next stay contact starts it again through Touch.
    if (m_ChopMacineController)
        m_ChopMacineController->StopChoppingWood();
    if (m_ChoppingVFX && m_ChoppingVFX->IsPlaying())
        m_ChoppingVFX->Stop();
}

void Machine::ReleaseTouchedWood()
{
    // Noted before the list is cleared, so that the controller is told to stop only if wood was
    // being touched, and once however many points there were.
    const bool touched = !m_Touched.empty();
    for (const tl::Ref<WoodPoint>& point : m_Touched)
        if (point)
            point->StopChopping();
    m_Touched.clear();
    if (touched && m_ChopMacineController)
        m_ChopMacineController->StopChoppingWood();
}

TL_REGISTER(Machine)
{
    type.Base<tl::Behaviour>()
        .Field("GetPlayrParent", &Machine::GetPlayrParent)
        .Field("GetPlayerPosition", &Machine::GetPlayerPosition)
        .Field("GetPlayerRestingPosition", &Machine::GetPlayerRestingPosition)
        .Field("IsMachineActive", &Machine::IsMachineActive)
        .Field("m_ChoppingVFX", &Machine::m_ChoppingVFX)
        .Field("m_ChainsawUpgradableModel", &Machine::m_ChainsawUpgradableModel)
        .Field("m_SizeIncrementDelta", &Machine::m_SizeIncrementDelta)
        .Field("m_UpgradeVFX", &Machine::m_UpgradeVFX)
        .Field("m_ChopMacineController", &Machine::m_ChopMacineController)
        .Field("m_MachineInitialScale", &Machine::m_MachineInitialScale)
        .Field("m_GetUpgrades", &Machine::m_GetUpgrades);
}

} // namespace tg
