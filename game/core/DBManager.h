#pragma once

#include "platform/core/Behaviour.h"
#include "platform/data/Reflection.h"
#include "platform/services/SaveFile.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tg
{

/// The save store: typed values by key in one save file, read into the save-file library's cache by
/// Init, read and written in the cache during play, and written back to the file (a commit) when the
/// app loses focus or quits, when CommitDB is called, and before the scene that holds it is replaced.
/// Reached as GameSDK::Instance->DBManager().
class DBManager : public tl::Behaviour
{
public:
    /// The save file's name: "gameData" with the save-file library's extension.
    static constexpr const char* DB_FILE_NAME = "gameData.json";
    /// Written once, true, straight to disk, to create the save file.
    static constexpr const char* BOOTSTRAP_KEY = "DUMMY_KEY_FOR_BOOTSTRAPPING_DB";

    /// Creates the save file when it does not exist, loads it into the cache (replacing what the cache
    /// held) and logs "Stored Data". Called by GameSDK::Init before any other service. Once done, a
    /// further call does nothing: the cache keeps the writes not yet committed.
    void Init();
    /// The cached value under `key`, or `defaultVal` when the key has none (or one of another type).
    /// T is bool, int32_t or a record registered with RecordBuilder (written and read whole).
    template <class T>
    T GetPayload(std::string_view key, T defaultVal) const;
    /// Stores `payload` under `key` in the cache, replacing any value; on disk from the next commit.
    template <class T>
    void SetPayload(std::string_view key, const T& payload);
    /// Writes the cache to the save file. Does nothing before Init, which would write an empty file.
    void CommitDB();
    /// Deletes every key of the save file on disk; the cache keeps what it holds.
    void DeleteDB();

    /// True once Init has run: reads and writes go to the cache.
    bool IsInitialised() const { return m_CacheSettings.has_value(); }

    void OnFocusChanged(bool hasFocus) override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    friend void RegisterDBManager(tl::TypeBuilder<DBManager>& type);

    void _LoadCacheSettings();
    void ClearDB();
    void DumpDB();
    void ClearPreferences();

    static tl::SaveFile& Store();
    std::optional<tl::SaveRecord> GetRecordPayload(std::string_view key) const;
    void SetRecordPayload(std::string_view key, const tl::SaveRecord& record);
    std::optional<bool> GetBoolPayload(std::string_view key) const;
    void SetBoolPayload(std::string_view key, bool value);
    std::optional<int32_t> GetIntPayload(std::string_view key) const;
    void SetIntPayload(std::string_view key, int32_t value);

    /// Where reads and writes go: the cache, from Init on.
    std::optional<tl::SaveLocation> m_CacheSettings;
};

/// A record's reflected fields as a save record (bool, int, float and string fields), and back.
tl::SaveRecord ToSaveRecord(const tl::RecordInfo& info, const void* record);
/// Fills the fields of `record` that `saved` holds with the right type; the others keep their value.
void FromSaveRecord(const tl::RecordInfo& info, const tl::SaveRecord& saved, void* record);

template <class T>
T DBManager::GetPayload(std::string_view key, T defaultVal) const
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return GetBoolPayload(key).value_or(defaultVal);
    }
    else if constexpr (std::is_same_v<T, int32_t>)
    {
        return GetIntPayload(key).value_or(defaultVal);
    }
    else
    {
        std::optional<tl::SaveRecord> saved = GetRecordPayload(key);
        if (!saved)
            return defaultVal;
        T value{};
        FromSaveRecord(tl::TypeRegistry::Instance().DeclareRecordInfo(typeid(T)), *saved, &value);
        return value;
    }
}

template <class T>
void DBManager::SetPayload(std::string_view key, const T& payload)
{
    if constexpr (std::is_same_v<T, bool>)
        SetBoolPayload(key, payload);
    else if constexpr (std::is_same_v<T, int32_t>)
        SetIntPayload(key, payload);
    else
        SetRecordPayload(key,
                         ToSaveRecord(tl::TypeRegistry::Instance().DeclareRecordInfo(typeid(T)), &payload));
}

} // namespace tg
