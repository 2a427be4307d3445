/*
 * Builds one row per entry of m_UpgradablesToDisplay, opens and closes the popup that holds them,
 * and carries out upgrades for the rows. OnCreate fetches the services and OnStart builds the
 * rows, so UpgradeManager::Init must have run by then or no configuration is found. A row's click
 * or reward comes in through HandleUpgrade, which raises the level, announces it to the
 * GetUpgrades hub and schedules a refresh of all rows. The row list and the display list share
 * their indices, which the refresh depends on.
 */
#include "game/upgrades/UpgradePanelManager.h"

#include "game/core/CurrencyManager.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/UpgradeItemUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg
{

using namespace tl;

namespace
{

void SetActive(const Ref<GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

void SetInteractable(const Ref<Button>& button, bool interactable)
{
    if (button)
        button->SetInteractable(interactable);
}

} // namespace

void UpgradePanelManager::OnCreate()
{
    if (GameSDK* sdk = GameSDK::Instance.Get())
    {
        // Any of these may still be empty even when the SDK exists, so later methods test them
        // before use.
        m_UpgradeManager = sdk->UpgradeManager();
        m_CurrencyManager = sdk->CurrencyManager();
        m_DBManager = sdk->DBManager();
    }
    else
    {
        Log::Error("UpgradePanelManager on ", GetGameObject().GetName(), ": no GameSDK::Instance");
    }
}

void UpgradePanelManager::OnStart()
{
    BuildRows();
}

void UpgradePanelManager::BuildRows()
{
    // Only the list is emptied; row objects from an earlier call are not destroyed here.
    m_ItemsInPanel.clear();
    if (m_UpgradablesToDisplay.empty())
        return;
    if (!m_UpgradeManager || !m_CurrencyManager || !m_UpgradeItemTemplate || !m_ItemContentParent)
    {
        Log::Error("UpgradePanelManager on ", GetGameObject().GetName(),
                   ": no rows are made without the upgrade manager, the wallet, m_UpgradeItemTemplate and "
                   "m_ItemContentParent");
        return;
    }
    const int coins = m_CurrencyManager->GetCurrencyCount(Currencies::COINS);
    // A row that cannot be built is stored as an empty reference and not skipped. Otherwise, if
    // entry 1 of 3 failed, entry 2's row would sit at index 1 and be refreshed with entry 1's
    // price.
    for (const Config& config : m_UpgradablesToDisplay)
        m_ItemsInPanel.emplace_back(BuildRow(config, coins));
}

UpgradeItemUI* UpgradePanelManager::BuildRow(const Config& config, int coins)
{
    const UpgradeData::Config* catalogue = m_UpgradeManager->ConfigForUpgradable(config.Upgradable);
    if (catalogue == nullptr)
        return nullptr;
    // Dereferenced without a test because the configuration was just found and BuildRows has
    // checked the manager, the only two things that could leave the price empty.
    const int32_t price = *GetCoinsForUpgrade(config.Upgradable);
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    // With 3 tabs, 0 to 2 are accepted and 3 is refused, as is a tab left unset. All checks stand
    // before Instantiate, so a refused row leaves no clone behind.
    if (config.TabNumber < 0 || config.TabNumber >= static_cast<int32_t>(m_TabsParent.size()) ||
        !m_TabsParent[static_cast<size_t>(config.TabNumber)])
    {
        Log::Error("UpgradePanelManager on ", GetGameObject().GetName(), ": the row of ",
                   UpgradableName(config.Upgradable), " names tab ", config.TabNumber, " of ",
                   m_TabsParent.size(), " in m_TabsParent");
        return nullptr;
    }
    const int level = GetLevelOfUpgrade(config.Upgradable);

    GameObject& clone = Instantiate(m_UpgradeItemTemplate->GetGameObject(), m_ItemContentParent.Get());
    // The clone is made under the content parent and then moved to the tab its entry names.
    clone.GetTransform().SetParent(m_TabsParent[static_cast<size_t>(config.TabNumber)].Get(), false);
    UpgradeItemUI& row = *clone.GetComponent<UpgradeItemUI>();
    // The row's IsWired test fails without this, and its clicks would be refused.
    row.PanelManager = this;
    row.ShowPrice(price);
    if (row.ItemTitle)
        row.ItemTitle->SetText(config.Title);
    if (!config.CanShowLevelText && row.ItemLevelPlaceholder)
        row.ItemLevelPlaceholder->GetGameObject().SetActive(false);
    // Comes after ShowPrice, so that MAX replaces the price. With a maximum of 10, level 9 still
    // shows a price and level 10 shows MAX.
    if (level >= catalogue->MaxUpgradeLevel)
    {
        if (row.CoinTextPlaceholder)
            row.CoinTextPlaceholder->SetText("MAX");
        SetInteractable(row.CoinButton, false);
    }
    if (row.IconPlaceholder)
        row.IconPlaceholder->SetSprite(config.Icon);
    row.SetUpgradable(config.Upgradable);
    row.ShowLevel(level);
    // Only ever switches the button off, so a row at its maximum is not made pressable again by a
    // full wallet. The cover is left to the refresh on opening.
    if (coins < price)
        SetInteractable(row.CoinButton, false);
    row.RVAdId = config.RVAdID;
    return &row;
}

void UpgradePanelManager::CheckInteractableStatusOnOpen()
{
    if (!m_CurrencyManager)
        return;
    // Bounded by both lists, since the row list is empty when BuildRows gave up or has not run
    // yet.
    for (size_t i = 0; i < m_UpgradablesToDisplay.size() && i < m_ItemsInPanel.size(); ++i)
    {
        UpgradeItemUI* row = m_ItemsInPanel[i].Get();
        if (row == nullptr)
            continue;
        const std::optional<int32_t> price = GetCoinsForUpgrade(m_UpgradablesToDisplay[i].Upgradable);
        if (!price)
            continue;
        // Affordability goes first and the maximum second: a rich player's finished row is
        // switched on here and must be switched off again by CheckForMaxUpgrade.
        row->ShowAffordable(m_CurrencyManager->GetCurrencyCount(Currencies::COINS) >= *price);
        CheckForMaxUpgrade(static_cast<int>(i));
    }
}

void UpgradePanelManager::CheckForMaxUpgrade(int index)
{
    // The index must be valid in both lists and the row must exist; the calling loop has tested
    // this.
    UpgradeItemUI& row = *m_ItemsInPanel[static_cast<size_t>(index)];
    // Nothing is undone for a row that is for sale, so MAX and the ad button's cover, once set,
    // are not taken back here even if the level is reset.
    if (IsForSale(m_UpgradablesToDisplay[static_cast<size_t>(index)].Upgradable))
        return;
    SetInteractable(row.CoinButton, false);
    SetActive(row.Layover, true);
    if (row.CoinTextPlaceholder)
        row.CoinTextPlaceholder->SetText("MAX");
    SetInteractable(row.RVButton, false);
    SetActive(row.RVLayover, true);
}

void UpgradePanelManager::ShowPopup()
{
    if (!HasPopupParent("ShowPopup"))
        return;
    // Rows are refreshed while the panel is still hidden, so it appears with current buttons;
    // coins may have changed since it was last open.
    CheckInteractableStatusOnOpen();
    // A hide still shrinking would hide the panel after this open.
    m_PopupTween.Kill();
    Transform& root = m_PopupParent->GetTransform();
    // Scaled to zero before activation, so the panel is not seen at its old size before the tween
    // starts.
    root.SetLocalScale(Vector3::Zero());
    m_PopupParent->SetActive(true);
    m_PopupTween = Tweens::Scale(root, 1.0f, kPopupSeconds).SetEase(Ease::OutBack);
}

void UpgradePanelManager::HidePopup()
{
    if (!HasPopupParent("HidePopup"))
        return;
    // Stops an opening that is still growing, so that two tweens do not drive the same scale.
    m_PopupTween.Kill();
    // The callback holds its own copy of the reference and not `this`, so it does not need this
    // component when the tween ends. The object is tested again there, as it may be gone by then.
    Ref<GameObject> root = m_PopupParent;
    m_PopupTween = Tweens::Scale(root->GetTransform(), 0.0f, kPopupSeconds)
                       .SetEase(Ease::InBack)
                       .OnComplete(
                           [root]
                           {
                               if (root)
                                   root->SetActive(false);
                           });
    // Raised when the closing starts, not when it ends: listeners run while the panel is still
    // active and shrinking.
    OnUIPanelClosedEvent.Raise();
}

void UpgradePanelManager::HandleCloseBtnClick()
{
    HidePopup();
}

bool UpgradePanelManager::HandleUpgrade(tg::Upgradable upgradable)
{
    // Takes no coins: the coin row has already paid and the ad row owes nothing. False tells the
    // caller that no level was given.
    if (!m_UpgradeManager || !IsForSale(upgradable))
        return false;
    // The level must be raised before the announcement, because the hub calls carry no level and a
    // listener that looks it up has to find the new one.
    m_UpgradeManager->IncrementUpgradableLevel(upgradable);
    InternalUpgradeHandle(upgradable);
    // Refreshes every row and not just the bought one, since spending coins can make the others
    // too expensive. The string repeats the operation name registered below, so a rename must
    // change both.
    Invoke("CheckInteractableStatusOnOpen", kRefreshDelay);
    return true;
}

bool UpgradePanelManager::IsForSale(tg::Upgradable upgradable) const
{
    if (!m_UpgradeManager)
        return false;
    const UpgradeData::Config* config = m_UpgradeManager->ConfigForUpgradable(upgradable);
    // The configuration is tested first, as it supplies the limit. The comparison is strict: with
    // a maximum of 10, level 9 can be raised to 10 and level 10 cannot.
    return config != nullptr && GetLevelOfUpgrade(upgradable) < config->MaxUpgradeLevel;
}

void UpgradePanelManager::InternalUpgradeHandle(tg::Upgradable upgradable)
{
    GetUpgrades* hub = GetUpgrades::Instance.Get();
    if (hub == nullptr)
    {
        // The level is already raised and saved at this point; only the announcement is lost.
        Log::Error("UpgradePanelManager on ", GetGameObject().GetName(), ": no GetUpgrades hub to announce ",
                   UpgradableName(upgradable));
        return;
    }
    // The machine constants do not share names with the machine types: MACHINE_ goes to CHAINSAW
    // and SAW_ to BUCKET_SAW, while the unnumbered HELPER_ pair means Helper_1. There is no
    // default case, so a new constant is announced to nobody until it gets a case here.
    switch (upgradable)
    {
    case Upgradable::PLAYER_SPEED:
        return hub->UpdatePlayerSpeedLevel();
    case Upgradable::STACK_CAPACITY:
        return hub->UpdateStackCapacityLevel();
    case Upgradable::MACHINE_POWER:
        return hub->UpdateMachinePower(MachineType::CHAINSAW);
    case Upgradable::MACHINE_RANGE:
        return hub->UpdateMachineRange(MachineType::CHAINSAW);
    case Upgradable::HELPER_1:
    case Upgradable::HELPER_2:
        // These two are bought without any announcement.
        return;
    // Their readers learn the new level only from these events; without them it waits for the
    // next scene.
    case Upgradable::WOOD_GROWTH:
        return hub->UpdateWoodGrowth();
    case Upgradable::HELPER_UNLOCK:
        return hub->UpdateHelperUnlock();
    case Upgradable::HELPER_SPEED:
        return hub->UpdateHelperSpeed(HelperType::Helper_1);
    case Upgradable::HELPER_CAPACITY:
        return hub->UpdateHelperCapacity(HelperType::Helper_1);
    case Upgradable::HELPER_2_SPEED:
        return hub->UpdateHelperSpeed(HelperType::Helper_2);
    case Upgradable::HELPER_2_CAPACITY:
        return hub->UpdateHelperCapacity(HelperType::Helper_2);
    case Upgradable::HELPER_3_SPEED:
        return hub->UpdateHelperSpeed(HelperType::Helper_3);
    case Upgradable::HELPER_3_CAPACITY:
        return hub->UpdateHelperCapacity(HelperType::Helper_3);
    case Upgradable::HELPER_4_SPEED:
        return hub->UpdateHelperSpeed(HelperType::Helper_4);
    case Upgradable::HELPER_4_CAPACITY:
        return hub->UpdateHelperCapacity(HelperType::Helper_4);
    case Upgradable::SAW_POWER:
        return hub->UpdateMachinePower(MachineType::BUCKET_SAW);
    case Upgradable::SAW_RANGE:
        return hub->UpdateMachineRange(MachineType::BUCKET_SAW);
    case Upgradable::SCRAPER_POWER:
        return hub->UpdateMachinePower(MachineType::SCRAPER);
    case Upgradable::sCRAPER_RANGE:
        return hub->UpdateMachineRange(MachineType::SCRAPER);
    case Upgradable::AXE_POWER:
        return hub->UpdateMachinePower(MachineType::AXE);
    case Upgradable::AXE_RANGE:
        return hub->UpdateMachineRange(MachineType::AXE);
    }
}

std::optional<int32_t> UpgradePanelManager::GetCoinsForUpgrade(tg::Upgradable upgradable) const
{
    return m_UpgradeManager ? m_UpgradeManager->GetCoinCostOfUpgradeFor(upgradable) : std::nullopt;
}

int UpgradePanelManager::GetLevelOfUpgrade(tg::Upgradable upgradable) const
{
    // Uses the manager unchecked; IsForSale and BuildRows test it before control gets here.
    return m_UpgradeManager->GetCurrentLevelForUpgradable(upgradable);
}

bool UpgradePanelManager::HasPopupParent(const char* operation) const
{
    if (m_PopupParent)
        return true;
    Log::Error("UpgradePanelManager on ", GetGameObject().GetName(), ": ", operation,
               " without m_PopupParent");
    return false;
}

TL_REGISTER(UpgradePanelManager)
{
    type.Record<UpgradePanelManager::IconConfig>().Field("IconList",
                                                         &UpgradePanelManager::IconConfig::IconList);
    // Config is the element type of m_UpgradablesToDisplay and is described before the field that
    // holds it.
    type.Record<UpgradePanelManager::Config>()
        .Field("HasMultipleIcons", &UpgradePanelManager::Config::HasMultipleIcons)
        .Field("Icons", &UpgradePanelManager::Config::Icons)
        .Field("Icon", &UpgradePanelManager::Config::Icon)
        .Field("Title", &UpgradePanelManager::Config::Title)
        .Field("CanShowLevelText", &UpgradePanelManager::Config::CanShowLevelText)
        .Field("Upgradable", &UpgradePanelManager::Config::Upgradable)
        .Field("RVAdID", &UpgradePanelManager::Config::RVAdID)
        .Field("TabNumber", &UpgradePanelManager::Config::TabNumber);
    // CheckInteractableStatusOnOpen is registered as an operation alongside the button handlers
    // because HandleUpgrade names it in its delayed Invoke.
    type.Base<Behaviour>()
        .Field("m_PopupParent", &UpgradePanelManager::m_PopupParent)
        .Field("m_PanelType", &UpgradePanelManager::m_PanelType)
        .Field("m_ItemContentParent", &UpgradePanelManager::m_ItemContentParent)
        .Field("m_TabsParent", &UpgradePanelManager::m_TabsParent)
        .Field("m_UpgradeItemTemplate", &UpgradePanelManager::m_UpgradeItemTemplate)
        .Field("m_UpgradablesToDisplay", &UpgradePanelManager::m_UpgradablesToDisplay)
        .Operation("ShowPopup", &UpgradePanelManager::ShowPopup)
        .Operation("HidePopup", &UpgradePanelManager::HidePopup)
        .Operation("HandleCloseBtnClick", &UpgradePanelManager::HandleCloseBtnClick)
        .Operation("CheckInteractableStatusOnOpen", &UpgradePanelManager::CheckInteractableStatusOnOpen);
}

} // namespace tg
