/*
 * Keeps each run as a folder of small files and reads such folders back into records.
 * PrepareRunFolder lays the folder out before the run, WriteExitCode adds the result afterwards,
 * and LoadRuns turns the folders it finds into RunRecords. The path helpers fix the file names in
 * one place, so writers and readers agree. A run that failed or has not ended still yields a
 * record, with the reason in its problem text.
 */
#include "app/balance/BalanceRuns.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tl::app
{
namespace
{

// A file that cannot be opened reads as an empty string, so callers see missing and empty files
// alike.
std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The last `count` lines of the run's log, for a failure report.
std::string LogTail(const std::filesystem::path& folder, size_t count = 3)
{
    std::istringstream lines(ReadWholeFile(RunLogFile(folder)));
    std::vector<std::string> tail;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty())
            continue;
        tail.push_back(line);
        // Drops the oldest line once there is one too many: with a count of 3, the lines a, b, c,
        // d leave b, c, d.
        if (tail.size() > count)
            tail.erase(tail.begin());
    }
    std::string text;
    for (const std::string& line : tail)
        text += (text.empty() ? "" : " | ") + line;
    return text;
}

// Checks run.json, then the exit code, then the series; the first two return at once on a problem,
// so the series is read only for a run that exited with 0.
RunRecord LoadRun(const std::filesystem::path& folder)
{
    RunRecord run;
    run.folder = folder;
    run.name = folder.filename().string();
    // The false turns off parse exceptions: empty or malformed text comes back as a discarded
    // value instead.
    const nlohmann::json info = nlohmann::json::parse(ReadWholeFile(RunInfoFile(folder)), nullptr, false);
    if (info.is_discarded() || !info.is_object())
    {
        run.problem = "run.json is missing or broken";
        return run;
    }
    run.group = info.value("group", std::string());
    run.seed = info.value("seed", uint64_t{0});
    run.overrides = info.value("overrides", std::vector<std::string>());
    std::istringstream exit(ReadWholeFile(RunExitFile(folder)));
    // Extraction fails on empty or non-numeric text and leaves exitCode unset, which keeps "has
    // not ended" apart from code 0.
    if (int code = 0; exit >> code)
        run.exitCode = code;
    if (!run.exitCode)
    {
        run.problem = "has not ended (no exit-code)";
        return run;
    }
    if (*run.exitCode != 0)
    {
        run.problem = "exit code " + std::to_string(*run.exitCode);
        if (std::string tail = LogTail(folder); !tail.empty())
            run.problem += ": " + tail;
        return run;
    }
    SeriesRead read = ReadSeries(RunSeriesFile(folder));
    if (!read.Ok())
        run.problem = read.error;
    else if (read.series.rows.empty())
        run.problem = "the series has no rows";
    run.series = std::move(read.series);
    return run;
}

} // namespace

std::filesystem::path RunInfoFile(const std::filesystem::path& folder)
{
    return folder / "run.json";
}
std::filesystem::path RunSeriesFile(const std::filesystem::path& folder)
{
    return folder / "series.csv";
}
std::filesystem::path RunLogFile(const std::filesystem::path& folder)
{
    return folder / "run.log";
}
std::filesystem::path RunExitFile(const std::filesystem::path& folder)
{
    return folder / "exit-code";
}
std::filesystem::path RunDataFolder(const std::filesystem::path& folder)
{
    return folder / "data";
}

std::string WriteTextFile(const std::filesystem::path& file, const std::string& text)
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // still reported.
    out.close();
    return out ? std::string() : "cannot write " + file.string();
}

std::string PrepareRunFolder(const std::filesystem::path& folder, const std::string& group, uint64_t seed,
                             std::span<const std::string> overrides, const std::vector<std::string>& command)
{
    std::error_code ec;
    // Clears old results first, so that an earlier exit-code or series is not taken for this
    // run's.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(RunDataFolder(folder), ec);
    if (ec)
        return "cannot create " + RunDataFolder(folder).string() + ": " + ec.message();
    nlohmann::json info;
    info["group"] = group;
    info["seed"] = seed;
    info["overrides"] = std::vector<std::string>(overrides.begin(), overrides.end());
    info["command"] = command;
    return WriteTextFile(RunInfoFile(folder), info.dump(2) + "\n");
}

void WriteExitCode(const std::filesystem::path& folder, int code)
{
    WriteTextFile(RunExitFile(folder), std::to_string(code) + "\n");
}

std::vector<RunRecord> LoadRuns(const std::filesystem::path& out)
{
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(out / "runs", ec))
        if (entry.is_directory())
            folders.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the order of the records, and of
    // anything derived from it, repeatable.
    std::sort(folders.begin(), folders.end());
    std::vector<RunRecord> runs;
    for (const std::filesystem::path& folder : folders)
        runs.push_back(LoadRun(folder));
    return runs;
}

} // namespace tl::app
