/*
 * Marks launch analytics as started on the first call with a set key; a call without one changes
 * nothing, so a later call can still start it.
 */
#include "engine/analytics/DesktopLaunchAnalytics.h"

#include "platform/core/Log.h"

namespace tl
{

void DesktopLaunchAnalytics::Start(const Secret& apiKey)
{
    if (m_Started)
        return;
    if (!apiKey.IsSet())
    {
        Log::Warning("launch analytics: no API key; not started");
        return;
    }
    m_Started = true;
    m_KeyLength = apiKey.Length();
    Log::Info("launch analytics: started");
}

} // namespace tl
