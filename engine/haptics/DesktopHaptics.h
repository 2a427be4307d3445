#pragma once

#include "platform/services/Haptics.h"

#include <array>
#include <cstddef>

namespace tl
{

/// Haptics on a desktop, which has no motor: each vibration is counted and written to the log (at
/// debug level, so that a burst of pulses does not flood the console).
class DesktopHaptics final : public Haptics
{
public:
    /// `supported` is what IsSupported answers; a desktop stands in for a phone that vibrates.
    explicit DesktopHaptics(bool supported = true) : m_Supported(supported) {}

    bool IsSupported() const override { return m_Supported; }
    /// Counts and logs one vibration; does nothing when unsupported.
    void Play(HapticType type) override;

    /// Vibrations of `type` played so far.
    int Count(HapticType type) const { return m_Counts[static_cast<size_t>(type)]; }
    int TotalCount() const;

private:
    bool m_Supported;
    std::array<int, HapticTypeCount> m_Counts{};
};

} // namespace tl
