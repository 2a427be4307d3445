#include "app/autopilot/BuyUpgradeGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/PurchaseSpots.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/TabSwitcher.h"
#include "game/upgrades/UpgradeItemUI.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "game/upgrades/UpgradeZone.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

std::optional<int> PriceOf(const tg::UpgradeItemUI& row)
{
    const tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    const tg::UpgradeManager* upgrades = sdk != nullptr ? sdk->UpgradeManager() : nullptr;
    if (upgrades == nullptr || row.PanelManager == nullptr || !row.PanelManager->IsForSale(row.Upgradable()))
        return std::nullopt;
    return upgrades->GetCoinCostOfUpgradeFor(row.Upgradable());
}

bool PanelOpen(const tg::UpgradePanelManager& panel)
{
    const GameObject* popup = panel.m_PopupParent.Get();
    // Open and done growing: a touch on a growing panel would miss what it aims at.
    return Shown(popup) && popup->GetTransform().GetLocalScale().x >= 0.999f;
}

/// Taps `button` if a touch at its middle reaches it; false when something else is on top.
bool TapButton(World& world, Hands& hands, const Button& button)
{
    const UiRect* rect = button.GetComponent<UiRect>();
    if (rect == nullptr || !button.IsInteractable())
        return false;
    const Vector2 point = rect->GetScreenRect().Center();
    if (UiSystem::Of(world).Raycast(point).selectable != &button)
        return false;
    hands.Tap(point);
    return true;
}

} // namespace

bool BuyUpgradeGoal::WorthBuying(const Sight& sight, int price)
{
    if (price > sight.coins)
        return false;
    const std::optional<int> land = CheapestSpotPrice(sight.world);
    return !land || sight.coins - price >= *land || price * 2 <= *land;
}

tg::UpgradePanelManager* BuyUpgradeGoal::PanelOf(const Sight& sight, const tg::UpgradeZone& zone)
{
    for (tg::UpgradePanelManager* panel : sight.world.FindObjectsOfType<tg::UpgradePanelManager>())
        if (panel->m_PanelType == zone.m_PanelType)
            return panel;
    return nullptr;
}

tg::UpgradeItemUI* BuyUpgradeGoal::Wanted(const Sight& sight, const tg::UpgradePanelManager& panel)
{
    tg::UpgradeItemUI* cheapest = nullptr;
    int best = 0;
    for (const Ref<tg::UpgradeItemUI>& row : panel.m_ItemsInPanel)
    {
        const std::optional<int> price = row ? PriceOf(*row) : std::nullopt;
        if (!price || !WorthBuying(sight, *price))
            continue;
        if (cheapest == nullptr || *price < best)
        {
            cheapest = row.Get();
            best = *price;
        }
    }
    return cheapest;
}

float BuyUpgradeGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding)
        return 0.0f;
    for (const tg::UpgradeZone* zone : sight.world.FindObjectsOfType<tg::UpgradeZone>())
        if (const tg::UpgradePanelManager* panel = PanelOf(sight, *zone); panel && Wanted(sight, *panel))
            return kWorth;
    return 0.0f;
}

void BuyUpgradeGoal::Begin(const Sight& sight)
{
    m_Zone = nullptr;
    m_Panel = nullptr;
    float nearest = 0.0f;
    for (tg::UpgradeZone* zone : sight.world.FindObjectsOfType<tg::UpgradeZone>())
    {
        tg::UpgradePanelManager* panel = PanelOf(sight, *zone);
        if (panel == nullptr || Wanted(sight, *panel) == nullptr)
            continue;
        const float distance = sight.DistanceTo(ZoneSpot(*zone));
        if (!m_Zone || distance < nearest)
        {
            m_Zone = zone;
            m_Panel = panel;
            nearest = distance;
        }
    }
    m_Row.clear();
    if (m_Zone)
        Visit(ZoneSpot(*m_Zone), 0.4f);
}

bool BuyUpgradeGoal::StillThere(const Sight&)
{
    return m_Zone && m_Panel && Shown(&m_Zone->GetGameObject());
}

bool BuyUpgradeGoal::TapRow(const Sight& sight, Hands& hands, const tg::UpgradeItemUI& row)
{
    if (row.CoinButton && TapButton(sight.world, hands, *row.CoinButton))
        return true;
    // On a tab not shown: touch the tab whose page holds the row.
    const tg::TabSwitcher* tabs = m_Panel->GetComponent<tg::TabSwitcher>();
    if (tabs == nullptr)
        return false;
    for (size_t i = 0; i < tabs->m_Tabs.size() && i < tabs->m_TabLayovers.size(); ++i)
    {
        const GameObject* page = tabs->m_Tabs[i].Get();
        const GameObject* cover = tabs->m_TabLayovers[i].Get();
        if (page == nullptr || cover == nullptr || !row.GetTransform().IsChildOf(page->GetTransform()))
            continue;
        const Transform* tab = cover->GetTransform().GetParent();
        const Button* button = tab != nullptr ? tab->GetComponent<Button>() : nullptr;
        return button != nullptr && TapButton(sight.world, hands, *button);
    }
    return false;
}

Progress BuyUpgradeGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    hands.Release();
    if (!PanelOpen(*m_Panel))
        return sight.time - since > kOpenSeconds ? Progress::Failed : Progress::Running;
    if (sight.time - m_LastTap < kTapSeconds)
        return Progress::Running;
    const tg::UpgradeItemUI* row = Wanted(sight, *m_Panel);
    if (row == nullptr)
        return Progress::Done;
    m_Row = row->ItemTitle ? row->ItemTitle->GetText() : row->GetGameObject().GetName();
    if (!TapRow(sight, hands, *row))
        return Progress::Failed;
    m_LastTap = sight.time;
    return Progress::Running;
}

std::string BuyUpgradeGoal::Doing() const
{
    if (!m_Zone)
        return "upgrade";
    return m_Row.empty() ? fmt::format("open the upgrades at {}", Where(Spot()))
                         : fmt::format("buy the upgrade {} at {}", m_Row, Where(Spot()));
}

} // namespace tl::autopilot
