/*
 * Sends the player to the nearest upgrade zone that has something worth buying and taps rows on
 * its panel until nothing suitable is left. Worth and Begin both choose through Nearest, which
 * asks Wanted for a row, which in turn relies on PriceOf and WorthBuying. In the zone, Stay
 * spreads a purchase over several frames: tap, pause, compare the row's level with the one noted
 * at the tap, choose again. Rows that fail are skipped for the visit, while zones that sold
 * nothing rest beyond it.
 */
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

#include <algorithm>
#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

// Null while there is no GameSDK; LevelOf then answers 0 and PriceOf gives no price, so nothing is
// bought.
const tg::UpgradeManager* Catalogue()
{
    const tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    return sdk != nullptr ? sdk->UpgradeManager() : nullptr;
}

int LevelOf(const tg::UpgradeItemUI& row)
{
    const tg::UpgradeManager* upgrades = Catalogue();
    return upgrades != nullptr ? upgrades->GetCurrentLevelForUpgradable(row.Upgradable()) : 0;
}

std::optional<int> PriceOf(const tg::UpgradeItemUI& row)
{
    const tg::UpgradeManager* upgrades = Catalogue();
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

} // namespace

bool BuyUpgradeGoal::WorthBuying(const Sight& sight, int price)
{
    if (price > sight.coins)
        return false;
    const std::optional<SavingTarget> target = SavingFor(sight.world);
    // With 100 coins and a target of 80, a price of 20 leaves enough and 21 does not. Having no
    // target counts as enough, so the last line of this method reads `target` only when there is
    // one. There the good player also accepts up to 40 for land, as 40 * 2 <= 80, but stays at 20
    // for the way out.
    const bool leavesEnough = !target || sight.coins - price >= target->price;
    switch (sight.strategy)
    {
    case Strategy::Greedy:
        return true;
    case Strategy::Saver:
        return leavesEnough;
    case Strategy::Good:
    case Strategy::NoAds:
        break;
    }
    // Income first: an upgrade at most half the price of the land in view comes before it, and
    // pays back while the land is saved for. Once only the way out is left, the level-bound
    // upgrades would be lost at the portal: they take only the change.
    return leavesEnough || (!target->exit && price * 2 <= target->price);
}

tg::UpgradePanelManager* BuyUpgradeGoal::PanelOf(const Sight& sight, const tg::UpgradeZone& zone)
{
    // Zone and panel are paired by type alone; the first panel that matches is taken.
    for (tg::UpgradePanelManager* panel : sight.world.FindObjectsOfType<tg::UpgradePanelManager>())
        if (panel->m_PanelType == zone.m_PanelType)
            return panel;
    return nullptr;
}

tg::UpgradeItemUI* BuyUpgradeGoal::Wanted(const Sight& sight, const tg::UpgradePanelManager& panel,
                                          const std::vector<Ref<tg::UpgradeItemUI>>& skipped)
{
    tg::UpgradeItemUI* cheapest = nullptr;
    int best = 0;
    for (const Ref<tg::UpgradeItemUI>& row : panel.m_ItemsInPanel)
    {
        if (std::find(skipped.begin(), skipped.end(), row) != skipped.end())
            continue;
        const std::optional<int> price = row ? PriceOf(*row) : std::nullopt;
        if (!price || !WorthBuying(sight, *price))
            continue;
        // Strictly less, so of two rows at one price the earlier in the panel wins.
        if (cheapest == nullptr || *price < best)
        {
            cheapest = row.Get();
            best = *price;
        }
    }
    return cheapest;
}

bool BuyUpgradeGoal::Resting(const Sight& sight, const tg::UpgradeZone& zone)
{
    // Drops ended rests and vanished zones before the search: a visit noted at 100 s no longer
    // counts once the time is past 130 s.
    std::erase_if(m_Fruitless, [&sight](const Fruitless& visit)
                  { return !visit.zone || sight.time - visit.at > kFruitlessRestSeconds; });
    return std::any_of(m_Fruitless.begin(), m_Fruitless.end(),
                       [&zone](const Fruitless& visit) { return visit.zone.Get() == &zone; });
}

