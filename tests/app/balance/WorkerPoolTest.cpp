/*
 * Runs real shell children through RunPool and checks how their ends are reported and how many run
 * at once. Results are matched to jobs by index, whatever order the children finish in, while a
 * callback reports progress as jobs end. The second test has the children write a shared record
 * from which the number running at each moment is rebuilt.
 */
#include "app/balance/WorkerPool.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tl::app
{
namespace
{

// The index goes into the log name, which keeps the output of children running side by side apart.
PoolJob ShellJob(const test::ScratchFolder& folder, int index, const std::string& script)
{
    return {{"/bin/sh", "-c", script}, folder / ("job-" + std::to_string(index) + ".log")};
}

TEST(WorkerPoolTest, EveryJobRunsInItsOwnProcessAndEndsAsItsChildDid)
{
    test::ScratchFolder folder;
    std::vector<PoolJob> jobs;
    // Exit codes repeat 0, 1, 2, so jobs 1, 2, 4 and 5 fail and jobs 0 and 3 succeed.
    for (int i = 0; i < 6; ++i)
        jobs.push_back(ShellJob(folder, i,
                                "echo job " + std::to_string(i) + "; echo to stderr >&2; exit " +
                                    std::to_string(i % 3)));
    // The shell sends the signal to itself, since $$ is its own process id, and so ends without an
    // exit code.
    jobs.push_back(ShellJob(folder, 6, "kill -9 $$"));
    // A program that cannot be started still takes a place in the results and is counted as a
    // failed job.
    jobs.push_back({{(folder / "no-such-program").string()}, folder / "job-7.log"});

    std::vector<std::array<int, 3>> calls;
    const std::vector<PoolResult> results = RunPool(jobs, 3,
                                                    [&calls](int done, int failed, int total) {
                                                        calls.push_back({done, failed, total});
                                                    });

    ASSERT_EQ(results.size(), 8u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(results[i].exitCode, i % 3) << i;
        EXPECT_EQ(results[i].Ok(), i % 3 == 0) << i;
        // Standard output and standard error share one log, in the order they were written.
        EXPECT_EQ(test::ReadFileBytes(jobs[i].log), "job " + std::to_string(i) + "\nto stderr\n");
    }
    EXPECT_EQ(results[6].signal, 9);
    EXPECT_EQ(results[6].Describe(), "killed by signal 9");
    EXPECT_FALSE(results[7].Ok());
    EXPECT_NE(results[7].Describe().find("cannot start"), std::string::npos) << results[7].Describe();

    ASSERT_EQ(calls.size(), 8u) << "one report per ended job";
    EXPECT_EQ(calls.back()[0], 8);
    EXPECT_EQ(calls.back()[1], 6) << "four non-zero exits, a signal and a start failure";
    EXPECT_EQ(calls.back()[2], 8);
}

// Each job notes its start and end in one shared file (appends of a line are atomic); at no point
// of that record are more jobs running than the pool has workers.
TEST(WorkerPoolTest, NoMoreJobsRunAtOnceThanThereAreWorkers)
{
    test::ScratchFolder folder;
    const std::string record = (folder / "record").string();
    std::vector<PoolJob> jobs;
    // The short sleep holds each job open long enough for jobs to overlap; otherwise too many
    // workers might go unnoticed.
    for (int i = 0; i < 9; ++i)
        jobs.push_back(
            ShellJob(folder, i, "echo start >> '" + record + "'; sleep 0.05; echo end >> '" + record + "'"));
    for (const int workers : {1, 2, 4})
    {
        // Jobs append to the record, so it is emptied before each pool size.
        test::WriteFileBytes(record, "");
        const std::vector<PoolResult> results = RunPool(jobs, workers);
        for (const PoolResult& result : results)
            EXPECT_TRUE(result.Ok()) << result.Describe();
        std::istringstream lines(test::ReadFileBytes(record));
        int running = 0;
        int most = 0;
        int starts = 0;
        for (std::string line; std::getline(lines, line);)
        {
            // Replays the record as a counter: start, start, end, start gives 1, 2, 1, 2 and a
            // peak of 2.
            running += line == "start" ? 1 : -1;
            starts += line == "start" ? 1 : 0;
            most = std::max(most, running);
        }
        EXPECT_EQ(starts, 9);
        EXPECT_EQ(running, 0);
        // The peak may stay below the worker count on a busy machine, so only the upper limit is
        // checked.
        EXPECT_LE(most, workers);
    }
}

} // namespace
} // namespace tl::app
