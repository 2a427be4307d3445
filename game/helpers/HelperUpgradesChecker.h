#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <vector>

namespace tg
{

class GetUpgrades;

/// Shows its overlays while no helper is unlocked (unlock level 1), hides them once one is.
class HelperUpgradesChecker : public tl::Behaviour
{
public:
    /// Overlays shown at unlock level 1, hidden above it.
    void Check();

    void OnEnable() override;
    void OnDisable() override;

    tl::Ref<tl::GameObject> m_PanelToCheck; ///< Declared; not read.
    std::vector<tl::Ref<tl::GameObject>> m_Layovers;
    tl::Ref<GetUpgrades> m_GetUpgrades;

private:
    void SetLayoversActive(bool active);

    bool m_Listening = false;
};

} // namespace tg
