/*
 * Watches the coin balance for one unlearnt purchase lesson at a time. CheckStatus picks the
 * lesson from the preferences store, OnUpdate polls the balance for it and resumes the waiting
 * tutorial, and a purchase ends it through Learn, after which CheckStatus picks again. The
 * m_CheckFor flags carry the choice from CheckStatus to OnUpdate, and m_HasMoney stops the polling
 * once the tutorial has resumed.
 */
#include "game/onboarding/PurchaseTutorialsNew.h"

#include "game/core/CameraManager.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/onboarding/PurchaseWatch.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"

namespace tg
{

using namespace tl;

void PurchaseTutorialsNew::OnStart()
{
    m_GetUpgrades = GetUpgrades::Instance;
    if (GameSDK::Instance)
        m_CurrencyManager = GameSDK::Instance->CurrencyManager();
    CheckStatus();
    if (m_GetUpgrades)
    {
        Listen(m_GetUpgrades->OnHelperUpgradeSpeedEvent, &PurchaseTutorialsNew::OnHelperUpgraded);
        Listen(m_GetUpgrades->OnHelperUpgradeCapacityEvent, &PurchaseTutorialsNew::OnHelperUpgraded);
        Listen(m_GetUpgrades->OnMachineRangeUpgradeEvent, &PurchaseTutorialsNew::OnMachineUpgraded);
    }
    Listen(UpgradePanelManager::OnUIPanelClosedEvent, &PurchaseTutorialsNew::OnUIPanelClosed);
}

// Tests the keys in lesson order, so an earlier unlearnt lesson wins over a later one. It raises
// flags but lowers none: Learn must clear the learnt lesson's flag first, or OnUpdate would stay
// on that lesson.
void PurchaseTutorialsNew::CheckStatus()
{
    if (Prefs().GetInt(kMachineKey, 0) == 0)
        m_CheckForMachine = true;
    else if (Prefs().GetInt(kHelperKey, 0) == 0)
        m_CheckForHelpers = true;
    else if (Prefs().GetInt(kPlankMachineKey, 0) == 0)
        m_CheckForPlankMachine = true;
    else
        Destroy(GetGameObject());
}

void PurchaseTutorialsNew::OnUpdate()
{
    int threshold = 0;
    // Stays null for the plank machine lesson, which has no pointer to show.
    const Ref<GameObject>* pointer = nullptr;
    if (m_CheckForMachine)
    {
        threshold = kMachineThreshold;
        pointer = &m_ArrowMachine;
    }
    else if (m_CheckForHelpers)
    {
        threshold = kHelperThreshold;
        pointer = &m_ArrowHelper;
    }
    else if (m_CheckForPlankMachine)
        threshold = kPlankMachineThreshold;
    else
        return;
    if (m_HasMoney || !m_CurrencyManager || !BalanceCheckDue(m_Timer))
        return;
    // A balance equal to the threshold is not enough: the machine lesson still waits at 30 coins
    // and goes on at 31.
    if (m_CurrencyManager->GetCurrencyCount(Currencies::COINS) <= threshold)
        return;
    if (pointer != nullptr)
        Show(*pointer, true);
    // Stays false while the tutorial cannot be resumed yet, so the next due check, 0.2 s of game
    // time later, tries again.
    m_HasMoney = ResumeOnboarding();
}

bool PurchaseTutorialsNew::Learn(const char* key, bool& watching)
{
    if (Prefs().GetInt(key, 0) == 1)
        return false;
    Prefs().SetInt(key, 1);
    watching = false;
    // Lets OnUpdate poll again for whichever lesson CheckStatus picks next.
    m_HasMoney = false;
    return true;
}

void PurchaseTutorialsNew::OnMachineUpgraded(MachineType)
{
    if (!Learn(kMachineKey, m_CheckForMachine))
        return;
    Show(m_ArrowMachine, false);
    // The camera switch waits for the panel to close. OnUIPanelClosed lowers the flag again, so
    // later closings leave the camera alone.
    m_HasClosedUIPanel = true;
    CheckStatus();
}

void PurchaseTutorialsNew::OnUIPanelClosed()
{
    if (!m_HasClosedUIPanel)
        return;
    m_HasClosedUIPanel = false;
    if (CameraManager::Instance)
        CameraManager::Instance->SwitchCameraTemporary(Cameras::HelperUpgradeCamera, kHelperCameraTime);
}

void PurchaseTutorialsNew::OnHelperUpgraded(HelperType)
{
    if (!Learn(kHelperKey, m_CheckForHelpers))
        return;
    Show(m_ArrowHelper, false);
    CheckStatus();
}

void PurchaseTutorialsNew::OnPlankMacineUnlocked()
{
    if (Learn(kPlankMachineKey, m_CheckForPlankMachine))
        CheckStatus();
}

void PurchaseTutorialsNew::Show(const Ref<GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

TL_REGISTER(PurchaseTutorialsNew)
{
    type.Base<Behaviour>()
        .Field("m_ArrowHelper", &PurchaseTutorialsNew::m_ArrowHelper)
        .Field("m_ArrowMachine", &PurchaseTutorialsNew::m_ArrowMachine)
        .Field("m_GetUpgrades", &PurchaseTutorialsNew::m_GetUpgrades)
        .Field("m_CurrencyManager", &PurchaseTutorialsNew::m_CurrencyManager)
        .Field("m_Timer", &PurchaseTutorialsNew::m_Timer)
        .Field("m_CheckForHelpers", &PurchaseTutorialsNew::m_CheckForHelpers)
        .Field("m_CheckForMachine", &PurchaseTutorialsNew::m_CheckForMachine)
        .Field("m_CheckForPlankMachine", &PurchaseTutorialsNew::m_CheckForPlankMachine)
        .Field("m_HasMoney", &PurchaseTutorialsNew::m_HasMoney)
        .Field("m_HasClosedUIPanel", &PurchaseTutorialsNew::m_HasClosedUIPanel)
        .Operation("OnPlankMacineUnlocked", &PurchaseTutorialsNew::OnPlankMacineUnlocked)
        .Operation("OnUIPanelClosed", &PurchaseTutorialsNew::OnUIPanelClosed);
}

} // namespace tg
