#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tl
{

/// Small values by key that survive restarts: 32-bit integers, 32-bit floats and strings. A change is
/// read back at once and reaches the disk by the next Save, which the world's services call at the end
/// of every frame and when the app loses focus, pauses or quits: the changes of one frame cost one
/// durable write, and a kill loses at most the current frame's.
/// A key holds one value of one type; setting it with another type replaces the old value.
class Preferences
{
public:
    virtual ~Preferences() = default;

    /// The integer under `key`, or `defaultValue` when the key is absent or holds another type.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    /// The float under `key`, bit for bit as it was set, or `defaultValue` when absent or of another type.
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    /// The string under `key`, or `defaultValue` when absent or of another type.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    /// Stores `value` under `key`.
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    /// Stores `value` under `key` (any bit pattern, NaN and infinities included).
    virtual void SetFloat(std::string_view key, float value) = 0;
    /// Stores `value` (UTF-8) under `key`.
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    /// True when `key` holds a value of any type.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes `key`; nothing happens when the key is absent.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Removes every key.
    virtual void DeleteAll() = 0;
    /// Writes the store in one durable write if anything changed since the last one (or a write
    /// failed). Returns false when the store is still not on disk.
    virtual bool Save() = 0;
};

} // namespace tl
