#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tl
{

enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error,
};

struct LogEntry
{
    LogLevel level;
    std::string message;
};

/// The process-wide log. Lines go to stderr (at or above the echo level) and into a ring of recent
/// entries that tests and the autopilot read back.
class Log
{
public:
    static void Write(LogLevel level, std::string message);

    template <class... Args>
    static void Debug(const Args&... args)
    {
        Write(LogLevel::Debug, Concat(args...));
    }
    template <class... Args>
    static void Info(const Args&... args)
    {
        Write(LogLevel::Info, Concat(args...));
    }
    template <class... Args>
    static void Warning(const Args&... args)
    {
        Write(LogLevel::Warning, Concat(args...));
    }
    template <class... Args>
    static void Error(const Args&... args)
    {
        Write(LogLevel::Error, Concat(args...));
    }

    /// Entries kept since the last Clear, oldest first (at most Capacity()).
    static const std::vector<LogEntry>& Entries();
    /// True when a kept entry at `level` or above contains `text`.
    static bool Contains(std::string_view text, LogLevel level = LogLevel::Debug);
    static size_t Count(std::string_view text, LogLevel level = LogLevel::Debug);
    static void Clear();
    static size_t Capacity() { return 4096; }

    /// Lines below this level are kept but not printed. Default: Info.
    static void SetEchoLevel(LogLevel level);
    static void SetEcho(bool enabled);

    template <class... Args>
    static std::string Concat(const Args&... args)
    {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

std::string_view ToString(LogLevel level);

} // namespace tl
