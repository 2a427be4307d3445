/*
 * Extends a content path one JSON pointer step at a time and renders collected problems as text
 * lines.
 */
#include "platform/data/DataError.h"

#include "platform/data/DataValue.h"

namespace tl
{

DataPath DataPath::Child(std::string_view token) const
{
    DataPath child = *this;
    // Escaped first, so the key "a/b" adds "/a~1b" and still counts as one step.
    child.pointer += '/' + PointerToken(token);
    return child;
}

DataPath DataPath::Child(size_t index) const
{
    DataPath child = *this;
    child.pointer += '/' + std::to_string(index);
    return child;
}

std::string DataError::ToString() const
{
    std::string text = at.file;
    // A pointer wins over a line number; with neither, the file name is followed directly by the
    // message.
    if (!at.pointer.empty())
        text += "#" + at.pointer;
    else if (line > 0)
        text.append(":").append(std::to_string(line)).append(":").append(std::to_string(column));
    text += ": ";
    if (!at.object.empty())
        text += "object " + at.object + (at.field.empty() ? ": " : ", ");
    if (!at.field.empty())
        text += "field " + at.field + ": ";
    return text + message;
}

std::string ToString(const DataErrors& errors)
{
    std::string text;
    for (const DataError& error : errors)
        text += error.ToString() + "\n";
    return text;
}

} // namespace tl
