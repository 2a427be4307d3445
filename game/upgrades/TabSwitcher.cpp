/*
 * Keeps one page of a panel active and the covers in the opposite state. Both the start of the
 * panel and a button press go through Select, which checks the lists and the index before it
 * changes anything, so a rejected call leaves the tabs as they were.
 */
#include "game/upgrades/TabSwitcher.h"

#include "game/core/HapticManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

namespace tg
{

using namespace tl;

void TabSwitcher::OnStart()
{
    Select(0, "OnStart");
}

void TabSwitcher::Btn_TabSwitch(int index)
{
    // The haptic plays only after a successful switch. OnStart calls Select directly, so opening
    // the panel gives none.
    if (Select(index, "Btn_TabSwitch") && HapticManager::Instance)
        HapticManager::Instance->PlayHaptic(HapticType::LightImpact);
}

bool TabSwitcher::Select(int index, const char* operation)
{
    // The loop below indexes both lists with the same i, so too few covers would read past the
    // end. Extra covers are accepted and left untouched.
    if (m_TabLayovers.size() < m_Tabs.size())
    {
        Log::Error("TabSwitcher on ", GetGameObject().GetName(), ": ", m_Tabs.size(), " tabs but only ",
                   m_TabLayovers.size(), " covers in m_TabLayovers");
        return false;
    }
    // With no tabs even index 0 fails, so OnStart logs an error for an empty panel.
    if (index < 0 || index >= static_cast<int>(m_Tabs.size()))
    {
        Log::Error("TabSwitcher on ", GetGameObject().GetName(), ": ", operation, "(", index, ") with ",
                   m_Tabs.size(), " tabs");
        return false;
    }
    for (size_t i = 0; i < m_Tabs.size(); ++i)
    {
        // With three tabs and index 1, page 1 is shown and covers 0 and 2 are on. Null entries are
        // skipped.
        const bool selected = static_cast<int>(i) == index;
        if (m_Tabs[i])
            m_Tabs[i]->SetActive(selected);
        if (m_TabLayovers[i])
            m_TabLayovers[i]->SetActive(!selected);
    }
    return true;
}

TL_REGISTER(TabSwitcher)
{
    type.Base<Behaviour>()
        .Field("m_Tabs", &TabSwitcher::m_Tabs)
        .Field("m_TabLayovers", &TabSwitcher::m_TabLayovers)
        .Operation("Btn_TabSwitch", &TabSwitcher::Btn_TabSwitch);
}

} // namespace tg
