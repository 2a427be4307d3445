#pragma once

#include "app/autopilot/Sight.h"
#include "game/upgrades/Upgradable.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tl::autopilot
{

/// What one level of a run came to.
struct LevelRecord
{
    int level = 0;          ///< The level counter while it was played.
    std::string scene;      ///< The level scene's name.
    double startedAt = 0.0; ///< Game time, seconds.
    double endedAt = 0.0;
    bool completed = false; ///< Ended through the game's own level flow.
    int64_t coinsEarned = 0;
    int64_t coinsSpent = 0;
    int upgrades = 0;  ///< Upgrade levels bought.
    int blocks = 0;    ///< Map blocks bought.
    int lanes = 0;     ///< Mountain lanes bought.
    int customers = 0; ///< Customers served.
    int ads = 0;       ///< Rewarded ads watched.
};

/// Counts a run as the player would see it, watching the world after each frame: the wallet going
/// up and down, customers served, upgrade levels, blocks and lanes bought, the level counter. It
/// also keeps the game time of the last progress, for the stuck check.
class Tally
{
public:
    Tally();
    ~Tally();
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

    /// After each frame.
    void Observe(const Sight& sight);
    /// A goal watched a rewarded ad to its end.
    void AdWatched() { Playing().ads += 1; }

    /// Game time of the last change that moves the game on (coins, a sale, a purchase, a pick-up,
    /// a tutorial step, a level).
    double LastProgress() const { return m_LastProgress; }
    /// Every level played so far; the last is the one under way.
    const std::vector<LevelRecord>& Levels() const { return m_Levels; }
    int LevelsCompleted() const;
    /// True once the levels have been played round and the scene the run began in is entered again.
    bool CycleDone() const;
    /// The running totals of the level under way ("coins 120, served 7").
    const LevelRecord& Current() const { return m_Levels.back(); }

private:
    LevelRecord& Playing() { return m_Levels.back(); }
    void StartLevel(const Sight& sight);
    static std::map<tg::Upgradable, int> UpgradeLevels(World& world);
    static int UnlockedBlocks(World& world);
    static int LinkedZoneLevels(World& world);
    static int TutorialStep();

    std::vector<LevelRecord> m_Levels;
    Ref<Object> m_Scene; ///< The level flow of the scene under way: a new one is a new scene.
    bool m_Seen = false;
    int m_Coins = 0;
    int m_Carried = 0;
    std::map<tg::Upgradable, int> m_Upgrades;
    int m_ZoneLevels = 0;
    int m_Blocks = 0;
    int m_Tutorial = 0;
    int m_Served = 0;
    int m_LanesBought = 0;
    double m_LastProgress = 0.0;
    uint64_t m_ServedId = 0;
    uint64_t m_LaneId = 0;
};

} // namespace tl::autopilot
