/*
 * Keeps typed values in a map and writes the whole map to a store file. A change marks the map
 * unsaved and is written at once or, while changes are held, by the next Save. In the JSON payload
 * each key maps to an object whose single member names the type and holds the value. Decoding
 * fills a fresh map that is adopted only when every entry is valid, so one bad entry rejects the
 * payload.
 */
#include "engine/stores/FilePreferences.h"

#include "engine/stores/StoreJson.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tl
{
namespace
{

using nlohmann::json;

constexpr std::string_view Format = "timberloop-preferences";

// Takes just what {:08x} prints: eight lower-case hexadecimal digits holding the bits of the
// float, so no rounding through decimal text occurs. 1.5f, for example, is stored as 3fc00000.
std::optional<float> ParseFloatBits(const std::string& text)
{
    if (text.size() != 8)
        return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    uint32_t bits = 0;
    // Eight checked digits always fit 32 bits, so the result of from_chars needs no test.
    std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    return std::bit_cast<float>(bits);
}

std::string PreferencesJsonPayload(const PreferenceValues& values)
{
    json data = json::object();
    for (const auto& [key, value] : values)
    {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            data[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value))
            data[key] = {{"float", fmt::format("{:08x}", std::bit_cast<uint32_t>(*f))}};
        else
            data[key] = {{"string", std::get<std::string>(value)}};
    }
    // The indent of 2 must stay in step with the layout WritePreferencesPayload writes by hand.
    // The replace handler turns invalid UTF-8 into U+FFFD, where the default one would throw.
    return data.dump(2, ' ', false, json::error_handler_t::replace);
}

// Text that JSON writes as it stands: printable ASCII but the quote and the backslash.
bool WritesAsItStands(std::string_view text)
{
    // Non-ASCII bytes fail as well, being negative where char is signed, so such text goes to the
    // library, which checks its UTF-8.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

// The preferences are written at the end of every frame that changed them: the same text as
// JsonPayload, written straight into `out`, whose capacity is kept. Keys and strings that JSON must
// escape go through the JSON library.
void WritePreferencesPayload(std::string& out, const PreferenceValues& values)
{
    auto plainEntry = [](const auto& entry)
    {
        const std::string* text = std::get_if<std::string>(&entry.second);
        return WritesAsItStands(entry.first) && (text == nullptr || WritesAsItStands(*text));
    };
    // A single entry that needs the library sends the whole map there, so one payload never mixes
    // the two writers.
    const bool plain = std::all_of(values.begin(), values.end(), plainEntry);
    if (!plain)
    {
        out = PreferencesJsonPayload(values);
        return;
    }
    out.clear();
    // The library dumps an empty object as {} with no line break, which the general layout below
    // would not produce.
    if (values.empty())
    {
        out += "{}";
        return;
    }
    // The inserter refers to the string and not to a position in it, so format_to and += can take
    // turns.
    auto to = std::back_inserter(out);
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : values)
    {
        // An int 3 under "hp" comes out as five lines, {, "hp": {, "int": 3, } and }, indented by
        // 0, 2, 4, 2 and 0 spaces.
        out += first ? "  \"" : ",\n  \"";
        first = false;
        out += key;
        out += "\": {\n    ";
        if (const int32_t* i = std::get_if<int32_t>(&value))
            fmt::format_to(to, "\"int\": {}", *i);
        else if (const float* f = std::get_if<float>(&value))
            fmt::format_to(to, "\"float\": \"{:08x}\"", std::bit_cast<uint32_t>(*f));
        else
            fmt::format_to(to, "\"string\": \"{}\"", std::get<std::string>(value));
        out += "\n  }";
    }
    out += "\n}";
}

} // namespace

std::string EncodePreferences(const PreferenceValues& values)
{
    std::string payload;
    WritePreferencesPayload(payload, values);
    return EncodeStoreFile(Format, payload);
}

