#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tl
{

/// A flat record of named fields, written to and read from a save file whole. Fields are booleans,
/// 32-bit integers, 32-bit floats or strings; a field keeps the type it was set with.
class SaveRecord
{
public:
    using Value = std::variant<bool, int32_t, float, std::string>;
    using Fields = std::map<std::string, Value, std::less<>>;

    /// Sets a field, replacing any value (of any type) it held. Returns the record for chaining.
    SaveRecord& SetBool(std::string_view field, bool value) { return Set(field, value); }
    SaveRecord& SetInt(std::string_view field, int32_t value) { return Set(field, value); }
    /// Finite values only: a save file cannot keep NaN or infinities, they are written as absent.
    SaveRecord& SetFloat(std::string_view field, float value) { return Set(field, value); }
    SaveRecord& SetString(std::string_view field, std::string_view value)
    {
        return Set(field, std::string(value));
    }

    /// The field's value, or nothing when the field is absent or holds another type.
    std::optional<bool> GetBool(std::string_view field) const { return Get<bool>(field); }
    std::optional<int32_t> GetInt(std::string_view field) const { return Get<int32_t>(field); }
    std::optional<float> GetFloat(std::string_view field) const { return Get<float>(field); }
    std::optional<std::string> GetString(std::string_view field) const { return Get<std::string>(field); }

    bool Has(std::string_view field) const { return m_Fields.find(field) != m_Fields.end(); }
    /// Removes the field; returns false when it was absent.
    bool Remove(std::string_view field)
    {
        auto it = m_Fields.find(field);
        if (it == m_Fields.end())
            return false;
        m_Fields.erase(it);
        return true;
    }
    const Fields& GetFields() const { return m_Fields; }

    bool operator==(const SaveRecord&) const = default;

private:
    SaveRecord& Set(std::string_view field, Value value)
    {
        auto it = m_Fields.find(field);
        if (it == m_Fields.end())
            m_Fields.emplace(std::string(field), std::move(value));
        else
            it->second = std::move(value);
        return *this;
    }

    template <class T>
    std::optional<T> Get(std::string_view field) const
    {
        auto it = m_Fields.find(field);
        if (it == m_Fields.end())
            return std::nullopt;
        if (const T* value = std::get_if<T>(&it->second))
            return *value;
        return std::nullopt;
    }

    Fields m_Fields;
};

} // namespace tl
