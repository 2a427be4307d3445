#pragma once

#include "platform/data/DataError.h"
#include "platform/data/DataValue.h"
#include "platform/data/Reflection.h"

#include <memory>
#include <string>
#include <string_view>

namespace tl
{

class Component;

/// What reading field values needs from the loader of a file: the objects its references name and
/// the assets it refers to.
class ValueResolver
{
public:
    virtual ~ValueResolver() = default;
    /// Points the reference `ref` (a value of reference type `type`) at what `text` names: "@id",
    /// "@id:Type" or "template:name". Returns an empty string on success, else what is wrong.
    virtual std::string ResolveReference(std::string_view text, const FieldType& type, void* ref) = 0;
    /// The record of the asset called `name`, of the record type of asset type `type`; null with
    /// `error` set when it cannot be had.
    virtual std::shared_ptr<const void> ResolveAsset(std::string_view name, const FieldType& type,
                                                     std::string& error) = 0;
};

/// What writing field values needs: how the file being written names an object.
class ValueNamer
{
public:
    virtual ~ValueNamer() = default;
    /// How a reference of type `type` to `target` is written ("@id", "@id:Type", "template:name");
    /// empty when the file has no name for it (it is written null).
    virtual std::string ReferenceText(const Object& target, const FieldType& type) = 0;
};

/// Reads `value` into the value of type `type` at `address`. Each problem is added to `errors` at
/// `at` (whose field names the value); returns false when there was one (the value may be half read).
bool ReadValue(const FieldType& type, void* address, const DataValue& value, const DataPath& at,
               ValueResolver& resolver, DataErrors& errors);

/// Reads an object of field values into `component`: each key names a field of its type or a base.
bool ReadFields(Component& component, const DataValue& fields, const DataPath& at, ValueResolver& resolver,
                DataErrors& errors);

/// Reads an object of field values into a record of type `record` at `address`.
bool ReadRecord(const RecordInfo& record, void* address, const DataValue& fields, const DataPath& at,
                ValueResolver& resolver, DataErrors& errors);

/// The value of type `type` at `address` as a data value, in the form ReadValue reads.
DataValue WriteValue(const FieldType& type, const void* address, ValueNamer& namer);

/// Every reflected field of `component` (bases first) as an object of field values.
DataValue WriteFields(const Component& component, ValueNamer& namer);

/// Every field of a record of type `record` at `address`.
DataValue WriteRecord(const RecordInfo& record, const void* address, ValueNamer& namer);

} // namespace tl
