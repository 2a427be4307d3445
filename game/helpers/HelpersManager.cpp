/*
 * Turns the helper-unlock level into wood helpers standing in the world. OnStart subscribes to the
 * unlock event and then applies the current level, so levels reached before and after the start
 * take the same path through ApplyHelperUnlockLevel. CreateHelper does the work and fills
 * m_Helper1 or m_Helper2; a filled reference is what keeps a repeated event from creating a
 * duplicate. The finder is resolved at creation, so a later change of m_WoodFinder or the stall is
 * not passed on from here to a helper that already exists.
 */
#include "game/helpers/HelpersManager.h"

#include "game/customers/CustomerQueueStall.h"
#include "game/helpers/AIHelper.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

namespace tg
{

void HelpersManager::OnStart()
{
    m_GetUpgrades = GetUpgrades::Instance;
    if (!m_GetUpgrades)
    {
        tl::Log::Error("HelpersManager on ", GetGameObject().GetName(), ": no upgrade events; no extra helpers");
        return;
    }
    Listen(m_GetUpgrades->OnHelperUnlockEvent, &HelpersManager::ApplyHelperUnlockLevel);
    // Covers a level reached before this listener existed; without it those helpers would be
    // missing until the next unlock event.
    ApplyHelperUnlockLevel();
}

void HelpersManager::ApplyHelperUnlockLevel()
{
    if (!m_GetUpgrades)
        return;
    const int level = m_GetUpgrades->GetHelperUnlockLevel();
    // Exact levels, not a minimum. A jump from 1 straight to 3 still creates both helpers, because
    // the first is asked for at either level.
    if (level != 2 && level != 3)
        return;
    CreateHelper(m_Helper1, m_Helper1SpawnPoint.Get());
    if (level == 3)
        CreateHelper(m_Helper2, m_Helper2SpawnPoint.Get());
}

WoodFinder* HelpersManager::FinderToUse() const
{
    if (m_WoodFinder)
        return m_WoodFinder.Get();
    return m_AssignedStall ? m_AssignedStall->m_AttachedWoodFinder.Get() : nullptr;
}

void HelpersManager::CreateHelper(tl::Ref<AIHelper>& helper, const tl::Transform* spawnPoint)
{
    // Level 3 asks for the first helper again after level 2 has created it; the existing one is
    // kept.
    if (helper)
        return;
    WoodFinder* finder = FinderToUse();
    // A helper without its stall or its finder would stand asking for wood for ever.
    if (!m_HelperTemplate || spawnPoint == nullptr || !m_AssignedStall || finder == nullptr)
    {
        tl::Log::Error("HelpersManager on ", GetGameObject().GetName(),
                       ": needs m_HelperTemplate, both spawn points, m_AssignedStall and a wood finder; no helper");
        return;
    }
    // All inputs are checked by now. A refused call leaves `helper` empty, so the next event tries
    // again.
    AIHelper& created = tl::Instantiate(*m_HelperTemplate, spawnPoint->GetPosition(), tl::Quaternion::Identity());
    created.AssignWoodFinder(*finder);
    created.AssigneSpecificStall(*m_AssignedStall);
    helper = &created;
}

TL_REGISTER(HelpersManager)
{
    type.Base<tl::Behaviour>()
        .Field("m_HelperTemplate", &HelpersManager::m_HelperTemplate)
        .Field("m_Helper1SpawnPoint", &HelpersManager::m_Helper1SpawnPoint)
        .Field("m_Helper2SpawnPoint", &HelpersManager::m_Helper2SpawnPoint)
        .Field("m_GetUpgrades", &HelpersManager::m_GetUpgrades)
        .Field("m_Helper1", &HelpersManager::m_Helper1)
        .Field("m_Helper2", &HelpersManager::m_Helper2)
        .Field("m_AssignedStall", &HelpersManager::m_AssignedStall)
        .Field("m_WoodFinder", &HelpersManager::m_WoodFinder)
        .Rule("m_HelperTemplate",
              [](const HelpersManager& roster) -> std::string
              { return roster.m_HelperTemplate ? "" : "must name the helper template"; })
        .Rule("m_Helper2SpawnPoint",
              [](const HelpersManager& roster) -> std::string
              { return roster.m_Helper1SpawnPoint && roster.m_Helper2SpawnPoint ? "" : "both spawn points must be set"; })
        .Rule("m_AssignedStall",
              [](const HelpersManager& roster) -> std::string
              {
                  if (!roster.m_AssignedStall)
                      return "must name the stall the extra helpers serve";
                  // Resolves the finder just as CreateHelper does, so the rule and the run-time
                  // check agree on what is enough.
                  return roster.FinderToUse() ? "" : "needs m_WoodFinder, or a stall with an m_AttachedWoodFinder";
              });
}

} // namespace tg
