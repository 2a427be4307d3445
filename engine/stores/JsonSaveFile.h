#pragma once

#include "engine/stores/StoreFile.h"
#include "platform/services/SaveFile.h"

#include <filesystem>
#include <memory>

namespace tl
{

/// The save file as one JSON document of key → value, in the store envelope (see StoreFile for how it
/// survives crashes and damage). Reads and writes at `SaveLocation::File` load or replace the file on
/// every call; the cache is a plain in-memory copy.
class JsonSaveFile final : public SaveFile
{
public:
    /// The envelope's format name.
    static constexpr const char* Format = "timberloop-save";

    /// Opens the store on `file`; nothing is read until an operation needs it. The cache starts empty.
    explicit JsonSaveFile(std::filesystem::path file, StoreOptions options = {});
    ~JsonSaveFile() override;
    JsonSaveFile(const JsonSaveFile&) = delete;
    JsonSaveFile& operator=(const JsonSaveFile&) = delete;

    std::string FileName() const override;
    bool FileExists() const override;
    bool KeyExists(std::string_view key, SaveLocation where) const override;
    std::vector<std::string> GetKeys(SaveLocation where) const override;
    std::optional<bool> GetBool(std::string_view key, SaveLocation where) const override;
    std::optional<int32_t> GetInt(std::string_view key, SaveLocation where) const override;
    std::optional<SaveRecord> GetRecord(std::string_view key, SaveLocation where) const override;
    std::optional<std::string> GetJson(std::string_view key, SaveLocation where) const override;
    bool SetBool(std::string_view key, bool value, SaveLocation where) override;
    bool SetInt(std::string_view key, int32_t value, SaveLocation where) override;
    bool SetRecord(std::string_view key, const SaveRecord& value, SaveLocation where) override;
    bool SetJson(std::string_view key, std::string_view json, SaveLocation where) override;
    bool DeleteKey(std::string_view key, SaveLocation where) override;
    bool DeleteFile() override;
    bool LoadCache() override;
    bool StoreCache() override;

    const std::filesystem::path& Path() const { return m_File.Path(); }

private:
    struct Values;
    struct Value;

    bool ReadFile(Values& out) const;
    bool WriteFile(const Values& values);
    std::optional<Value> Find(std::string_view key, SaveLocation where) const;
    bool Store(std::string_view key, Value value, SaveLocation where);

    mutable StoreFile m_File;
    std::unique_ptr<Values> m_Cache;
};

} // namespace tl
