#pragma once

namespace tl
{

/// The vibration kinds the game plays.
enum class HapticType
{
    LightImpact,
    Success,
};

/// The number of HapticType values.
inline constexpr int HapticTypeCount = 2;

/// Phone vibrations. On a device without a vibration motor `IsSupported` is false and `Play` does
/// nothing.
class Haptics
{
public:
    virtual ~Haptics() = default;

    /// True when the device can play vibrations.
    virtual bool IsSupported() const = 0;
    /// Plays one vibration of `type` at once; ignored when unsupported.
    virtual void Play(HapticType type) = 0;
};

inline const char* ToString(HapticType type)
{
    switch (type)
    {
    case HapticType::LightImpact:
        return "light impact";
    case HapticType::Success:
        return "success";
    }
    return "?";
}

} // namespace tl
