/*
 * Shows currency balances on their panels and punches the coin number when one changes. Both
 * public updates first call BuildCurrencyMap, which on first use indexes the designer's panels by
 * currency and creates one looping punch tween, left paused. Lookup then finds the panel or logs
 * which operation failed. UpdateCurrencyText writes the number, resumes the punch and lastly sets
 * the panel's visibility. The tween pauses itself after a loop, so one tween serves later changes
 * too.
 */
#include "game/core/InventoryPanelManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg
{

using namespace tl;

void InventoryPanelManager::EnableCurrencyPanelInLayout(Currencies currency)
{
    if (!BuildCurrencyMap())
        return;
    const InventoryPanel* panel = Lookup(currency, "EnableCurrencyPanelInLayout");
    if (panel == nullptr)
        return;
    if (panel->LayoutPanel)
        panel->LayoutPanel->SetActive(true);
}

void InventoryPanelManager::UpdateCurrencyText(Currencies currency, int count)
{
    if (!BuildCurrencyMap())
        return;
    const InventoryPanel* panel = Lookup(currency, "UpdateCurrencyText");
    if (panel == nullptr)
        return;
    if (panel->CurrencyCountText)
        panel->CurrencyCountText->SetText(std::to_string(count));
    // The punch is on the coin label whatever currency changed. A change during a punch does not
    // restart it, so quick changes share one.
    if (!m_PunchTween.IsPlaying())
        m_PunchTween.Play();

    // The number and the punch are dealt with by now, so an unset layout panel costs only the show
    // and hide step.
    GameObject* layout = panel->LayoutPanel.Get();
    if (layout == nullptr)
        return;
    if (count <= 0)
    {
        if (currency != Currencies::COINS)
            layout->SetActive(false);
    }
    else if (!layout->ActiveSelf())
    {
        layout->SetActive(true);
    }
}

// The punch loops without end and calls back into this component: it goes with it.
void InventoryPanelManager::OnDestroy()
{
    m_PunchTween.Kill();
}

const InventoryPanelManager::InventoryPanel*
InventoryPanelManager::GetMatchingInventory(Currencies currency) const
{
    for (const InventoryPanel& panel : m_InventoryPanels)
        if (panel.Currency == currency)
            return &panel;
    return nullptr;
}

// The map and the punch are made once per scene, on first use.
bool InventoryPanelManager::BuildCurrencyMap()
{
    if (m_CurrencyToInventoryDict.Built())
        return true;
    m_CurrencyToInventoryDict.Build(m_InventoryPanels, &InventoryPanel::Currency, *this, "m_InventoryPanels");

    const InventoryPanel* coins = m_CurrencyToInventoryDict.Find(Currencies::COINS);
    if (coins == nullptr || !coins->CurrencyCountText)
    {
        Log::Error(
            "InventoryPanelManager on ", GetGameObject().GetName(),
            ": no COINS panel with a CurrencyCountText in m_InventoryPanels; the counter cannot punch");
        // Still true: the map is built and the other panels can show their counts; only the punch
        // is missing.
        return true;
    }
    Transform& label = coins->CurrencyCountText->GetTransform();
    // The label must be at its resting size here, since this scale sets the punch strength and is
    // what the end of a loop restores.
    const Vector3 restScale = label.GetLocalScale();
    Ref<Transform> labelRef(&label);
    // A label resting at 1.0 is punched by 0.5 per axis. Endless loops keep the tween from
    // completing, so it can be played again.
    m_PunchTween = Tweens::PunchScale(label, restScale * 0.5f, 0.15f, 2, 1.0f)
                       .SetLoops(-1)
                       .OnStepComplete(
                           [this, labelRef, restScale]
                           {
                               // Pausing at the end of a loop makes one Play give one punch.
                               // Restoring the exact scale keeps small remainders from adding up,
                               // and the Ref check covers a label destroyed before this component.
                               m_PunchTween.Pause();
                               if (labelRef)
                                   labelRef->SetLocalScale(restScale);
                           })
                       .Pause();
    return true;
}

const InventoryPanelManager::InventoryPanel* InventoryPanelManager::Lookup(Currencies currency,
                                                                           const char* operation) const
{
    if (const InventoryPanel* panel = m_CurrencyToInventoryDict.Find(currency))
        return panel;
    Log::Error("InventoryPanelManager on ", GetGameObject().GetName(), ": ", operation, " for ",
               CurrencyName(currency), ", which has no panel in m_InventoryPanels");
    return nullptr;
}

TL_REGISTER(InventoryPanelManager)
{
    type.Record<InventoryPanelManager::InventoryPanel>()
        .Field("Currency", &InventoryPanelManager::InventoryPanel::Currency)
        .Field("LayoutPanel", &InventoryPanelManager::InventoryPanel::LayoutPanel)
        .Field("CurrencyCountText", &InventoryPanelManager::InventoryPanel::CurrencyCountText);
    type.Base<Behaviour>().Field("m_InventoryPanels", &InventoryPanelManager::m_InventoryPanels);
}

} // namespace tg
