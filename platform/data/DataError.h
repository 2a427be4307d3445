#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl
{

/// Where in the content a value is: the file, the JSON pointer of the value, the object and the field.
struct DataPath
{
    std::string file;    ///< Relative to the content folder where it lies inside it.
    std::string pointer; ///< "/objects/0/components/1/fields/m_Speed"; empty for the whole file.
    std::string object;  ///< The object's label: `"stall"` for an id, `named "Stall"` without one.
    std::string field;   ///< "CustomerStall.m_Speed", "transform.position"; empty when none.

    /// The same place one level down: `token` is appended to the pointer.
    DataPath Child(std::string_view token) const;
    DataPath Child(size_t index) const;
};

/// One problem found in a content file.
struct DataError
{
    DataPath at;
    std::string message;
    int line = 0; ///< For syntax errors, where the pointer is unknown (1-based).
    int column = 0;

    /// `file#pointer: object "id", field Type.m_Field: message`, or `file:line:column: message`.
    std::string ToString() const;
};

using DataErrors = std::vector<DataError>;

/// Every error on its own line.
std::string ToString(const DataErrors& errors);

} // namespace tl