tg::UpgradeZone* BuyUpgradeGoal::Nearest(const Sight& sight, tg::UpgradePanelManager*& panelOut)
{
    tg::UpgradeZone* nearest = nullptr;
    float best = 0.0f;
    for (tg::UpgradeZone* zone : sight.world.FindObjectsOfType<tg::UpgradeZone>())
    {
        tg::UpgradePanelManager* panel = PanelOf(sight, *zone);
        // Wanted gets no skipped rows here, because skips last for one visit only. The rest is
        // what keeps a zone whose rows all failed from being chosen again at once.
        if (panel == nullptr || Resting(sight, *zone) || Wanted(sight, *panel, {}) == nullptr)
            continue;
        const float distance = sight.DistanceTo(ZoneSpot(*zone));
        if (nearest == nullptr || distance < best)
        {
            nearest = zone;
            panelOut = panel;
            best = distance;
        }
    }
    return nearest;
}

float BuyUpgradeGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding)
        return 0.0f;
    // Nearest sets the panel only along with a zone, so it has to start as null.
    tg::UpgradePanelManager* panel = nullptr;
    return Nearest(sight, panel) != nullptr ? kWorth : 0.0f;
}

void BuyUpgradeGoal::Begin(const Sight& sight)
{
    tg::UpgradePanelManager* panel = nullptr;
    m_Zone = Nearest(sight, panel);
    m_Panel = panel;
    m_Row.clear();
    m_Skipped.clear();
    // m_LastTap and m_Fruitless are left as they are: the pause between taps and the rest of a
    // zone both reach across visits.
    m_Tapped = nullptr;
    m_TapsWithoutSale = 0;
    m_Bought = 0;
    if (m_Zone)
        Visit(ZoneSpot(*m_Zone), 0.4f);
}

bool BuyUpgradeGoal::StillThere(const Sight&)
{
    // Includes the panel because Stay and TapRow dereference it without a test of their own.
    return m_Zone && m_Panel && Shown(&m_Zone->GetGameObject());
}

bool BuyUpgradeGoal::TapRow(const Sight& sight, Hands& hands, const tg::UpgradeItemUI& row)
{
    if (row.CoinButton && hands.TapButton(sight.world, *row.CoinButton))
        return true;
    // On a tab not shown: touch the tab whose page holds the row.
    const tg::TabSwitcher* tabs = m_Panel->GetComponent<tg::TabSwitcher>();
    if (tabs == nullptr)
        return false;
    // Pages and covers belong together by index, so the loop stops at the end of the shorter list.
    for (size_t i = 0; i < tabs->m_Tabs.size() && i < tabs->m_TabLayovers.size(); ++i)
    {
        const GameObject* page = tabs->m_Tabs[i].Get();
        const GameObject* cover = tabs->m_TabLayovers[i].Get();
        if (page == nullptr || cover == nullptr || !row.GetTransform().IsChildOf(page->GetTransform()))
            continue;
        const Transform* tab = cover->GetTransform().GetParent();
        const Button* button = tab != nullptr ? tab->GetComponent<Button>() : nullptr;
        // True here means that the tab was touched, not the coin button. Stay counts it as a tap
        // on the row all the same, so changing tabs uses up one of the row's three.
        return button != nullptr && hands.TapButton(sight.world, *button);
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
    if (m_Tapped && LevelOf(*m_Tapped) != m_TappedLevel)
    {
        ++m_Bought;
        m_TapsWithoutSale = 0;
        // Noting the new level keeps one sale from counting twice: a turn that skips a row returns
        // without recording another tap, and the next would find the same difference again.
        m_TappedLevel = LevelOf(*m_Tapped);
    }
    tg::UpgradeItemUI* row = Wanted(sight, *m_Panel, m_Skipped);
    if (row == nullptr)
    {
        // A visit that sold nothing: the other zones get their turn before this one again.
        if (m_Bought > 0)
            return Progress::Done;
        m_Fruitless.push_back({m_Zone, sight.time});
        // Done when nothing was worth buying in the first place, Failed when rows were wanted but
        // had to be skipped.
        return m_Skipped.empty() ? Progress::Done : Progress::Failed;
    }
    // A row that a touch cannot reach, or that taps do not sell, is left for this visit.
    if (row != m_Tapped.Get())
        m_TapsWithoutSale = 0;
    m_Row = row->ItemTitle ? row->ItemTitle->GetText() : row->GetGameObject().GetName();
    // The limit is tested first, so after three taps without a sale the row is skipped instead of
    // getting a fourth. A skip leaves m_LastTap alone, and the next row is tried on the following
    // frame without a pause.
    if (m_TapsWithoutSale >= kTapsPerRow || !TapRow(sight, hands, *row))
    {
        m_Skipped.emplace_back(row);
        return Progress::Running;
    }
    ++m_TapsWithoutSale;
    m_Tapped = row;
    m_TappedLevel = LevelOf(*row);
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
