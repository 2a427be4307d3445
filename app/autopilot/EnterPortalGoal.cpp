/*
 * Finds a portal ready to be entered, walks the player there and waits until it has done its work.
 * Open tries the selling portals before the wood portal and hands back the zone together with its
 * worth. Worth uses only the number, while Begin keeps the zone in m_Portal. The later checks then
 * read the state of that stored portal according to its concrete type.
 */
#include "app/autopilot/EnterPortalGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/PurchaseSpots.h"
#include "app/autopilot/StandToBuyGoal.h"
#include "game/core/GameManager.h"
#include "game/world/SellingPorta.h"
#include "game/world/WoodPortal.h"
#include "platform/core/World.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

bool LevelEnded()
{
    // With no manager the level counts as still running.
    const tg::GameManager* manager = tg::GameManager::Instance.Get();
    return manager != nullptr && manager->IsLevelComplete();
}

} // namespace

tg::IZone* EnterPortalGoal::Open(const Sight& sight, float& worth)
{
    // The first portal that passes every test is taken, not the nearest one.
    for (tg::SellingPorta* portal : sight.world.FindObjectsOfType<tg::SellingPorta>())
        if (portal->IsUnlocked() && !portal->IsPortalUsed() && Shown(&portal->GetGameObject()) &&
            Walker::Reachable(sight, ZoneSpot(*portal)))
        {
            worth = kArenaWorth;
            return portal;
        }
    tg::WoodPortal* wood = tg::WoodPortal::Instance.Get();
    if (wood == nullptr || !wood->IsPortalUnlocked() || !Shown(&wood->GetGameObject()) || LevelEnded())
        return nullptr;
    const std::optional<SavingTarget> target = SavingFor(sight.world);
    // A saving target other than the exit holds the player back from leaving. No target at all
    // lets the wood portal through, as does a target that is the exit.
    if ((target && !target->exit) || !Walker::Reachable(sight, ZoneSpot(*wood)))
        return nullptr;
    worth = StandToBuyGoal::kWayOutWorth;
    return wood;
}

bool EnterPortalGoal::Working(const tg::IZone& portal)
{
    // A selling portal works until it is used. Any other zone is treated as the wood portal, which
    // works until the level is complete.
    if (const auto* selling = dynamic_cast<const tg::SellingPorta*>(&portal))
        return !selling->IsPortalUsed();
    return !LevelEnded();
}

float EnterPortalGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding)
        return 0.0f;
    float worth = 0.0f;
    return Open(sight, worth) != nullptr ? worth : 0.0f;
}

void EnterPortalGoal::Begin(const Sight& sight)
{
    float worth = 0.0f;
    m_Portal = Open(sight, worth);
    if (m_Portal)
        Visit(ZoneSpot(*m_Portal), 0.4f);
}

bool EnterPortalGoal::StillThere(const Sight&)
{
    return m_Portal && Shown(&m_Portal->GetGameObject()) && Working(*m_Portal);
}

bool EnterPortalGoal::Inside(const Sight&) const
{
    // The portal's own flag decides, not the player's distance from the spot. An empty m_Portal
    // fails both casts and so gives false.
    if (const auto* selling = dynamic_cast<const tg::SellingPorta*>(m_Portal.Get()))
        return selling->m_IsInteracting;
    const auto* wood = dynamic_cast<const tg::WoodPortal*>(m_Portal.Get());
    return wood != nullptr && wood->IsPlayerInside();
}

Progress EnterPortalGoal::Stay(const Sight&, Hands& hands, double)
{
    hands.Release();
    // Needs m_Portal to be set, which StillThere tests.
    return Working(*m_Portal) ? Progress::Running : Progress::Done;
}

std::string EnterPortalGoal::Doing() const
{
    if (!m_Portal)
        return "portal";
    return fmt::format("{} {} at {}",
                       dynamic_cast<const tg::SellingPorta*>(m_Portal.Get()) != nullptr ? "open the arena of"
                                                                                         : "leave through",
                       m_Portal->GetGameObject().GetName(), Where(Spot()));
}

} // namespace tl::autopilot
