/*
 * Runs a private Xvfb display for as long as the object lives. Start finds the program, spawns it
 * with a pipe, waits for the display number to come back through it and points DISPLAY there; the
 * destructor restores the variable and stops the server. Windowing code must therefore connect
 * after Start and be done before the destructor runs.
 */
#include "engine/viewer/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tl
{
namespace
{

// Limits each wait for output in ReadDisplayNumber.
constexpr int kStartTimeoutMs = 10000;

std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        // The last folder has no colon after it, so the end falls back to the text's size. For
        // "/usr/bin:/bin" the ranges are 0-8 and 9-13; start then becomes 14, past size 13, and
        // the loop ends.
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

/// Reads the display number Xvfb writes to `fd` once it accepts connections; -1 on time-out or exit.
int ReadDisplayNumber(int fd)
{
    std::string text;
    pollfd waiting{fd, POLLIN, 0};
    while (::poll(&waiting, 1, kStartTimeoutMs) > 0)
    {
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        // Zero means end of file: the child has gone. It is seen only because Start closes its own
        // copy of the write end first.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        // The number may arrive in pieces, so "9" and then "9\n" must be read as 99; the newline
        // marks it complete.
        if (text.find('\n') != std::string::npos)
            return std::atoi(text.c_str());
    }
    return -1;
}

} // namespace

std::unique_ptr<XvfbServer> XvfbServer::Start(std::string& error)
{
    const std::string program = FindProgram("Xvfb");
    if (program.empty())
    {
        error = "Xvfb is not installed (tools/setup.sh installs xvfb)";
        return nullptr;
    }
    int fds[2];
    if (::pipe(fds) != 0)
    {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The write end stays open in the child, which learns its descriptor number from this
    // argument.
    const std::string fdText = std::to_string(fds[1]);
    std::vector<std::string> args{program,        "-displayfd", fdText, "-screen", "0",
                                  "1280x1024x24", "-nolisten",  "tcp",  "-noreset"};
    // These pointers reach into args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns the error code itself, so errno is not used here.
    if (spawned != 0)
    {
        ::close(fds[0]);
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return nullptr;
    }
    const int display = ReadDisplayNumber(fds[0]);
    ::close(fds[0]);
    if (display < 0)
    {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        error = program + " did not start within " + std::to_string(kStartTimeoutMs / 1000) + " s";
        return nullptr;
    }
    std::unique_ptr<XvfbServer> server(new XvfbServer());
    server->m_Pid = pid;
    server->m_Display = ":" + std::to_string(display);
    if (const char* old = std::getenv("DISPLAY"))
    {
        server->m_HadDisplay = true;
        // Copied, because the setenv below may invalidate the pointer from getenv.
        server->m_OldDisplay = old;
    }
    ::setenv("DISPLAY", server->m_Display.c_str(), 1);
    return server;
}

// Waiting after the signal reaps the child, so no zombie process is left.
XvfbServer::~XvfbServer()
{
    if (m_HadDisplay)
        ::setenv("DISPLAY", m_OldDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    ::kill(m_Pid, SIGTERM);
    ::waitpid(m_Pid, nullptr, 0);
}

} // namespace tl
