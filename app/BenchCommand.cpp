/*
 * Replaces the running process with the benchmark program found beside this executable, passing
 * the benchmark arguments on unchanged.
 */
#include "app/Commands.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace tl::app
{

// The scenarios live in the benchmark program next to this one, built with Google Benchmark.
int BenchCommand(const CommonOptions&, const std::vector<std::string>& benchmarkArgs)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path program = self.parent_path() / "timberloop_bench";
    if (error || !std::filesystem::exists(program))
    {
        std::fprintf(stderr, "timberloop bench: %s is missing; build it with `make build`\n",
                     program.c_str());
        return 1;
    }
    std::vector<std::string> args{program.string()};
    args.insert(args.end(), benchmarkArgs.begin(), benchmarkArgs.end());
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // stay untouched until execv.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails, since on success it does not return.
    std::perror("timberloop bench");
    return 1;
}

} // namespace tl::app
