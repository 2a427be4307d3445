#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <vector>

namespace tl
{
class GameObject;
}

namespace tg
{

/// The tabs of a panel: one page shown at a time, a cover over every other tab's button.
class TabSwitcher : public tl::Behaviour
{
public:
    /// Shows page `index` and uncovers its button, covering the others; bound to the tab buttons,
    /// each passing its own index. An index outside the pages does nothing (logged).
    void Btn_TabSwitch(int index);

    void OnStart() override;

    std::vector<tl::Ref<tl::GameObject>> m_Tabs;
    /// One cover per tab button, as many as m_Tabs.
    std::vector<tl::Ref<tl::GameObject>> m_TabLayovers;

private:
    /// Shows page `index` alone; false (logged) for an index outside the pages.
    bool Select(int index, const char* operation);
};

} // namespace tg