std::optional<PreferenceValues> DecodePreferencesPayload(std::string_view payload, std::string* why)
{
    std::string problem;
    const json data = ParseStoreJson(payload, &problem);
    if (data.is_discarded() || !data.is_object())
    {
        SetWhy(why, data.is_discarded() ? problem : "the values are not a JSON object");
        return std::nullopt;
    }
    PreferenceValues values;
    for (const auto& [key, entry] : data.items())
    {
        // Exactly one member is required, which also makes begin() below valid to dereference.
        if (!entry.is_object() || entry.size() != 1)
        {
            SetWhy(why, fmt::format("key \"{}\" is not a typed value", key));
            return std::nullopt;
        }
        const auto only = entry.begin();
        const std::string& type = only.key();
        const json& value = only.value();
        // A known type with an unfit value, such as {"string": 5}, drops through to the last
        // branch just as an unknown type does.
        if (type == "int" && FitsInt32(value))
            values.emplace(key, value.get<int32_t>());
        else if (type == "float" && value.is_string() && ParseFloatBits(value.get_ref<const std::string&>()))
            values.emplace(key, *ParseFloatBits(value.get_ref<const std::string&>()));
        else if (type == "string" && value.is_string())
            values.emplace(key, value.get<std::string>());
        else
        {
            SetWhy(why, fmt::format("key \"{}\" has a bad {} value", key, type));
            return std::nullopt;
        }
    }
    return values;
}

std::optional<PreferenceValues> DecodePreferences(std::string_view fileBytes, std::string* why)
{
    std::string problem;
    const std::optional<std::string_view> payload = DecodeStoreFile(fileBytes, Format, &problem);
    if (!payload)
    {
        SetWhy(why, std::move(problem));
        return std::nullopt;
    }
    return DecodePreferencesPayload(*payload, why);
}

FilePreferences::FilePreferences(std::filesystem::path file, StoreOptions options)
    : m_File(std::move(file), "preferences", std::string(Format), options)
{
    // Loading runs in the body because the callback writes m_Values, which must be constructed by
    // then. A refused payload leaves it untouched.
    m_LoadedFrom = m_File.Load(
        [this](std::string_view payload, std::string& why)
        {
            std::optional<PreferenceValues> values = DecodePreferencesPayload(payload, &why);
            if (!values)
                return false;
            m_Values = std::move(*values);
            return true;
        });
}

// A key held under another type counts as absent, with no conversion: after SetFloat("x", 1),
// GetInt("x", 7) gives 7.
int32_t FilePreferences::GetInt(std::string_view key, int32_t defaultValue) const
{
    auto it = m_Values.find(key);
    const int32_t* value = it == m_Values.end() ? nullptr : std::get_if<int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float FilePreferences::GetFloat(std::string_view key, float defaultValue) const
{
    auto it = m_Values.find(key);
    const float* value = it == m_Values.end() ? nullptr : std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string FilePreferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto it = m_Values.find(key);
    const std::string* value = it == m_Values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

// A key string is built only for a new entry. An existing one takes the new value and its type, so
// SetString may replace an int.
template <class T>
void FilePreferences::Set(std::string_view key, T value)
{
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        m_Values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    Changed();
}

void FilePreferences::SetInt(std::string_view key, int32_t value)
{
    Set(key, value);
}

void FilePreferences::SetFloat(std::string_view key, float value)
{
    Set(key, value);
}

void FilePreferences::SetString(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

bool FilePreferences::HasKey(std::string_view key) const
{
    return m_Values.find(key) != m_Values.end();
}

void FilePreferences::DeleteKey(std::string_view key)
{
    auto it = m_Values.find(key);
    // An absent key is no change and causes no write.
    if (it == m_Values.end())
        return;
    m_Values.erase(it);
    Changed();
}

// Counts as a change even when the map is already empty.
void FilePreferences::DeleteAll()
{
    m_Values.clear();
    Changed();
}

// Returns true without writing when nothing is unsaved. A failed write leaves m_Unsaved set, so
// the next call tries again.
bool FilePreferences::Save()
{
    if (m_Unsaved)
        Write();
    return !m_Unsaved;
}

// The setters return nothing, so a write that fails here shows only in the result of a later Save,
// which repeats it.
void FilePreferences::Changed()
{
    m_Unsaved = true;
    if (!m_HoldUntilSave)
        Write();
}

void FilePreferences::Write()
{
    WritePreferencesPayload(m_Payload, m_Values);
    m_Unsaved = !m_File.Save(m_Payload);
}

} // namespace tl
