#pragma once

#include "game/core/Currencies.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/ConfigTable.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace tl
{
class GameObject;
class Text;
} // namespace tl

namespace tg
{

/// The on-screen currency counter: one panel per currency with its number, and a punch of the coin
/// number whenever a balance changes.
class InventoryPanelManager : public tl::Behaviour
{
public:
    /// One currency's counter in the screen layout.
    struct InventoryPanel
    {
        Currencies Currency = Currencies::COINS; ///< The currency this counter shows.
        tl::Ref<tl::GameObject> LayoutPanel;     ///< The counter's panel, shown and hidden by activation.
        tl::Ref<tl::Text> CurrencyCountText;     ///< The number.
    };

    /// Builds the counter map (and the punch) on first use, then shows the currency's panel.
    void EnableCurrencyPanelInLayout(Currencies currency);
    /// Shows `count` on the currency's label, punches the coin label unless a punch is playing, and
    /// hides the panel of a currency other than coins at zero or less (shows it again above zero).
    void UpdateCurrencyText(Currencies currency, int count);
    /// The first panel of `currency` in m_InventoryPanels; null when there is none.
    const InventoryPanel* GetMatchingInventory(Currencies currency) const;

    /// The punch of the coin label (paused between punches); inactive before the map is built.
    const tl::Tween& GetPunchTween() const { return m_PunchTween; }

    void OnDestroy() override;

    std::vector<InventoryPanel>
        m_InventoryPanels; ///< Designer data: one counter per currency; the first of a currency counts.

private:
    bool BuildCurrencyMap();
    const InventoryPanel* Lookup(Currencies currency, const char* operation) const;

    tl::ConfigTable<Currencies, InventoryPanel> m_CurrencyToInventoryDict;
    tl::Tween m_PunchTween;
};

} // namespace tg
