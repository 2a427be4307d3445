/*
 * Answers the balance command with a line on stderr and exit code 2, running nothing.
 */
#include "app/Commands.h"

#include <cstdio>

namespace tl::app
{

int NotYetAvailable(const std::string& command)
{
    std::fprintf(stderr, "timberloop %s: not available yet in this build\n", command.c_str());
    return 2;
}

int BalanceCommand(const CommonOptions&)
{
    return NotYetAvailable("balance");
}

} // namespace tl::app
