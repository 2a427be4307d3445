/*
 * Ends the level through GameManager when the linked purchase reports an upgrade. The handler is
 * bound once, at creation; without a linked zone an error is logged and nothing here completes the
 * level.
 */
#include "game/world/PortalZone.h"

#include "game/core/GameManager.h"
#include "game/wood/LinkedUpgradeZone.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

namespace tg
{

void PortalZone::OnCreate()
{
    // Heard only while this zone is enabled, and gone with it.
    if (m_LinkedUpgadeZone)
        Listen(m_LinkedUpgadeZone->OnItemUpgradedEvent, &PortalZone::OnItemUpgraded);
    else
        tl::Log::Error("PortalZone on ", GetGameObject().GetName(), ": m_LinkedUpgadeZone is not set");
}

void PortalZone::OnItemUpgraded()
{
    // Looked up when the upgrade happens, so the manager may register after this zone is created.
    if (GameManager::Instance)
        GameManager::Instance->LevelComplete();
    else
        tl::Log::Error("PortalZone on ", GetGameObject().GetName(), ": no GameManager; the level cannot end");
}

TL_REGISTER(PortalZone)
{
    type.Base<tl::Behaviour>().Field("m_LinkedUpgadeZone", &PortalZone::m_LinkedUpgadeZone);
}

} // namespace tg
