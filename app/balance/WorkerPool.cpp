/*
 * Runs a batch of child processes with a limit on how many live at once. The pool starts jobs
 * until the limit is reached, then blocks until some child ends, stores how it ended and refills
 * the free slot. A map from pid to job index ties each ended child to its result, so results keep
 * job order whatever order the children end in. Progress is reported through a callback on the
 * calling thread.
 */
#include "app/balance/WorkerPool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tl::app
{
namespace
{

/// Starts one job; its pid, or -1 with `result.error` set.
pid_t StartJob(const PoolJob& job, PoolResult& result)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions take place in the child, in the order added. Standard input is the null
    // device, so children do not read from the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Has to follow the opening of the log, because it copies what stdout is at that point. Both
    // streams then share one file position and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The pointers borrow the job's strings, which outlive the spawn call. The list must end in a
    // null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : job.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The spawn call returns its error number rather than setting errno. An empty command line
    // gets EINVAL here, as there is no program name to pass.
    const int error =
        job.arguments.empty() ? EINVAL : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
    {
        result.error = "cannot start " +
                       (job.arguments.empty() ? std::string("(nothing)") : job.arguments[0]) + ": " +
                       std::strerror(error);
        return -1;
    }
    return pid;
}

} // namespace

std::string PoolResult::Describe() const
{
    // A start error comes first, then a signal, since the exit code is still -1 in both cases.
    if (!error.empty())
        return error;
    if (signal != 0)
        return "killed by signal " + std::to_string(signal);
    return "exit code " + std::to_string(exitCode);
}

std::vector<PoolResult> RunPool(std::span<const PoolJob> jobs, int workers, const PoolProgress& progress)
{
    // Sized up front, so an index stays valid for the whole run and StartJob can write its error
    // straight into the slot.
    std::vector<PoolResult> results(jobs.size());
    std::map<pid_t, size_t> running;
    size_t next = 0;
    int done = 0;
    int failed = 0;
    const int total = static_cast<int>(jobs.size());
    auto finished = [&](const PoolResult& result)
    {
        ++done;
        if (!result.Ok())
            ++failed;
        if (progress)
            progress(done, failed, total);
    };
    // Zero or a negative count becomes one worker; otherwise no job would start and the loop would
    // not end.
    const size_t limit = static_cast<size_t>(workers < 1 ? 1 : workers);
    while (next < jobs.size() || !running.empty())
    {
        // With 5 jobs and 2 workers, jobs 0 and 1 start, and job 2 follows once either ends. A job
        // that cannot start counts as finished at once and takes no slot.
        while (next < jobs.size() && running.size() < limit)
        {
            const size_t index = next++;
            const pid_t pid = StartJob(jobs[index], results[index]);
            if (pid < 0)
                finished(results[index]);
            else
                running.emplace(pid, index);
        }
        if (running.empty())
            continue;
        int status = 0;
        // Waits for any child of this process, including ones started elsewhere. Those are reaped
        // here as well and skipped below, so a caller should not have children of its own to wait
        // for.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0)
        {
            if (errno == EINTR)
                continue;
            // No child left to wait for: whatever is still listed cannot be ours any more.
            for (const auto& [lost, index] : running)
                results[index].error = "lost track of the child process " + std::to_string(lost);
            running.clear();
            continue;
        }
        const auto it = running.find(pid);
        if (it == running.end())
            continue;
        PoolResult& result = results[it->second];
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
        // The pid goes before the next job starts: once reaped, the system may give it to a new
        // child, and emplace would not replace an old entry. `result` refers to the vector and
        // stays valid.
        running.erase(it);
        finished(result);
    }
    return results;
}

PoolProgress TerminalProgress(std::string label)
{
    const bool terminal = isatty(STDERR_FILENO) != 0;
    return [terminal, label = std::move(label)](int done, int failed, int total)
    {
        if (!terminal)
        {
            std::fprintf(stderr, "%s: %d/%d runs ended, %d failed\n", label.c_str(), done, total, failed);
            return;
        }
        constexpr int kWidth = 30;
        // 12 of 40 runs give 12 * 30 / 40 = 9 marks and 21 dots. A total of zero draws a full bar.
        const int filled = total > 0 ? done * kWidth / total : kWidth;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.append(static_cast<size_t>(kWidth - filled), '.');
        // The carriage return redraws the same line, so the newline is held back until the last
        // run has ended.
        std::fprintf(stderr, "\r%s [%s] %d/%d runs, %d failed", label.c_str(), bar.c_str(), done, total,
                     failed);
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

} // namespace tl::app
