/*
 * Appends analytics events to a file as one JSON object per line and reads such a file back.
 * Initialize opens the file once, and both event methods go through Append, which stamps the time
 * from the injected clock and flushes each line. Events sent before Initialize, or after the file
 * failed to open, are dropped. ReadAnalyticsFile accepts the same fields and skips lines it cannot
 * use.
 */
#include "engine/analytics/FileAnalytics.h"

#include "platform/core/Log.h"

#include <ctime>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tl
{

using nlohmann::json;

std::string FormatAnalyticsTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch());
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    auto millis = sinceEpoch - seconds;
    // The cast rounds towards zero, so times before 1970 leave negative milliseconds. For -1 ms,
    // seconds 0 and millis -1 become -1 and 999, which prints as 23:59:59.999 of the day before.
    if (millis.count() < 0)
    {
        seconds -= std::chrono::seconds(1);
        millis += std::chrono::seconds(1);
    }
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm utc{};
    gmtime_r(&t, &utc);
    // Written field by field: no locale may change a digit.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis.count());
}

FileAnalytics::FileAnalytics(std::filesystem::path file, AnalyticsSettings settings, Clock clock)
    : m_Path(std::move(file)), m_Settings(std::move(settings)), m_Clock(std::move(clock))
{
    // An empty clock falls back to the system clock, so Append can call it without a check.
    if (!m_Clock)
        m_Clock = [] { return std::chrono::system_clock::now(); };
}

FileAnalytics::~FileAnalytics()
{
    if (m_File != nullptr)
        std::fclose(m_File);
}

void FileAnalytics::Initialize()
{
    if (m_Initialized)
        return;
    // Set before the file is opened, so a failed open is not tried again.
    m_Initialized = true;
    // Append mode keeps earlier runs and also allows reading, which the check of the last byte
    // needs. In an empty file the seek back fails and no newline is added.
    m_File = std::fopen(m_Path.c_str(), "a+b");
    if (m_File == nullptr)
    {
        Log::Error(fmt::format("analytics file {} cannot be opened; events are dropped", m_Path.string()));
        return;
    }
    // A run that died mid-line left a torn line: end it so the next event starts a line of its own.
    if (std::fseek(m_File, -1, SEEK_END) == 0 && std::fgetc(m_File) != '\n')
        std::fputc('\n', m_File);
    std::fflush(m_File);
    Log::Info(fmt::format("analytics: events go to {} (game key {}, secret key {})", m_Path.string(),
                          m_Settings.gameKey.IsSet() ? "set" : "not set",
                          m_Settings.secretKey.IsSet() ? "set" : "not set"));
}

void FileAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view name)
{
    Append({AnalyticsEventKind::Progression, status, std::string(name)});
}

void FileAnalytics::DesignEvent(std::string_view name)
{
    // The status is only a filler here; Append does not write it for design events.
    Append({AnalyticsEventKind::Design, ProgressionStatus::Start, std::string(name)});
}

void FileAnalytics::Append(const AnalyticsEvent& event)
{
    if (!m_Initialized)
    {
        if (!m_WarnedEarly)
            Log::Warning(fmt::format(
                "analytics: event \"{}\" sent before the service was initialised; dropped", event.name));
        m_WarnedEarly = true;
        return;
    }
    if (m_File == nullptr)
        return;
    json line = {{"time", FormatAnalyticsTime(m_Clock())}};
    if (event.kind == AnalyticsEventKind::Progression)
    {
        line["event"] = "progression";
        line["status"] = ToString(event.status);
    }
    else
        line["event"] = "design";
    line["name"] = event.name;
    // Invalid UTF-8 in a name is replaced rather than making dump throw, and a newline in a name
    // is escaped, so an event stays on one line.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), m_File);
    std::fflush(m_File);
}

// Returns the usable entries in file order; a file that cannot be opened gives an empty list.
std::vector<AnalyticsLogEntry> ReadAnalyticsFile(const std::filesystem::path& file)
{
    std::vector<AnalyticsLogEntry> entries;
    std::ifstream in(file, std::ios::binary);
    std::string text;
    while (std::getline(in, text))
    {
        // With exceptions turned off, a torn line yields a discarded value and is skipped below.
        // Each field is tested with contains before it is read, because indexing a const object
        // needs the key to exist.
        const json line = json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object() || !line.contains("time") || !line["time"].is_string() ||
            !line.contains("name") || !line["name"].is_string() || !line.contains("event"))
            continue;
        AnalyticsLogEntry entry;
        entry.time = line["time"].get<std::string>();
        entry.event.name = line["name"].get<std::string>();
        if (line["event"] == "design")
            entry.event.kind = AnalyticsEventKind::Design;
        else if (line["event"] == "progression" &&
                 (line.value("status", "") == "Start" || line.value("status", "") == "Complete"))
        {
            entry.event.kind = AnalyticsEventKind::Progression;
            entry.event.status =
                line["status"] == "Start" ? ProgressionStatus::Start : ProgressionStatus::Complete;
        }
        else
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace tl
