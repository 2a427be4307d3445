/*
 * Does the periodic work beside a run, driven by game time rather than wall time. AfterFrame saves
 * first, then prints the hash, the ledger and the checks that are due; Finish runs the checker's
 * closing checks and adds them to the same failure count.
 */
#include "app/RunWatch.h"

#include "app/DescribeWallet.h"
#include "game/core/CurrencyManager.h"
#include "platform/core/World.h"
#include "platform/data/StateHash.h"

#include <cstdio>

namespace tl::app
{

RunWatch::RunWatch(World& world, WatchOptions options)
    : m_World(world), m_Options(options), m_NextHash(options.hashEvery), m_NextCheck(options.checkEvery),
      m_NextSave(options.saveEvery)
{
    // The ledger needs the checker as well, since the earned and spent totals come from it.
    if (m_Options.checkEvery > 0.0 || m_Options.ledger)
        m_Checker.emplace(world, options.limits);
}

// Moves the due time on by one interval, not to the current time, so late frames cause no drift.
// It fires at most once per call: with an interval of 0.25 and a first frame ending at 1.0, it
// fires on that frame and catches up on the next ones.
bool RunWatch::Due(double every, double& next) const
{
    // A small allowance, so that 600 frames of 1/60 s make 10 seconds.
    if (every <= 0.0 || m_World.GetClock().GameTime() + 1e-6 < next)
        return false;
    next += every;
    return true;
}

void RunWatch::AfterFrame()
{
    const unsigned long long frame = m_World.GetClock().FrameCount();
    const double time = m_World.GetClock().GameTime();
    bool printed = false;
    if (Due(m_Options.saveEvery, m_NextSave))
    {
        m_World.SetFocus(false);
        m_World.SetFocus(true);
    }
    if (Due(m_Options.hashEvery, m_NextHash))
    {
        std::printf("hash frame=%llu t=%.3f %016llx\n", frame, time,
                    static_cast<unsigned long long>(HashWorldState(m_World)));
        printed = true;
    }
    if (m_Options.ledger && m_Checker)
    {
        const std::optional<int> coins = WalletCoins();
        // Totals are compared too: earning 5 and spending 5 in one frame leaves the coins equal
        // but still gets a line. The first wallet seen always prints, as no coins are stored yet.
        if (coins && (coins != m_LedgerCoins || m_Checker->Earned() != m_LedgerEarned ||
                      m_Checker->Spent() != m_LedgerSpent))
        {
            m_LedgerCoins = coins;
            m_LedgerEarned = m_Checker->Earned();
            m_LedgerSpent = m_Checker->Spent();
            std::printf("ledger frame=%llu coins=%d earned=%lld spent=%lld\n", frame, *coins,
                        static_cast<long long>(m_LedgerEarned), static_cast<long long>(m_LedgerSpent));
            printed = true;
        }
    }
    if (m_Checker && Due(m_Options.checkEvery, m_NextCheck))
    {
        const std::vector<std::string> failures = m_Checker->Check();
        if (failures.empty())
            std::printf("check t=%.3f: ok\n", time);
        for (const std::string& failure : failures)
            std::printf("check t=%.3f: FAILED %s\n", time, failure.c_str());
        m_Failures += static_cast<int>(failures.size());
        printed = true;
    }
    if (printed)
        std::fflush(stdout);
}

int RunWatch::Finish()
{
    // A checker made only for the ledger has no checks to sum up.
    if (!m_Checker || m_Options.checkEvery <= 0.0)
        return m_Failures;
    for (const std::string& failure : m_Checker->Finish())
    {
        std::printf("check end: FAILED %s\n", failure.c_str());
        ++m_Failures;
    }
    std::printf("checks: %s; %d failures\n", m_Checker->Summary().c_str(), m_Failures);
    std::fflush(stdout);
    return m_Failures;
}

} // namespace tl::app
