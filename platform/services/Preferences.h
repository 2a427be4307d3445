#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tl
{

/// Small values by key that survive restarts: 32-bit integers, 32-bit floats and strings. Every change
/// is written to disk before the call returns, so a value set is never lost to a crash that follows.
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

    /// Stores `value` under `key` and writes the store to disk.
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    /// Stores `value` under `key` (any bit pattern, NaN and infinities included) and writes the store.
    virtual void SetFloat(std::string_view key, float value) = 0;
    /// Stores `value` (UTF-8) under `key` and writes the store.
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    /// True when `key` holds a value of any type.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes `key` and writes the store; nothing happens when the key is absent.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Removes every key and writes the store.
    virtual void DeleteAll() = 0;
    /// Writes the store if an earlier write failed. Returns false when the store is still not on disk.
    virtual bool Save() = 0;
};

} // namespace tl
