#include "app/KillHarness.h"

#include "engine/stores/FilePreferences.h"
#include "engine/stores/JsonSaveFile.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fmt/format.h>
#include <optional>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tl::app
{
namespace
{

using Clock = std::chrono::steady_clock;

struct LedgerLine
{
    unsigned long long frame = 0;
    long long coins = 0;
    long long earned = 0;
    long long spent = 0;
    bool operator==(const LedgerLine&) const = default;
};

std::vector<LedgerLine> ParseLedger(const std::string& output)
{
    std::vector<LedgerLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (in.eof())
            break; // the last line was cut by the kill
        LedgerLine entry;
        if (std::sscanf(line.c_str(), "ledger frame=%llu coins=%lld earned=%lld spent=%lld", &entry.frame,
                        &entry.coins, &entry.earned, &entry.spent) == 4)
            lines.push_back(entry);
    }
    return lines;
}

struct Child
{
    pid_t pid = -1;
    int out = -1;
    std::string output;
    Clock::time_point startedAt;
    Clock::time_point killAt;
    std::filesystem::path data;
    int index = 0;
};

Child Spawn(const std::vector<std::string>& command, const std::filesystem::path& data, int index)
{
    std::vector<std::string> args;
    for (std::string arg : command)
    {
        for (size_t at = arg.find("{data}"); at != std::string::npos; at = arg.find("{data}"))
            arg.replace(at, 6, data.string());
        args.push_back(arg);
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setpriority(PRIO_PROCESS, 0, 15); // the harness shares the machine
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Child child;
    child.pid = pid;
    child.out = pipeFds[0];
    child.data = data;
    child.index = index;
    return child;
}

// Reads what the child has written so far; false once its end of the pipe is closed.
bool ReadSome(Child& child)
{
    char buffer[4096];
    const ssize_t got = ::read(child.out, buffer, sizeof buffer);
    if (got > 0)
        child.output.append(buffer, static_cast<size_t>(got));
    return got > 0 || (got < 0 && errno == EINTR);
}

// Both stores as a restart opens them; what is wrong with the folder after kill `label`.
long long CheckFolder(const Child& child, bool killed, const std::vector<LedgerLine>& reference,
                      KillHarnessResult& result)
{
    const std::string label = fmt::format("kill {}", child.index);
    const std::vector<LedgerLine> seen = ParseLedger(child.output);
    if (seen.size() > reference.size() || !std::equal(seen.begin(), seen.end(), reference.begin()))
        result.failures.push_back(label + ": the child's coin ledger differs from the reference run's");

    Log::Clear();
    FilePreferences prefs(child.data / "preferences.json", {false, nullptr});
    JsonSaveFile save(child.data / "gameData.json", {false, nullptr});
    save.LoadCache();
    // A kill between a save's two renames leaves the file missing and its previous copy whole: the
    // store takes that copy back, which the coin check below then judges. Any other fall-back means a
    // file torn by a mere kill.
    for (const LogEntry& entry : Log::Entries())
    {
        if (entry.level < LogLevel::Warning)
            continue;
        if (entry.message.find("is missing; restored its previous good copy") != std::string::npos)
            ++result.restoredFromBackup;
        else
            result.failures.push_back(label + ": a store fell back after the kill: " + entry.message);
    }
    Log::Clear();
    if (std::filesystem::exists(child.data / "gameData.json") &&
        !save.GetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", SaveLocation::Cache))
        result.failures.push_back(label + ": the save file lacks its bootstrap key");

    // The coins of the last frame the child finished, and of the frame it was in when it died.
    const size_t done = std::min(seen.size(), reference.size());
    const long long before = done == 0 ? 0 : reference[done - 1].coins;
    const std::optional<LedgerLine> next =
        killed && done < reference.size() ? std::optional<LedgerLine>(reference[done]) : std::nullopt;
    const long long stored = prefs.GetInt("KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_COINS", 0);
    if (stored != before && (!next || stored != next->coins))
        result.failures.push_back(fmt::format("{}: {} coins stored; the last finished frame had {}{}", label, stored,
                                              before, next ? fmt::format(", the next {}", next->coins) : ""));
    // The same in the terms of earned and spent, for a child that started from an empty wallet.
    const LedgerLine last = done == 0 ? LedgerLine{} : reference[done - 1];
    const long long earnedMost = next ? next->earned : last.earned;
    const long long keptLeast = last.earned - (next ? next->spent : last.spent);
    if (stored > earnedMost || stored < keptLeast)
        result.failures.push_back(fmt::format("{}: {} coins stored, outside what was earned ({}) and kept", label,
                                              stored, earnedMost));
    if (!killed)
        return stored;
    // The reference's first line is the wallet's opening balance, the others its changes.
    if (done == 0)
        ++result.killedBeforeTheWallet;
    else if (done == 1)
        ++result.killedBeforeTheFirstCoin;
    else if (done < reference.size())
        ++result.killedWhileEarning;
    else
        ++result.killedAfterTheLastCoin;
    return stored;
}

// Starts the child again on the killed folder, as the player would start the game, and reads until
// its wallet is up: it must open with the coins the store holds.
void CheckRestart(const std::vector<std::string>& command, const Child& killed, long long stored,
                  KillHarnessResult& result)
{
    Child again = Spawn(command, killed.data, killed.index);
    std::vector<LedgerLine> seen;
    while (seen.empty() && ReadSome(again))
        seen = ParseLedger(again.output);
    ::kill(again.pid, SIGKILL);
    int status = 0;
    ::waitpid(again.pid, &status, 0);
    ::close(again.out);
    ++result.restarts;
    if (seen.empty())
        result.failures.push_back(fmt::format("kill {}: the restarted child never had its wallet up", killed.index));
    else if (seen.front().coins != stored)
        result.failures.push_back(fmt::format("kill {}: the restarted game opened its wallet with {} coins, the store "
                                              "holds {}",
                                              killed.index, seen.front().coins, stored));
}

} // namespace

KillHarnessResult RunKillHarness(const KillHarnessOptions& options)
{
    KillHarnessResult result;
    const std::filesystem::path work =
        options.workFolder.empty()
            ? std::filesystem::temp_directory_path() / fmt::format("timberloop-kill-{}", ::getpid())
            : options.workFolder;
    std::filesystem::create_directories(work);
    Log::SetEcho(false);

    // The reference: the whole run, unkilled.
    std::vector<LedgerLine> reference;
    {
        const Clock::time_point start = Clock::now();
        Child child = Spawn(options.child, work / "reference", 0);
        std::filesystem::create_directories(child.data);
        while (ReadSome(child))
        {
        }
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ::close(child.out);
        result.referenceSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        reference = ParseLedger(child.output);
        result.referenceLines = reference.size();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            result.failures.push_back(fmt::format("the reference run failed (status {})", status));
        std::filesystem::remove_all(child.data);
    }

    std::mt19937_64 random(options.seed);
    // Children running side by side run slower than the reference ran alone: the moments reach past
    // its time, and a child that ends before its moment is checked as a finished run.
    // A child that ends before its moment ran faster than the reference did: the moments are drawn
    // from then on within the fastest run seen, so a reference slowed by a busy machine does not
    // turn most children into finished runs.
    double span = 1.25 * std::max(result.referenceSeconds, 0.01);
    std::vector<Child> running;
    // Killed folders to start again once the kills are done, so that no restart delays a kill.
    std::vector<std::pair<Child, long long>> restarts;
    int started = 0;
    // Children that end before their moment are checked too but are no kill; the cap keeps a child
    // that always ends early from running forever.
    const int most = options.kills * 2 + 10;
    while (result.failures.empty() || !running.empty())
    {
        while (static_cast<int>(running.size()) < std::max(1, options.jobs) &&
               result.kills + static_cast<int>(running.size()) < options.kills && started < most &&
               result.failures.empty())
        {
            const std::filesystem::path data = work / fmt::format("kill-{}", started + 1);
            std::filesystem::create_directories(data);
            Child child = Spawn(options.child, data, started + 1);
            child.startedAt = Clock::now();
            child.killAt = child.startedAt + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                 std::uniform_real_distribution<double>(0.0, span)(random)));
            running.push_back(std::move(child));
            ++started;
        }
        if (running.empty())
            break;

        std::vector<pollfd> fds;
        for (const Child& child : running)
            fds.push_back({child.out, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 1);
        for (size_t i = 0; i < running.size();)
        {
            Child& child = running[i];
            bool open = true;
            if (fds[i].revents != 0)
                open = ReadSome(child);
            const bool due = Clock::now() >= child.killAt;
            if (!due && open)
            {
                ++i;
                continue;
            }
            if (due && open)
                ::kill(child.pid, SIGKILL);
            int status = 0;
            ::waitpid(child.pid, &status, 0);
            while (ReadSome(child))
            {
            }
            ::close(child.out);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (killed)
                ++result.kills;
            else
            {
                ++result.finishedFirst;
                span = std::min(span, std::chrono::duration<double>(Clock::now() - child.startedAt).count());
            }
            if (!killed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
                result.failures.push_back(fmt::format("kill {}: the child ended with status {}", child.index, status));
            const long long stored = CheckFolder(child, killed, reference, result);
            if (killed && options.restartEvery > 0 && result.kills % options.restartEvery == 0)
                restarts.push_back({std::move(child), stored});
            else
                std::filesystem::remove_all(child.data);
            fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& [child, stored] : restarts)
    {
        CheckRestart(options.child, child, stored, result);
        std::filesystem::remove_all(child.data);
    }
    if (options.workFolder.empty())
        std::filesystem::remove_all(work);
    Log::SetEcho(true);
    return result;
}

} // namespace tl::app
