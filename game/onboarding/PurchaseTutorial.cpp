/*
 * Watches the coin balance until the first purchase is affordable, then reveals its objects and
 * resumes the tutorial. The purchase event ends the watch and stores the result in the
 * preferences, which OnStart reads at the next start to show the objects and remove this object.
 */
#include "game/onboarding/PurchaseTutorial.h"

#include "game/core/CameraManager.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/onboarding/PurchaseWatch.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainUpgradeGroundButton.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"

namespace tg
{

using namespace tl;

void PurchaseTutorial::OnStart()
{
    if (GameSDK::Instance)
        m_CurrencyManager = GameSDK::Instance->CurrencyManager();
    Listen(MountainUpgradeGroundButton::PurchasedRowFromGroundEvent, &PurchaseTutorial::_PurchasedFirstLane);
    if (Prefs().GetInt(kPurchaseTutKey, 0) != 0)
    {
        ShowFirstPurchaseObjects();
        Destroy(GetGameObject());
        return;
    }
    // Reached only while the lesson is not yet learnt; OnUpdate does nothing before this is set.
    m_CheckForMoney = true;
}

void PurchaseTutorial::OnUpdate()
{
    // BalanceCheckDue stands last, so it is called only while the watch is on and there is a
    // balance to read.
    if (!m_CheckForMoney || m_HasMoney || !m_CurrencyManager || !BalanceCheckDue(m_Timer))
        return;
    // A balance of exactly 20 is not enough; 21 is.
    if (m_CurrencyManager->GetCurrencyCount(Currencies::COINS) <= kThreshold)
        return;
    ShowFirstPurchaseObjects();
    // If the resume reports false, m_HasMoney stays false and the next due check tries again;
    // showing the objects a second time changes nothing.
    m_HasMoney = ResumeOnboarding();
}

void PurchaseTutorial::ShowFirstPurchaseObjects()
{
    for (const Ref<GameObject>& object : m_FirstPurchaseObjects)
        if (object)
            object->SetActive(true);
}

void PurchaseTutorial::_PurchasedFirstLane()
{
    // This key makes later lane purchases return here, so the camera move happens for the first
    // one only.
    if (Prefs().GetInt(kPurchasedKey, 0) != 0)
        return;
    // Buying a lane ends the watch even if the balance was never seen above the threshold.
    m_CheckForMoney = false;
    Prefs().SetInt(kPurchaseTutKey, 1);
    Prefs().SetInt(kPurchasedKey, 1);
    // The method is named by a string, which has to match the operation registered below.
    Invoke("EnablePortalCameraNow", kPortalCameraDelay);
}

void PurchaseTutorial::EnablePortalCameraNow()
{
    if (CameraManager::Instance)
        CameraManager::Instance->SwitchCameraTemporary(Cameras::PortalCamera, kPortalCameraTime);
}

TL_REGISTER(PurchaseTutorial)
{
    type.Base<Behaviour>()
        .Field("m_ChopMachineController", &PurchaseTutorial::m_ChopMachineController)
        .Field("m_FocusPanel", &PurchaseTutorial::m_FocusPanel)
        .Field("m_FirstButtonTransform", &PurchaseTutorial::m_FirstButtonTransform)
        .Field("m_ArrowTransform", &PurchaseTutorial::m_ArrowTransform)
        .Field("m_FirstPurchaseObjects", &PurchaseTutorial::m_FirstPurchaseObjects)
        .Field("m_Timer", &PurchaseTutorial::m_Timer)
        .Field("m_CheckForMoney", &PurchaseTutorial::m_CheckForMoney)
        .Field("m_HasMoney", &PurchaseTutorial::m_HasMoney)
        .Field("m_CurrencyManager", &PurchaseTutorial::m_CurrencyManager)
        .Operation("_PurchasedFirstLane", &PurchaseTutorial::_PurchasedFirstLane)
        .Operation("EnablePortalCameraNow", &PurchaseTutorial::EnablePortalCameraNow);
}

} // namespace tg
