/*
 * Keeps one process-wide list of log entries along with the echo settings. Write prints and
 * stores; the queries read only what is still stored.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace tl
{
namespace
{

struct LogState
{
    std::vector<LogEntry> entries;
    LogLevel echoLevel = LogLevel::Info;
    bool echo = true;
};

LogState& State()
{
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState state;
    return state;
}

} // namespace

std::string_view ToString(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string message)
{
    LogState& state = State();
    // Passing data() to %s works because ToString returns views of whole string literals, which
    // end in a null.
    if (state.echo && level >= state.echoLevel)
        std::fprintf(stderr, "[%s] %s\n", ToString(level).data(), message.c_str());
    // At 4096 entries the oldest 2048 go at once, so the cost of shifting the rest is not paid on
    // each write.
    if (state.entries.size() >= Capacity())
        state.entries.erase(state.entries.begin(), state.entries.begin() + Capacity() / 2);
    state.entries.push_back({level, std::move(message)});
}

const std::vector<LogEntry>& Log::Entries()
{
    return State().entries;
}

size_t Log::Count(std::string_view text, LogLevel level)
{
    size_t n = 0;
    // Levels compare by their order in the enum, and an empty text matches every message.
    for (const LogEntry& e : State().entries)
        if (e.level >= level && e.message.find(text) != std::string::npos)
            ++n;
    return n;
}

bool Log::Contains(std::string_view text, LogLevel level)
{
    return Count(text, level) > 0;
}

void Log::Clear()
{
    State().entries.clear();
}

void Log::SetEchoLevel(LogLevel level)
{
    State().echoLevel = level;
}

void Log::SetEcho(bool enabled)
{
    State().echo = enabled;
}

} // namespace tl
