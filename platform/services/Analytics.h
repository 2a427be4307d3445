#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl
{

/// The status of a progression event.
enum class ProgressionStatus
{
    Start,
    Complete,
};

enum class AnalyticsEventKind
{
    Progression,
    Design,
};

/// One event as the analytics service received it.
struct AnalyticsEvent
{
    AnalyticsEventKind kind = AnalyticsEventKind::Design;
    ProgressionStatus status = ProgressionStatus::Start; ///< Progression events only.
    std::string name;

    bool operator==(const AnalyticsEvent&) const = default;
};

/// The analytics service: progression events (a status and a name) and design events (a name).
/// Events sent before `Initialize` are dropped, as a real service does, with one warning.
class Analytics
{
public:
    virtual ~Analytics() = default;

    /// Starts the service with its own configuration. Calling it again does nothing.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    /// Sends a progression event: `status` and one name ("Level_3").
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
    /// Sends a design event with one name ("upgrade_PLAYER_SPEED002").
    virtual void DesignEvent(std::string_view name) = 0;
};

/// Keeps every event in memory, in the order sent: what tests read back.
class AnalyticsRecorder final : public Analytics
{
public:
    void Initialize() override { m_Initialized = true; }
    bool IsInitialized() const override { return m_Initialized; }
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override
    {
        if (m_Initialized)
            m_Events.push_back({AnalyticsEventKind::Progression, status, std::string(name)});
        else
            ++m_Dropped;
    }
    void DesignEvent(std::string_view name) override
    {
        if (m_Initialized)
            m_Events.push_back({AnalyticsEventKind::Design, ProgressionStatus::Start, std::string(name)});
        else
            ++m_Dropped;
    }

    /// Events received since start or the last Clear, oldest first.
    const std::vector<AnalyticsEvent>& Events() const { return m_Events; }
    /// Events sent before Initialize.
    int DroppedCount() const { return m_Dropped; }
    void Clear() { m_Events.clear(); }

private:
    std::vector<AnalyticsEvent> m_Events;
    int m_Dropped = 0;
    bool m_Initialized = false;
};

inline const char* ToString(ProgressionStatus status)
{
    return status == ProgressionStatus::Start ? "Start" : "Complete";
}

} // namespace tl
