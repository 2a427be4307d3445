/*
 * Tallies each vibration in the slot of its type and logs it; the total is summed from the slots
 * on demand.
 */
#include "engine/haptics/DesktopHaptics.h"

#include "platform/core/Log.h"

#include <numeric>

namespace tl
{

void DesktopHaptics::Play(HapticType type)
{
    if (!m_Supported)
        return;
    ++m_Counts[static_cast<size_t>(type)];
    Log::Debug("haptics: ", ToString(type));
}

int DesktopHaptics::TotalCount() const
{
    return std::accumulate(m_Counts.begin(), m_Counts.end(), 0);
}

} // namespace tl
