#pragma once

#include "game/customers/IACustomer.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tl
{
class World;
}

namespace tl::app
{

/// What the sampler reads from a running game at one moment.
struct GameReading
{
    double time = 0.0;              ///< Game seconds since the run began.
    int level = 1;                  ///< The level counter ("LevelNumber").
    int scene = 0;                  ///< The build index of the scene that runs.
    std::optional<int> coins;       ///< The wallet; none while no level's wallet is set up.
    int blocksBought = 0;           ///< Map blocks bought, over every level.
    std::vector<int> upgradeLevels; ///< One per Upgradable, in value order; empty without a level.
};

/// Reads the game of `world` now.
GameReading ReadGame(World& world);

/// Writes a run's time series as CSV: a row every `everySeconds` of game time, one more as soon as
/// the level counter moves (so the time of each level is exact), and a last one at Finish.
/// Columns: time_s, level, scene, coins, earned, income_per_min, blocks_bought, customers_served,
/// levels_completed, then every upgradable's level by its name. Income counts what came into the
/// wallet, whatever was spent.
class SeriesSampler
{
public:
    /// Opens `file` for writing; Error() says why when it cannot.
    SeriesSampler(const std::filesystem::path& file, double everySeconds);
    ~SeriesSampler();
    SeriesSampler(const SeriesSampler&) = delete;
    SeriesSampler& operator=(const SeriesSampler&) = delete;

    const std::string& Error() const { return m_Error; }
    /// Call after every frame.
    void AfterFrame(World& world);
    /// Writes the last row and closes the file; returns an error text, empty when all is written.
    std::string Finish(World& world);

    /// The header line of the CSV (without the newline).
    static std::string Header();

private:
    void WriteRow(const GameReading& reading);

    std::FILE* m_File = nullptr;
    std::string m_Error;
    double m_Every = 60.0;
    double m_NextSample = 0.0;
    double m_LastRowTime = 0.0;
    std::optional<int> m_LastCoins;
    std::optional<int> m_StartLevel;
    int m_LastLevel = 0;
    long long m_Earned = 0;
    long long m_EarnedAtLastRow = 0;
    int m_Served = 0;
    std::vector<int> m_LastUpgrades;
    tg::IACustomer::OnCustomerServed::Id m_ServedListener{};
};

} // namespace tl::app
