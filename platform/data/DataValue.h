#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tl
{

/// A JSON value as the data loaders see it: null, a boolean, a whole number, a number, a string, a
/// list or an object whose members keep their file order. Content files are parsed into this tree,
/// so that no loader depends on a JSON library.
class DataValue
{
public:
    enum class Kind
    {
        Null,
        Bool,
        Integer, ///< A whole number written without fraction or exponent, within int64.
        Number,  ///< Any other number.
        String,
        List,
        Object,
    };
    using List = std::vector<DataValue>;
    using Member = std::pair<std::string, DataValue>;
    using Object = std::vector<Member>;

    DataValue() = default;
    DataValue(std::nullptr_t) {}
    DataValue(bool value) : m_Value(value) {}
    DataValue(int value) : m_Value(static_cast<int64_t>(value)) {}
    DataValue(int64_t value) : m_Value(value) {}
    DataValue(double value) : m_Value(value) {}
    DataValue(std::string value) : m_Value(std::move(value)) {}
    DataValue(const char* value) : m_Value(std::string(value)) {}
    DataValue(List value) : m_Value(std::move(value)) {}
    DataValue(Object value) : m_Value(std::move(value)) {}

    static DataValue MakeList() { return DataValue(List{}); }
    static DataValue MakeObject() { return DataValue(Object{}); }

    Kind GetKind() const { return static_cast<Kind>(m_Value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsInteger() const { return GetKind() == Kind::Integer; }
    /// A whole number or any other number.
    bool IsNumber() const { return IsInteger() || GetKind() == Kind::Number; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsList() const { return GetKind() == Kind::List; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    // Typed access; the kind must match (checked with an assertion).
    bool AsBool() const { return std::get<bool>(m_Value); }
    int64_t AsInteger() const { return std::get<int64_t>(m_Value); }
    /// Either kind of number as a double.
    double AsNumber() const;
    const std::string& AsString() const { return std::get<std::string>(m_Value); }
    const List& Elements() const { return std::get<List>(m_Value); }
    List& Elements() { return std::get<List>(m_Value); }
    const Object& Members() const { return std::get<Object>(m_Value); }
    Object& Members() { return std::get<Object>(m_Value); }

    /// The member named `key`; null when there is none or this is not an object.
    const DataValue* Find(std::string_view key) const;
    DataValue* Find(std::string_view key)
    {
        return const_cast<DataValue*>(static_cast<const DataValue&>(*this).Find(key));
    }
    /// Adds a member, or replaces the one of that name; this must be an object.
    DataValue& Set(std::string key, DataValue value);
    /// Appends an element; this must be a list.
    DataValue& Append(DataValue value);

    /// How a value looks in a message: the value itself when short, else its kind ("a list of 12").
    std::string Describe() const;

    bool operator==(const DataValue&) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, List, Object> m_Value;
};

/// JSON text read into a value tree, or why it could not be.
struct DataParseResult
{
    DataValue value;
    std::string error; ///< Empty on success.
    int line = 0;      ///< Where a syntax error is (1-based); 0 when the error has a pointer instead.
    int column = 0;
    std::string pointer; ///< JSON pointer of a duplicate key or of too deep a nesting.

    bool Ok() const { return error.empty(); }
};

/// Nesting deeper than this is refused, so that no reader recurses without bound.
constexpr int g_MaxDataDepth = 128;

/// Parses JSON text (UTF-8, no comments). Refuses duplicate keys in an object and nesting deeper
/// than g_MaxDataDepth.
DataParseResult ParseData(std::string_view text);

/// The value as JSON text: members in their order, `indent` spaces per level (one line when < 0),
/// ending with a newline when indented.
std::string WriteData(const DataValue& value, int indent = 2);

/// `token` escaped for use in a JSON pointer ("~" as "~0", "/" as "~1").
std::string PointerToken(std::string_view token);

} // namespace tl
