/*
 * Books what changed in the world since the frame before on the record of the level under way.
 * Observe compares the wallet, the stack, upgrade levels, blocks and the tutorial step with the
 * values kept from its last call, adds the differences and stores the new values. A GameManager
 * other than the kept one means a new scene: StartLevel closes the old record, opens the next and
 * takes fresh baselines, so what a scene starts with is not counted as bought. Customers served
 * and lanes bought come through events, which only count until the next Observe books them.
 */
#include "app/autopilot/Tally.h"

#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/customers/IACustomer.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeItemUI.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "game/wood/LinkedUpgradeZone.h"
#include "game/wood/MountainUpgradeGroundButton.h"
#include "game/world/BaseMapBlock.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

#include <algorithm>
#include <map>
#include <set>

namespace tl::autopilot
{

Tally::Tally()
{
    // Playing() and Current() call back(), which needs an element, so the list starts with one
    // record. The first scene fills it, since m_Seen is still false then.
    m_Levels.emplace_back();
    m_ServedId = tg::IACustomer::OnCustomerServedEvent.Add(this, [this](tg::IACustomer&) { ++m_Served; });
    m_LaneId =
        tg::MountainUpgradeGroundButton::PurchasedRowFromGroundEvent.Add(this, [this] { ++m_LanesBought; });
}

Tally::~Tally()
{
    // The handlers capture `this`, so they must be gone before the object is.
    tg::IACustomer::OnCustomerServedEvent.Remove(m_ServedId);
    tg::MountainUpgradeGroundButton::PurchasedRowFromGroundEvent.Remove(m_LaneId);
}

int Tally::LevelsCompleted() const
{
    int completed = 0;
    for (const LevelRecord& level : m_Levels)
        completed += level.completed ? 1 : 0;
    return completed;
}

std::map<tg::Upgradable, int> Tally::UpgradeLevels(World& world)
{
    const tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    const tg::UpgradeManager* upgrades = sdk != nullptr ? sdk->UpgradeManager() : nullptr;
    if (upgrades == nullptr)
        return {};
    // What the panels sell: every row stands for an upgradable the catalogue has.
    std::set<tg::Upgradable> sold;
    // Inactive panels are searched too, so closing a panel does not take its rows out of the
    // comparison. The set keeps an upgradable sold by two panels from being listed twice.
    for (const tg::UpgradePanelManager* panel : world.FindObjectsOfType<tg::UpgradePanelManager>(true))
        for (const Ref<tg::UpgradeItemUI>& row : panel->m_ItemsInPanel)
            if (row)
                sold.insert(row->Upgradable());
    std::map<tg::Upgradable, int> levels;
    for (const tg::Upgradable upgradable : sold)
        levels[upgradable] = upgrades->GetCurrentLevelForUpgradable(upgradable);
    return levels;
}

int Tally::LinkedZoneLevels(World& world)
{
    // A zone at its maximum hides itself: the hidden ones count too.
    int levels = 0;
    for (const tg::LinkedUpgradeZone* zone : world.FindObjectsOfType<tg::LinkedUpgradeZone>(true))
        levels += zone->GetLevelOfUpgrade();
    return levels;
}

int Tally::UnlockedBlocks(World& world)
{
    int unlocked = 0;
    for (const tg::BaseMapBlock* block : world.FindObjectsOfType<tg::BaseMapBlock>(true))
        unlocked += block->HasBeenUnlocked() ? 1 : 0;
    return unlocked;
}

int Tally::TutorialStep()
{
    const tg::OnboardingManager* tutorial = tg::OnboardingManager::Instance.Get();
    return tutorial != nullptr ? tutorial->m_CurrentOnboardingState.InteractionNumber : 0;
}

bool Tally::CycleDone() const
{
    // The start-up scene has no level counter: the cycle begins at the first level scene.
    const auto first = std::find_if(m_Levels.begin(), m_Levels.end(),
                                    [](const LevelRecord& level) { return level.level > 0; });
    // There must be a record after `first`, or the last record would be `first` itself and match
    // its own scene. With scenes Start, A, B, A at levels 0, 1, 2, 3, `first` is the second record
    // and the fourth closes the cycle.
    return first != m_Levels.end() && first + 1 < m_Levels.end() && LevelsCompleted() >= 1 &&
           m_Levels.back().scene == first->scene;
}

void Tally::StartLevel(const Sight& sight)
{
    const tg::GameManager* manager = tg::GameManager::Instance.Get();
    if (m_Seen)
    {
        // The old record is finished before emplace_back, which may move the records and leave
        // this reference dangling; `level` below is fetched anew for the same reason.
        LevelRecord& previous = Playing();
        previous.endedAt = sight.time;
        // Only a higher counter completes a level: going from 3 to 4 does, while loading 3 again
        // leaves the record open-ended.
        previous.completed = sight.level > previous.level;
        m_Levels.emplace_back();
    }
    m_Seen = true;
    LevelRecord& level = Playing();
    level.level = sight.level;
    level.scene =
        manager->GetGameObject().GetScene() != nullptr ? manager->GetGameObject().GetScene()->Name() : "";
    level.startedAt = sight.time;
    m_Upgrades = UpgradeLevels(sight.world);
    m_ZoneLevels = LinkedZoneLevels(sight.world);
    m_Blocks = UnlockedBlocks(sight.world);
    m_Tutorial = TutorialStep();
    // Entering a scene is progress in itself, so the stuck check starts afresh with each level.
    m_LastProgress = sight.time;
}

void Tally::Observe(const Sight& sight)
{
    // Without a manager nothing is booked; served customers and lanes stay in their counters until
    // a frame that has one.
    tg::GameManager* manager = tg::GameManager::Instance.Get();
    if (manager == nullptr)
        return;
    if (m_Scene.Get() != manager)
    {
        m_Scene = manager;
        StartLevel(sight);
        m_Coins = sight.coins;
        m_Carried = sight.carried;
    }
    LevelRecord& level = Playing();
    level.endedAt = sight.time;
    bool moved = false;
    // Only the net change of a frame is seen: from 100 to 80 coins books 20 as spent, and earning
    // 5 while paying 3 in one frame books 2 as earned.
    if (sight.coins != m_Coins)
    {
        (sight.coins > m_Coins ? level.coinsEarned : level.coinsSpent) += std::abs(sight.coins - m_Coins);
        moved = true;
        m_Coins = sight.coins;
    }
    if (sight.carried != m_Carried)
    {
        // Only a growing stack is progress. Putting items down just moves the baseline, so a later
        // pick-up is noticed.
        moved = moved || sight.carried > m_Carried;
        m_Carried = sight.carried;
    }
    if (m_Served > 0)
    {
        level.customers += m_Served;
        m_Served = 0;
        moved = true;
    }
    if (m_LanesBought > 0)
    {
        level.lanes += m_LanesBought;
        m_LanesBought = 0;
        moved = true;
    }
    // Levels that rose since the last frame; a row that first appears (panels build their rows in
    // their first frame) brings its level and is no purchase.
    std::map<tg::Upgradable, int> upgrades = UpgradeLevels(sight.world);
    // A rise from 2 to 4 books two levels; a fall books nothing.
    for (const auto& [upgradable, levelNow] : upgrades)
        if (const auto before = m_Upgrades.find(upgradable);
            before != m_Upgrades.end() && levelNow > before->second)
        {
            level.upgrades += levelNow - before->second;
            moved = true;
        }
    // The whole map is replaced, so a row seen for the first time now has a baseline for the next
    // frame.
    m_Upgrades = std::move(upgrades);
    if (const int zoneLevels = LinkedZoneLevels(sight.world); zoneLevels != m_ZoneLevels)
    {
        // The sum also falls when a zone leaves the world. From 5 to 3 adds 0 rather than taking
        // purchases back, and 3 becomes the new baseline.
        level.upgrades += std::max(0, zoneLevels - m_ZoneLevels);
        moved = true;
        m_ZoneLevels = zoneLevels;
    }
    if (const int blocks = UnlockedBlocks(sight.world); blocks != m_Blocks)
    {
        level.blocks += std::max(0, blocks - m_Blocks);
        moved = true;
        m_Blocks = blocks;
    }
    if (const int step = TutorialStep(); step != m_Tutorial)
    {
        moved = true;
        m_Tutorial = step;
    }
    if (moved)
        m_LastProgress = sight.time;
}

} // namespace tl::autopilot
