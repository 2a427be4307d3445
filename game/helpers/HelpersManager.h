#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace tg
{

class AIHelper;
class CustomerQueueStall;
class GetUpgrades;
class WoodFinder;

/// The helper roster: the helper-unlock level brings extra wood helpers into the world, the first
/// at level 2, the second too at level 3; none at other levels, and none is ever removed. Each is
/// bound to m_AssignedStall and fetches from m_WoodFinder (the stall's own finder when unset).
class HelpersManager : public tl::Behaviour
{
public:
    /// Creates the helpers the current unlock level asks for that do not exist yet.
    void ApplyHelperUnlockLevel();

    /// The finder the extra helpers fetch from: m_WoodFinder, else the stall's own.
    WoodFinder* FinderToUse() const;

    void OnStart() override;

    tl::Ref<AIHelper> m_HelperTemplate;
    tl::Ref<tl::Transform> m_Helper1SpawnPoint;
    tl::Ref<tl::Transform> m_Helper2SpawnPoint;
    tl::Ref<GetUpgrades> m_GetUpgrades;
    tl::Ref<AIHelper> m_Helper1; ///< Empty until created.
    tl::Ref<AIHelper> m_Helper2;
    /// The stall the extra helpers serve, and where they fetch wood: a helper needs both to work.
    tl::Ref<CustomerQueueStall> m_AssignedStall;
    tl::Ref<WoodFinder> m_WoodFinder;

private:
    void CreateHelper(tl::Ref<AIHelper>& helper, const tl::Transform* spawnPoint);
};

} // namespace tg
