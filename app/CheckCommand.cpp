/*
 * Checks content files and turns the outcome into an exit code. Paths given by the caller are
 * checked as they are; without them the default folder is searched for and becomes the single
 * target.
 */
#include "app/Commands.h"
#include "platform/data/ContentCheck.h"

#include <cstdio>
#include <cstdlib>

namespace tl::app
{

std::filesystem::path DefaultContentFolder()
{
    // An empty variable counts as unset; any other value is returned without a look at whether the
    // folder exists.
    if (const char* folder = std::getenv("TIMBERLOOP_CONTENT"); folder != nullptr && *folder != '\0')
        return folder;
    std::error_code ec;
    std::filesystem::path found = FindContentFolder(std::filesystem::current_path(ec));
    if (!found.empty())
        return found;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    // ec was also passed to current_path, but read_symlink sets or clears it afresh, so only its
    // own failure counts here.
    if (ec)
        return {};
    return FindContentFolder(executable.parent_path());
}

int CheckCommand(const CommonOptions&, const std::vector<std::filesystem::path>& paths)
{
    std::vector<std::filesystem::path> targets = paths;
    if (targets.empty())
    {
        std::filesystem::path content = DefaultContentFolder();
        if (content.empty())
        {
            std::fprintf(stderr,
                         "timberloop check: no content folder found (a content/ folder with a build.json, "
                         "above the working directory or the executable); name one, or set "
                         "TIMBERLOOP_CONTENT\n");
            return 1;
        }
        targets.push_back(content);
    }
    CheckReport report = CheckContent(targets);
    for (const DataError& error : report.errors)
        std::printf("%s\n", error.ToString().c_str());
    std::printf("timberloop check: %zu file%s, %zu error%s\n", report.files, report.files == 1 ? "" : "s",
                report.errors.size(), report.errors.size() == 1 ? "" : "s");
    return report.Ok() ? 0 : 1;
}

} // namespace tl::app
