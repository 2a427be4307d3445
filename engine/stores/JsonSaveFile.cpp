/*
 * Keeps values by key in one JSON object, in two separate places: a cache in memory and the store
 * file. Getters go through Find and setters through Store, which pick the place, so type checks
 * and conversions stay outside both. A file operation loads the whole object and a change writes
 * it all back, while cached changes reach the disk only through StoreCache. Changing several keys
 * is therefore cheapest as LoadCache, changes to the cache, then StoreCache.
 */
#include "engine/stores/JsonSaveFile.h"

#include "engine/stores/StoreJson.h"
#include "platform/core/Log.h"
#include "platform/data/DataValue.h"

#include <cfloat>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>

namespace tl
{

using nlohmann::json;

struct JsonSaveFile::Value
{
    json value;
};

struct JsonSaveFile::Values
{
    std::map<std::string, json, std::less<>> entries;
};

namespace
{

// Text that is not valid UTF-8 gets replacement characters, where the library's default would
// throw in the middle of a save. An indent of -1 puts everything on one line.
std::string Dump(const json& value, int indent = -1)
{
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// All or nothing: one field that a record cannot hold, such as null, an array or a nested object,
// refuses the whole record. So does a number like 1e39, which is above FLT_MAX (about 3.4e38) and
// cannot be cast to float.
std::optional<SaveRecord> ToRecord(const json& value)
{
    if (!value.is_object())
        return std::nullopt;
    SaveRecord record;
    for (const auto& [field, v] : value.items())
    {
        if (v.is_boolean())
            record.SetBool(field, v.get<bool>());
        else if (FitsInt32(v))
            record.SetInt(field, v.get<int32_t>());
        else if (v.is_number_float() && std::fabs(v.get<double>()) <= FLT_MAX)
            record.SetFloat(field, static_cast<float>(v.get<double>()));
        else if (v.is_string())
            record.SetString(field, v.get<std::string>());
        else
            return std::nullopt;
    }
    return record;
}

json FromRecord(const SaveRecord& record)
{
    json out = json::object();
    for (const auto& [field, value] : record.GetFields())
    {
        if (const bool* b = std::get_if<bool>(&value))
            out[field] = *b;
        else if (const int32_t* i = std::get_if<int32_t>(&value))
            out[field] = *i;
        else if (const float* f = std::get_if<float>(&value))
        {
            // JSON has no infinity or NaN, and the library would write null, for which ToRecord
            // would refuse the whole record. Leaving the field out loses that field alone.
            if (std::isfinite(*f))
                out[field] = static_cast<double>(*f);
        }
        else
            out[field] = std::get<std::string>(value);
    }
    return out;
}

} // namespace

JsonSaveFile::JsonSaveFile(std::filesystem::path file, StoreOptions options)
    : m_File(std::move(file), "save", Format, options), m_Cache(std::make_unique<Values>())
{
}

// Defaulted here, where Values is complete: the header only declares it, and the unique_ptr could
// not delete it there.
JsonSaveFile::~JsonSaveFile() = default;

std::string JsonSaveFile::FileName() const
{
    return m_File.Path().filename().string();
}

bool JsonSaveFile::FileExists() const
{
    return m_File.Exists();
}

// Const to callers, yet loading may repair the disk by putting the backup back in place, which is
// why m_File is mutable. Returns false with `out` untouched when neither the file nor its backup
// holds a JSON object.
bool JsonSaveFile::ReadFile(Values& out) const
{
    const StoreSource source = m_File.Load(
        [&out](std::string_view payload, std::string& why)
        {
            json data = ParseStoreJson(payload, &why);
            if (data.is_discarded() || !data.is_object())
            {
                if (!data.is_discarded())
                    why = "the values are not a JSON object";
                return false;
            }
            out.entries.clear();
            for (auto& [key, value] : data.items())
                out.entries.emplace(key, std::move(value));
            return true;
        });
    return source != StoreSource::None;
}

bool JsonSaveFile::WriteFile(const Values& values)
{
    json data = json::object();
    for (const auto& [key, value] : values.entries)
        data[key] = value;
    return m_File.Save(Dump(data, 2));
}

// A cache hit is copied, but a file hit is moved out, since the loaded values are a local about to
// go away. An absent file and an absent key look the same to the caller.
std::optional<JsonSaveFile::Value> JsonSaveFile::Find(std::string_view key, SaveLocation where) const
{
    if (where == SaveLocation::Cache)
    {
        auto it = m_Cache->entries.find(key);
        if (it == m_Cache->entries.end())
            return std::nullopt;
        return Value{it->second};
    }
    Values file;
    if (!ReadFile(file))
        return std::nullopt;
    auto it = file.entries.find(key);
    if (it == file.entries.end())
        return std::nullopt;
    return Value{std::move(it->second)};
}

bool JsonSaveFile::Store(std::string_view key, Value value, SaveLocation where)
{
    if (where == SaveLocation::Cache)
    {
        m_Cache->entries.insert_or_assign(std::string(key), std::move(value.value));
        return true;
    }
    // The other keys are loaded first because WriteFile replaces the whole document. With no file
    // yet, `file` stays empty and the first save holds just this key.
    Values file;
    ReadFile(file);
    file.entries.insert_or_assign(std::string(key), std::move(value.value));
    return WriteFile(file);
}

// Presence alone counts: a key can exist here while GetInt returns nothing because its value is a
// string.
bool JsonSaveFile::KeyExists(std::string_view key, SaveLocation where) const
{
    return Find(key, where).has_value();
}

std::vector<std::string> JsonSaveFile::GetKeys(SaveLocation where) const
{
    Values file;
    const Values* values = m_Cache.get();
    if (where == SaveLocation::File)
    {
        ReadFile(file);
        values = &file;
    }
    std::vector<std::string> keys;
    keys.reserve(values->entries.size());
    for (const auto& entry : values->entries)
        keys.push_back(entry.first);
    return keys;
}

std::optional<bool> JsonSaveFile::GetBool(std::string_view key, SaveLocation where) const
{
    const std::optional<Value> found = Find(key, where);
    if (!found || !found->value.is_boolean())
        return std::nullopt;
    return found->value.get<bool>();
}

std::optional<int32_t> JsonSaveFile::GetInt(std::string_view key, SaveLocation where) const
{
    const std::optional<Value> found = Find(key, where);
    if (!found || !FitsInt32(found->value))
        return std::nullopt;
    return found->value.get<int32_t>();
}

std::optional<SaveRecord> JsonSaveFile::GetRecord(std::string_view key, SaveLocation where) const
{
    const std::optional<Value> found = Find(key, where);
    if (!found)
        return std::nullopt;
    return ToRecord(found->value);
}

std::optional<std::string> JsonSaveFile::GetJson(std::string_view key, SaveLocation where) const
{
    const std::optional<Value> found = Find(key, where);
    if (!found)
        return std::nullopt;
    return Dump(found->value);
}

bool JsonSaveFile::SetBool(std::string_view key, bool value, SaveLocation where)
{
    return Store(key, Value{value}, where);
}

bool JsonSaveFile::SetInt(std::string_view key, int32_t value, SaveLocation where)
{
    return Store(key, Value{value}, where);
}

bool JsonSaveFile::SetRecord(std::string_view key, const SaveRecord& value, SaveLocation where)
{
    return Store(key, Value{FromRecord(value)}, where);
}

bool JsonSaveFile::SetJson(std::string_view key, std::string_view text, SaveLocation where)
{
    std::string why;
    // The value goes inside the file's own object, one level down.
    json value = ParseStoreJson(text, &why, g_MaxDataDepth - 1);
    if (value.is_discarded())
    {
        Log::Warning(fmt::format("save file {}: the value given for key \"{}\" is {}; nothing stored",
                                 m_File.Path().string(), key, why));
        return false;
    }
    return Store(key, Value{std::move(value)}, where);
}

// False can mean that the key was not there or that the write failed.
bool JsonSaveFile::DeleteKey(std::string_view key, SaveLocation where)
{
    if (where == SaveLocation::Cache)
    {
        auto it = m_Cache->entries.find(key);
        if (it == m_Cache->entries.end())
            return false;
        m_Cache->entries.erase(it);
        return true;
    }
    Values file;
    if (!ReadFile(file))
        return false;
    auto it = file.entries.find(key);
    if (it == file.entries.end())
        return false;
    file.entries.erase(it);
    return WriteFile(file);
}

// The cache keeps its values, so a later StoreCache creates the file again.
bool JsonSaveFile::DeleteFile()
{
    return m_File.Remove();
}

// Loads into a local first, so a failed load leaves the cache as it was. A successful one replaces
// it whole, dropping cached changes not yet stored.
bool JsonSaveFile::LoadCache()
{
    Values file;
    if (!ReadFile(file))
        return false;
    *m_Cache = std::move(file);
    return true;
}

// Replaces the file's contents rather than merging: with keys a and b on file and only a in the
// cache, b is gone afterwards.
bool JsonSaveFile::StoreCache()
{
    return WriteFile(*m_Cache);
}

} // namespace tl
