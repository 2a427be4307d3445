/*
 * Reads JSON text into DataValue trees and writes them back. ParseData drives the library's event
 * parser with a TreeBuilder, which fills its root through a stack of open containers. A failing
 * event returns false, which ends the parse and leaves an error with either a byte position or a
 * pointer for ParseData to pass on. WriteData goes the other way: it copies the tree into the
 * library's ordered JSON and dumps that.
 */
#include "platform/data/DataValue.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

namespace tl
{
namespace
{

using OrderedJson = nlohmann::ordered_json;

// Builds the value tree straight from the parser's events, so that duplicate keys (which a JSON
// object would silently collapse) and runaway nesting are caught where they occur.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json>
{
public:
    DataValue root;
    std::string error;
    std::string pointer;
    // Bytes read up to and including the offending one; it has meaning only together with
    // syntaxError.
    size_t errorByte = 0;
    bool syntaxError = false;

    bool null() override { return Add(DataValue()); }
    bool boolean(bool value) override { return Add(DataValue(value)); }
    bool number_integer(number_integer_t value) override
    {
        return Add(DataValue(static_cast<int64_t>(value)));
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        // Non-negative whole numbers arrive here, so 5 is stored as an Integer.
        // 9223372036854775808, one past the int64 limit, becomes a Number instead and may lose low
        // digits.
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return Add(DataValue(static_cast<int64_t>(value)));
        return Add(DataValue(static_cast<double>(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return Add(DataValue(value)); }
    bool string(string_t& value) override { return Add(DataValue(std::move(value))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return Open(DataValue::MakeObject()); }
    bool key(string_t& name) override
    {
        // A key event comes only inside an open object, so the stack is not empty here. On a
        // duplicate, CurrentPointer ends at that object and the key is handed to Fail as the last
        // step.
        DataValue::Object& members = m_Stack.back()->Members();
        for (const DataValue::Member& member : members)
            if (member.first == name)
                return Fail("duplicate key \"" + name + "\"", PointerToken(name));
        // Held until the value's event, when Add or Open moves it into the new member. Open does
        // so before any inner key arrives, so one field serves all levels.
        m_Key = std::move(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(DataValue::MakeList()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override
    {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: " lead.
        if (size_t colon = what.find(": "); colon != std::string::npos)
            what.erase(0, colon + 2);
        error = what;
        errorByte = position;
        syntaxError = true;
        return false;
    }

private:
    bool Add(DataValue value)
    {
        // With no container open, the value is the whole document.
        if (m_Stack.empty())
        {
            root = std::move(value);
            return true;
        }
        DataValue& top = *m_Stack.back();
        if (top.IsObject())
            top.Members().emplace_back(std::move(m_Key), std::move(value));
        else
            top.Elements().push_back(std::move(value));
        return true;
    }
    bool Open(DataValue container)
    {
        // The stack counts the containers already open: with a limit of 128, the 129th is refused.
        // It is not in the tree yet, so the pointer names the container around it.
        if (static_cast<int>(m_Stack.size()) >= g_MaxDataDepth)
            return Fail("nesting deeper than " + std::to_string(g_MaxDataDepth) + " levels");
        DataValue* slot = nullptr;
        if (m_Stack.empty())
        {
            root = std::move(container);
            slot = &root;
        }
        else
        {
            // Only the innermost container grows, so pointers to the outer ones stay valid.
            DataValue& top = *m_Stack.back();
            if (top.IsObject())
                slot = &top.Members().emplace_back(std::move(m_Key), std::move(container)).second;
            else
                slot = &top.Elements().emplace_back(std::move(container));
        }
        m_Stack.push_back(slot);
        return true;
    }
    bool Close()
    {
        m_Stack.pop_back();
        return true;
    }
    // Returns false for the event to pass on, which stops the parser.
    bool Fail(std::string message, std::string lastToken = {})
    {
        error = std::move(message);
        pointer = CurrentPointer();
        if (!lastToken.empty())
            pointer += "/" + lastToken;
        return false;
    }
    std::string CurrentPointer() const
    {
        std::string path;
        // Each open container is the last child of its parent, so the parent's last key or index
        // names it. The root has no step of its own, hence the start at 1. Inside the object of
        // {"a": [1, {}]} the stack is root, list, object and the path "/a/1".
        for (size_t i = 1; i < m_Stack.size(); ++i)
        {
            const DataValue& parent = *m_Stack[i - 1];
            if (parent.IsObject())
                path += "/" + PointerToken(parent.Members().back().first);
            else
                path += "/" + std::to_string(parent.Elements().size() - 1);
        }
        return path;
    }

    // The open containers from the root inwards, pointing into the tree under `root`.
    std::vector<DataValue*> m_Stack;
    std::string m_Key;
};

OrderedJson ToJson(const DataValue& value)
{
    switch (value.GetKind())
    {
    case DataValue::Kind::Null:
        return nullptr;
    case DataValue::Kind::Bool:
        return value.AsBool();
    case DataValue::Kind::Integer:
        return value.AsInteger();
    case DataValue::Kind::Number:
        return value.AsNumber();
    case DataValue::Kind::String:
        return value.AsString();
    case DataValue::Kind::List:
    {
        OrderedJson list = OrderedJson::array();
        for (const DataValue& element : value.Elements())
            list.push_back(ToJson(element));
        return list;
    }
    case DataValue::Kind::Object:
    {
        OrderedJson object = OrderedJson::object();
        // Members() lets a caller add the same name twice; such members merge here and the last
        // value stays.
        for (const auto& [key, member] : value.Members())
            object[key] = ToJson(member);
        return object;
    }
    }
    return nullptr;
}

} // namespace

double DataValue::AsNumber() const
{
    // Beyond 2^53 an integer may be rounded, since a double cannot hold each one.
    if (IsInteger())
        return static_cast<double>(AsInteger());
    return std::get<double>(m_Value);
}

const DataValue* DataValue::Find(std::string_view key) const
{
    if (!IsObject())
        return nullptr;
    for (const Member& member : Members())
        if (member.first == key)
            return &member.second;
    return nullptr;
}

DataValue& DataValue::Set(std::string key, DataValue value)
{
    // A replaced member keeps its place in the order; a new one goes last. The returned reference
    // holds until the object next grows.
    Object& members = Members();
    for (Member& member : members)
        if (member.first == key)
            return member.second = std::move(value);
    return members.emplace_back(std::move(key), std::move(value)).second;
}

DataValue& DataValue::Append(DataValue value)
{
    return Elements().emplace_back(std::move(value));
}

std::string DataValue::Describe() const
{
    switch (GetKind())
    {
    case Kind::List:
        return Elements().empty() ? "an empty list" : "a list of " + std::to_string(Elements().size());
    case Kind::Object:
        return Members().empty() ? "an empty object" : "an object";
    default:
        break;
    }
    // One line without a trailing newline. Lengths are in bytes and include a string's quotes: 50
    // plain letters give 52 bytes, cut to 37 plus "...", 40 in all.
    std::string text = WriteData(*this, -1);
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

DataParseResult ParseData(std::string_view text)
{
    TreeBuilder builder;
    DataParseResult result;
    // The parser also demands the end of the text after the value, so "{} {}" is an error.
    bool ok = OrderedJson::sax_parse(text.begin(), text.end(), &builder);
    if (ok && builder.error.empty())
    {
        result.value = std::move(builder.root);
        return result;
    }
    // Ok() looks at the error text alone, so a failure must not leave it empty.
    result.error = builder.error.empty() ? "not valid JSON" : builder.error;
    if (builder.syntaxError)
    {
        // The parser counts the offending character in; step back to point at it.
        size_t end = std::min(builder.errorByte > 0 ? builder.errorByte - 1 : 0, text.size());
        result.line = 1;
        result.column = 1;
        for (size_t i = 0; i < end; ++i)
        {
            if (text[i] == '\n')
            {
                ++result.line;
                result.column = 1;
            }
            else
            {
                ++result.column;
            }
        }
    }
    else
    {
        result.pointer = builder.pointer;
    }
    return result;
}

std::string WriteData(const DataValue& value, int indent)
{
    // With the `replace` handler, bytes that are not valid UTF-8 come out as the replacement
    // character; the default handler would throw.
    std::string text =
        ToJson(value).dump(indent < 0 ? -1 : indent, ' ', false, OrderedJson::error_handler_t::replace);
    if (indent >= 0)
        text += '\n';
    return text;
}

std::string PointerToken(std::string_view token)
{
    std::string escaped;
    escaped.reserve(token.size());
    // One pass over the input, so the "~" of an escape is not escaped again: "~/" becomes "~0~1".
    for (char c : token)
    {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace tl
