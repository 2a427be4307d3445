#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tl
{
class World;
}

namespace tl::app
{

/// Limits of the checks. [All limits > 0]
struct InvariantLimits
{
    size_t maxObjects = 20000;         ///< Live objects at any check.
    float maxCoordinate = 10000.0f;    ///< |x|, |y|, |z| of any world position, in world units.
    double maxMemoryGrowthMb = 64.0;   ///< Resident memory grown from the first quarter's mark to the end.
};

/// Checks the invariants a long run must keep, each time Check is called (a run calls it every game
/// minute): coins accounted (what the wallets raised as earned minus spent is what the preferences
/// hold beyond the first balance, and every wallet agrees with its key), every log in exactly one
/// place (one carried list, a customer's hands, or lying free), no NaN or runaway position, the
/// object count bounded, resident memory flat. Counts coins from the wallet's change event, so it
/// sees every scene's wallet; make it before the first frame.
class InvariantChecker
{
public:
    explicit InvariantChecker(World& world, InvariantLimits limits = {});
    ~InvariantChecker();
    InvariantChecker(const InvariantChecker&) = delete;
    InvariantChecker& operator=(const InvariantChecker&) = delete;

    /// Runs every check; returns what failed now, one line each (empty: all hold).
    std::vector<std::string> Check();
    /// The end-of-run checks (memory growth); what failed.
    std::vector<std::string> Finish();

    int Checks() const { return m_Checks; }
    int64_t Earned() const { return m_Earned; }
    int64_t Spent() const { return m_Spent; }
    size_t PeakObjects() const { return m_PeakObjects; }
    /// Resident memory at each check, in MiB.
    const std::vector<double>& MemoryMb() const { return m_MemoryMb; }
    /// One line of figures for the run's summary.
    std::string Summary() const;

private:
    void CheckCoins(std::vector<std::string>& failures);
    void CheckItems(std::vector<std::string>& failures);
    void CheckTransforms(std::vector<std::string>& failures);

    World& m_World;
    InvariantLimits m_Limits;
    int m_Checks = 0;
    bool m_HaveStart = false;
    int64_t m_StartCoins = 0;
    int64_t m_Earned = 0; ///< Coins, since the first check.
    int64_t m_Spent = 0;
    size_t m_PeakObjects = 0;
    std::vector<double> m_MemoryMb;
    /// Items seen in no list and not free at the last check, by serial: lost if still so now.
    std::map<uint64_t, int> m_Unplaced;
};

/// This process's resident memory in MiB; 0 where it cannot be read.
double ResidentMemoryMb();

} // namespace tl::app
