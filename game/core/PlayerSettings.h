#pragma once

#include <string_view>

namespace tg
{

/// The player's two switches, kept in the preferences store as integers: 1 on (the default), 0 off.
/// Any other value counts as off. Read at every use, so a toggle takes effect at once.
namespace PlayerSettings
{

inline constexpr std::string_view kSoundKey = "Sound";
inline constexpr std::string_view kHapticKey = "Haptic";
inline constexpr int kOn = 1;
inline constexpr int kOff = 0;

/// The stored value of `key` (kOn when absent).
int Read(std::string_view key);
/// Stores `value` under `key`; nothing without a preferences store.
void Write(std::string_view key, int value);

inline bool IsSoundOn()
{
    return Read(kSoundKey) == kOn;
}
inline bool IsHapticOn()
{
    return Read(kHapticKey) == kOn;
}

} // namespace PlayerSettings
} // namespace tg
