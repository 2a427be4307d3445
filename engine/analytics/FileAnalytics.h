#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/Settings.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tl
{

/// The analytics service on the desktop: each event becomes one JSON line with a UTC timestamp,
/// appended to a file, e.g.
///   {"time":"2024-05-01T12:00:00.250Z","event":"progression","status":"Start","name":"Level_1"}
///   {"time":"2024-05-01T12:00:09.000Z","event":"design","name":"upgrade_PLAYER_SPEED002"}
/// Lines are flushed to the operating system at once but not synced: a power cut may lose the last
/// few, and a torn last line is skipped by ReadAnalyticsFile and closed off by the next run.
class FileAnalytics final : public Analytics
{
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// Events go to `file` once initialised. `clock` gives the timestamps (the system clock if empty).
    FileAnalytics(std::filesystem::path file, AnalyticsSettings settings, Clock clock = {});
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    /// Opens the file for appending (creating it when missing); logs an error when it cannot.
    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override;
    void DesignEvent(std::string_view name) override;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    void Append(const AnalyticsEvent& event);

    std::filesystem::path m_Path;
    AnalyticsSettings m_Settings;
    Clock m_Clock;
    std::FILE* m_File = nullptr;
    bool m_Initialized = false;
    bool m_WarnedEarly = false;
};

/// One line of an analytics file.
struct AnalyticsLogEntry
{
    std::string time; ///< ISO 8601, UTC, milliseconds: "2024-05-01T12:00:00.250Z".
    AnalyticsEvent event;
};

/// The events of an analytics file, oldest first; lines that are torn or not events are skipped.
std::vector<AnalyticsLogEntry> ReadAnalyticsFile(const std::filesystem::path& file);

/// `time` as the analytics files write it.
std::string FormatAnalyticsTime(std::chrono::system_clock::time_point time);

} // namespace tl
