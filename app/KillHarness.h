#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tl::app
{

/// A kill run: the child command played again and again on a fresh data folder, each time killed
/// with SIGKILL at a seeded random moment of its run, then the folder opened as a restart would open
/// it and checked.
struct KillHarnessOptions
{
    /// The child command; "{data}" in any argument stands for the data folder. It must print the
    /// coin ledger (`timberloop run ... --ledger`) and save often.
    std::vector<std::string> child;
    int kills = 1000; ///< Kills to make. [Limit: >= 1]
    int jobs = 3;     ///< Children at once. [Limit: >= 1]
    uint64_t seed = 1;
    /// Every this many kills, the child is started again on the killed folder until its wallet is up,
    /// and must open it with the coins the store holds. [0: never]
    int restartEvery = 10;
    /// Holds the data folders (one per child, removed once checked); a fresh temporary folder when empty.
    std::filesystem::path workFolder;
};

struct KillHarnessResult
{
    int kills = 0;                ///< Children killed and checked.
    int finishedFirst = 0;        ///< Children that ended before their moment came (checked as well).
    size_t referenceLines = 0;    ///< Ledger lines of the unkilled reference run (opening balance, changes).
    double referenceSeconds = 0;  ///< Its wall time: the moments are drawn from [0, 1.25 × this).
    int killedBeforeTheWallet = 0;   ///< Killed before the level's wallet was up.
    int killedBeforeTheFirstCoin = 0; ///< Killed with the wallet up, before any coin was earned.
    int killedWhileEarning = 0;       ///< Killed between the first and the last coin change.
    int killedAfterTheLastCoin = 0;
    int restoredFromBackup = 0; ///< Stores found missing (killed between the renames) and restored.
    int restarts = 0;           ///< Children started again on a killed folder and checked.
    std::vector<std::string> failures; ///< One line per broken invariant, naming the kill.

    bool Ok() const { return failures.empty() && kills > 0; }
};

/// Runs the reference, then the kills; each kill's folder is checked: both stores open without
/// falling back (a killed process leaves no torn file; a file missing between a save's renames is
/// taken back from its previous copy, and counted), the save file holds its bootstrap key, and
/// the coins stored are those of the last frame the child finished or of the frame it was in (as
/// the reference run had them at those points), so never more than earned nor less than earned and
/// not spent beyond the last frame's change; and the child's ledger up to its death is the
/// reference's.
KillHarnessResult RunKillHarness(const KillHarnessOptions& options);

} // namespace tl::app
