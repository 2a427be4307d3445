#pragma once

#include "platform/services/SaveRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl
{

/// Where a save-file operation reads and writes. `File` goes to disk at once: a write is a complete,
/// crash-safe rewrite of the file. `Cache` goes to an in-memory copy of the file that `LoadCache`
/// fills and `StoreCache` writes back.
enum class SaveLocation
{
    File,
    Cache,
};

/// Typed values by key in one save file: booleans, 32-bit integers, records written and read whole,
/// and raw JSON values. A value keeps the type it was written with; reading it as another type gives
/// nothing. The file is never edited in place: every write replaces it whole, and a damaged file falls
/// back to its previous good copy (or to an empty file) with one log line.
class SaveFile
{
public:
    virtual ~SaveFile() = default;

    /// The file's name inside the data folder, extension included.
    virtual std::string FileName() const = 0;
    /// True when the file or its previous good copy is on disk.
    virtual bool FileExists() const = 0;

    /// True when `key` holds a value of any type.
    virtual bool KeyExists(std::string_view key, SaveLocation where) const = 0;
    /// Every key, in ascending byte order. Empty when the file does not exist.
    virtual std::vector<std::string> GetKeys(SaveLocation where) const = 0;

    /// The value under `key`, or nothing when absent or of another type.
    virtual std::optional<bool> GetBool(std::string_view key, SaveLocation where) const = 0;
    virtual std::optional<int32_t> GetInt(std::string_view key, SaveLocation where) const = 0;
    /// The record under `key`; nothing when absent or when the value is not a flat record.
    virtual std::optional<SaveRecord> GetRecord(std::string_view key, SaveLocation where) const = 0;
    /// The value under `key` of any type as compact JSON text (`true`, `3`, `{"CurrentLevel":2}`).
    virtual std::optional<std::string> GetJson(std::string_view key, SaveLocation where) const = 0;

    /// Stores `value` under `key`, replacing any value. With `File`, returns false when the file could
    /// not be written (the failure is logged); with `Cache`, always true.
    virtual bool SetBool(std::string_view key, bool value, SaveLocation where) = 0;
    virtual bool SetInt(std::string_view key, int32_t value, SaveLocation where) = 0;
    virtual bool SetRecord(std::string_view key, const SaveRecord& value, SaveLocation where) = 0;
    /// Stores a JSON value given as text. Returns false, storing nothing, when `json` is not valid JSON.
    virtual bool SetJson(std::string_view key, std::string_view json, SaveLocation where) = 0;

    /// Removes `key`. Returns false when it was absent or the file could not be written.
    virtual bool DeleteKey(std::string_view key, SaveLocation where) = 0;
    /// Removes the file and its copies from disk; the cache keeps what it holds. False on failure.
    virtual bool DeleteFile() = 0;

    /// Replaces the cache with the file's contents. When no copy of the file exists the cache is left
    /// as it is and false is returned.
    virtual bool LoadCache() = 0;
    /// Writes the cache to the file, replacing it whole. Returns false when the write failed (logged).
    virtual bool StoreCache() = 0;
};

} // namespace tl
