/*
 * Stands between typed game values and a save file that is worked on through a cache. Init makes
 * sure the file exists, loads it into the cache and sets m_CacheSettings, which opens the payload
 * methods; before that, reads yield nothing and writes are dropped with an error. Payload writes
 * reach the disk through CommitDB, which focus loss, quitting and destruction also call. Records
 * pass through ToSaveRecord and FromSaveRecord, which walk the reflected fields and convert each
 * by its kind.
 */
#include "game/core/DBManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/GameServices.h"

namespace tg
{

using namespace tl;

void DBManager::Init()
{
    // A second Init would reload the file over the cache and drop every write not yet committed.
    if (IsInitialised())
        return;
    SaveFile& store = Store();
    if (store.FileName() != DB_FILE_NAME)
        Log::Warning("DBManager: the save file is ", store.FileName(), ", not ", DB_FILE_NAME);
    // Writing one key straight to the File location brings the file into being before LoadCache
    // reads it.
    if (!store.FileExists())
        store.SetBool(BOOTSTRAP_KEY, true, SaveLocation::File);
    _LoadCacheSettings();
}

void DBManager::_LoadCacheSettings()
{
    Store().LoadCache();
    // Set after the load, because IsInitialised tests this value: from here on payload calls and
    // commits are let through.
    m_CacheSettings = SaveLocation::Cache;
    Log::Info("Stored Data");
}

void DBManager::CommitDB()
{
    if (!IsInitialised())
        return;
    Store().StoreCache();
}

void DBManager::DeleteDB()
{
    SaveFile& store = Store();
    // Only the File location is touched, so payload reads in this session still find the cached
    // values.
    for (const std::string& key : store.GetKeys(SaveLocation::File))
        store.DeleteKey(key, SaveLocation::File);
}

void DBManager::ClearDB()
{
    DeleteDB();
}

void DBManager::DumpDB()
{
    const SaveFile& store = Store();
    const std::vector<std::string> keys = store.GetKeys(SaveLocation::File);
    if (keys.empty())
        Log::Info("DB is empty");
    for (const std::string& key : keys)
        Log::Info("Key:", key, ", Value:", store.GetJson(key, SaveLocation::File).value_or(""));
}

void DBManager::ClearPreferences()
{
    // Empties the preferences store, which is separate from the save file and holds the wallet
    // balances, the level number and the portal flag.
    Prefs().DeleteAll();
}

void DBManager::OnFocusChanged(bool hasFocus)
{
    if (!hasFocus)
        CommitDB();
}

void DBManager::OnQuit()
{
    CommitDB();
}

// A level scene is replaced by the next one without a focus loss or a quit: commit here, or every
// save-store write of the level would be lost to the next scene's Init.
void DBManager::OnDestroy()
{
    CommitDB();
}

SaveFile& DBManager::Store()
{
    return *GameServices::Current().saveFile;
}

namespace
{
void UsedBeforeInit(std::string_view operation, std::string_view key)
{
    Log::Error("DBManager: ", operation, "(\"", key, "\") before Init");
}
} // namespace

// An empty result means either no usable value or a call before Init; GetPayload treats both alike
// and returns the caller's default. The check must come before m_CacheSettings is dereferenced, as
// it is empty until Init. The bool and int versions follow the same pattern.
std::optional<SaveRecord> DBManager::GetRecordPayload(std::string_view key) const
{
    if (!IsInitialised())
    {
        UsedBeforeInit("GetPayload", key);
        return std::nullopt;
    }
    return Store().GetRecord(key, *m_CacheSettings);
}

void DBManager::SetRecordPayload(std::string_view key, const SaveRecord& record)
{
    if (!IsInitialised())
        return UsedBeforeInit("SetPayload", key);
    Store().SetRecord(key, record, *m_CacheSettings);
}

std::optional<bool> DBManager::GetBoolPayload(std::string_view key) const
{
    if (!IsInitialised())
    {
        UsedBeforeInit("GetPayload", key);
        return std::nullopt;
    }
    return Store().GetBool(key, *m_CacheSettings);
}

void DBManager::SetBoolPayload(std::string_view key, bool value)
{
    if (!IsInitialised())
        return UsedBeforeInit("SetPayload", key);
    Store().SetBool(key, value, *m_CacheSettings);
}

std::optional<int32_t> DBManager::GetIntPayload(std::string_view key) const
{
    if (!IsInitialised())
    {
        UsedBeforeInit("GetPayload", key);
        return std::nullopt;
    }
    return Store().GetInt(key, *m_CacheSettings);
}

void DBManager::SetIntPayload(std::string_view key, int32_t value)
{
    if (!IsInitialised())
        return UsedBeforeInit("SetPayload", key);
    Store().SetInt(key, value, *m_CacheSettings);
}

SaveRecord ToSaveRecord(const RecordInfo& info, const void* record)
{
    SaveRecord saved;
    // The address accessor takes a mutable pointer; the cast is only there to call it, and the
    // fields are read through const pointers.
    void* fields = const_cast<void*>(record);
    for (const FieldInfo& field : info.fields)
    {
        const void* value = field.address(fields);
        switch (field.type->kind)
        {
        case FieldKind::Bool:
            saved.SetBool(field.name, *static_cast<const bool*>(value));
            break;
        case FieldKind::Int:
            saved.SetInt(field.name, *static_cast<const int32_t*>(value));
            break;
        case FieldKind::Float:
            saved.SetFloat(field.name, *static_cast<const float*>(value));
            break;
        case FieldKind::String:
            saved.SetString(field.name, *static_cast<const std::string*>(value));
            break;
        // One unsupported field is skipped and the loop goes on, so the rest of the record is
        // still saved.
        default:
            Log::Error("DBManager: ", info.name, ".", field.name, " (", field.type->name,
                       ") cannot be kept in the save file; left out");
            break;
        }
    }
    return saved;
}

// GetPayload passes a freshly made T, so a field that an older save lacks reads as T's own initial
// value, not as the one in the caller's default. That default is used only when the whole record
// is absent.
void FromSaveRecord(const RecordInfo& info, const SaveRecord& saved, void* record)
{
    for (const FieldInfo& field : info.fields)
    {
        void* value = field.address(record);
        switch (field.type->kind)
        {
        case FieldKind::Bool:
            if (auto v = saved.GetBool(field.name))
                *static_cast<bool*>(value) = *v;
            break;
        case FieldKind::Int:
            if (auto v = saved.GetInt(field.name))
                *static_cast<int32_t*>(value) = *v;
            break;
        case FieldKind::Float:
            // A whole float is written as a whole JSON number and may read back as an integer.
            if (auto v = saved.GetFloat(field.name))
                *static_cast<float*>(value) = *v;
            else if (auto whole = saved.GetInt(field.name))
                *static_cast<float*>(value) = static_cast<float>(*whole);
            break;
        case FieldKind::String:
            if (auto v = saved.GetString(field.name))
                *static_cast<std::string*>(value) = *v;
            break;
        default:
            break;
        }
    }
}

// The header befriends this function so that it can take the addresses of private methods such as
// ClearDB and DumpDB.
void RegisterDBManager(TypeBuilder<DBManager>& type)
{
    type.Base<Behaviour>()
        .Operation("CommitDB", &DBManager::CommitDB)
        .Operation("DeleteDB", &DBManager::DeleteDB)
        .Operation("ClearDB", &DBManager::ClearDB)
        .Operation("DumpDB", &DBManager::DumpDB)
        .Operation("ClearPreferences", &DBManager::ClearPreferences);
}

TL_REGISTER(DBManager)
{
    RegisterDBManager(type);
}

} // namespace tg
