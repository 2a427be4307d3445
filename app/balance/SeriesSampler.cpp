/*
 * Samples a running game into a CSV file. Opening the file writes the header and subscribes to the
 * customer event, which counts served customers between frames. After each frame the sampler adds
 * up wallet gains and checks the level counter, and takes a full reading only when a row is due.
 * Writing a row also moves the baselines from which the next row's income and the next level
 * change are measured. Finish adds the closing row, unsubscribes and closes the file.
 */
#include "app/balance/SeriesSampler.h"

#include "app/DescribeWallet.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/world/MapManager.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"

#include <cmath>

namespace tl::app
{

GameReading ReadGame(World& world)
{
    GameReading reading;
    reading.time = world.GetClock().GameTime();
    reading.scene = world.GetActiveScene().BuildIndex();
    Preferences& prefs = *GameServices::Of(world).preferences;
    reading.level = prefs.GetInt(tg::GameManager::kLevelNumberKey, 1);
    reading.blocksBought = prefs.GetInt(tg::MapManager::UNLOCKED_FARMS_COUNT_KEY, 0);
    reading.coins = WalletCoins();
    // Without an SDK instance or its upgrade manager the list stays empty, and WriteRow then falls
    // back to levels it already knows.
    const tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    if (const tg::UpgradeManager* upgrades = sdk != nullptr ? sdk->UpgradeManager() : nullptr)
        for (int i = 0; i < tg::UpgradableCount; ++i)
            reading.upgradeLevels.push_back(
                upgrades->GetCurrentLevelForUpgradable(static_cast<tg::Upgradable>(i)));
    return reading;
}

// A period of zero or less becomes 60, which also keeps the division in AfterFrame away from zero.
// The listener is added only once the file is open, so an open file means a listener to remove.
SeriesSampler::SeriesSampler(const std::filesystem::path& file, double everySeconds)
    : m_Every(everySeconds > 0.0 ? everySeconds : 60.0)
{
    m_File = std::fopen(file.string().c_str(), "w");
    if (m_File == nullptr)
    {
        m_Error = "cannot write the series to " + file.string();
        return;
    }
    std::fprintf(m_File, "%s\n", Header().c_str());
    m_ServedListener =
        tg::IACustomer::OnCustomerServedEvent.Add(this, [this](tg::IACustomer&) { ++m_Served; });
}

SeriesSampler::~SeriesSampler()
{
    // Covers a sampler destroyed without Finish, which sets the file to null so that nothing is
    // released twice.
    if (m_File != nullptr)
    {
        tg::IACustomer::OnCustomerServedEvent.Remove(m_ServedListener);
        std::fclose(m_File);
    }
}

// The order must match WriteRow: nine fixed columns, then one per upgradable in enum order.
std::string SeriesSampler::Header()
{
    std::string header = "time_s,level,scene,coins,earned,income_per_min,blocks_bought,customers_served,"
                         "levels_completed";
    for (int i = 0; i < tg::UpgradableCount; ++i)
        header += "," + std::string(tg::UpgradableName(static_cast<tg::Upgradable>(i)));
    return header;
}

void SeriesSampler::AfterFrame(World& world)
{
    if (m_File == nullptr)
        return;
    // Only the wallet and the level counter every frame; the rest when a row is due.
    const std::optional<int> coins = WalletCoins();
    // Coins that came in this frame; a purchase in the same frame hides as much income.
    if (coins && m_LastCoins && *coins > *m_LastCoins)
        m_Earned += *coins - *m_LastCoins;
    // Kept while there is no wallet, so the next amount is compared with the last one seen. A
    // wallet going 50, 80, 40, 60 earns 30 + 20 = 50.
    if (coins)
        m_LastCoins = coins;
    const int level = GameServices::Of(world).preferences->GetInt(tg::GameManager::kLevelNumberKey, 1);
    // The first frame sets the level from which completed levels are counted, and so does not
    // itself count as a level change.
    if (!m_StartLevel)
    {
        m_StartLevel = level;
        m_LastLevel = level;
    }
    const double time = world.GetClock().GameTime();
    // The small tolerance accepts a clock that rounding left just short of the mark. The first
    // frame is due because the mark starts at 0.
    const bool due = time + 1e-9 >= m_NextSample;
    if (!due && level == m_LastLevel)
        return;
    WriteRow(ReadGame(world));
    // Marks stay on multiples of the period: with 60, a row at 60.02 sets the next to 120, and a
    // jump to 185 sets it to 240, with one row for the marks passed. A row due only to a level
    // change leaves the mark alone.
    if (due)
        m_NextSample = std::floor(time / m_Every + 1e-9) * m_Every + m_Every;
}

std::string SeriesSampler::Finish(World& world)
{
    if (m_File == nullptr)
        return m_Error;
    GameReading reading = ReadGame(world);
    // Skipped when a row for this moment is already written.
    if (reading.time > m_LastRowTime + 1e-9)
        WriteRow(reading);
    tg::IACustomer::OnCustomerServedEvent.Remove(m_ServedListener);
    // The stream's error flag has to be read before the close. The close is checked too, since
    // buffered rows may be written only then.
    const bool failed = std::ferror(m_File) != 0;
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    return failed || !closed ? "writing the series failed" : std::string();
}

void SeriesSampler::WriteRow(const GameReading& reading)
{
    const double span = reading.time - m_LastRowTime;
    const long long earnedNow = m_Earned - m_EarnedAtLastRow;
    // 45 coins over 30 seconds give 90.0 a minute. A row with no time since the last one gives 0
    // instead of dividing by zero.
    const double perMinute = span > 1e-9 ? static_cast<double>(earnedNow) * 60.0 / span : 0.0;
    // Without fresh levels the last known ones are repeated, or 1 each before any were read, so
    // the row stays as wide as the header.
    if (!reading.upgradeLevels.empty())
        m_LastUpgrades = reading.upgradeLevels;
    else if (m_LastUpgrades.empty())
        m_LastUpgrades.assign(tg::UpgradableCount, 1);
    std::fprintf(m_File, "%.3f,%d,%d,%d,%lld,%.1f,%d,%d,%d", reading.time, reading.level, reading.scene,
                 reading.coins ? *reading.coins : (m_LastCoins ? *m_LastCoins : 0), m_Earned, perMinute,
                 reading.blocksBought, m_Served, reading.level - m_StartLevel.value_or(reading.level));
    for (int level : m_LastUpgrades)
        std::fprintf(m_File, ",%d", level);
    std::fputc('\n', m_File);
    m_LastRowTime = reading.time;
    m_EarnedAtLastRow = m_Earned;
    m_LastLevel = reading.level;
}

} // namespace tl::app
