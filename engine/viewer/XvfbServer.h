#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace tl
{

/// A virtual X server (Xvfb) of this process, for windows where no desktop is: tests, benchmarks,
/// screenshots on a build machine. While it runs, DISPLAY names it; the old DISPLAY comes back when
/// it stops.
class XvfbServer
{
public:
    /// Starts Xvfb on a free display and points DISPLAY at it; null, with `error` saying why, when
    /// Xvfb is not installed or does not start within a few seconds.
    static std::unique_ptr<XvfbServer> Start(std::string& error);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":N"
    const std::string& Display() const { return m_Display; }

private:
    XvfbServer() = default;

    pid_t m_Pid = -1;
    std::string m_Display;
    std::string m_OldDisplay;
    bool m_HadDisplay = false;
};

} // namespace tl
