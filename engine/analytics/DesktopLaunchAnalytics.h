#pragma once

#include "platform/services/LaunchAnalytics.h"

#include <cstddef>

namespace tl
{

/// The launch analytics SDK on the desktop, which has nowhere to report to: it keeps whether it was
/// started, and with a key of which length, and logs the start (never the key).
class DesktopLaunchAnalytics final : public LaunchAnalytics
{
public:
    void Start(const Secret& apiKey) override;
    bool IsStarted() const override { return m_Started; }
    /// Length of the key it was started with; 0 before a start.
    size_t KeyLength() const { return m_KeyLength; }

private:
    bool m_Started = false;
    size_t m_KeyLength = 0;
};

} // namespace tl
