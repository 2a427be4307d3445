/*
 * Converts between DataValue trees and the C++ fields that reflection describes. ReadValue and
 * WriteValue switch on a field's kind; lists and records call back into them, so the recursion
 * follows the nesting of the field types. ReadFields and WriteFields apply this to a component,
 * ReadRecord and WriteRecord to a bare record. Reading passes reference texts and asset names to a
 * ValueResolver, and writing asks a ValueNamer for reference texts. Problems are appended to
 * `errors` and reading goes on with the next member or element, so a false result can leave other
 * fields already changed.
 */
#include "platform/data/FieldCodec.h"

#include "platform/core/Component.h"
#include "platform/math/FloatText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tl
{
namespace
{

// ReadAsset demands and strips this prefix, and WriteAsset puts it back.
constexpr std::string_view g_AssetPrefix = "asset:";

void Fail(DataErrors& errors, const DataPath& at, std::string message)
{
    errors.push_back({at, std::move(message)});
}

// Returns false in every case, so a reader can report a wrong kind and leave in one statement.
bool Expected(DataErrors& errors, const DataPath& at, std::string_view what, const DataValue& value)
{
    Fail(errors, at, "expected " + std::string(what) + ", not " + value.Describe());
    return false;
}

// Below this a double rounds to a finite float: halfway between the largest float and 2^128.
const double g_FloatLimit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);

// A float read from a number of the file; checked as a double, since narrowing a value beyond the
// float range is undefined. The shortest text of the largest float lies a hair above it.
bool ReadFloat(const DataValue& value, float& out)
{
    if (!value.IsNumber())
        return false;
    double v = value.AsNumber();
    // Negated so that NaN, which compares false with everything, is refused along with values such
    // as 1e39.
    if (!(std::abs(v) < g_FloatLimit))
        return false;
    out = static_cast<float>(v);
    return true;
}

// A list of exactly `count` numbers in float range.
bool ReadFloats(const DataValue& value, size_t count, float* out)
{
    // A failure partway leaves the earlier numbers in `out`, so callers pass a local array and
    // copy it only on success.
    if (!value.IsList() || value.Elements().size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!ReadFloat(value.Elements()[i], out[i]))
            return false;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ReadHexColor(const std::string& text, Color& out)
{
    // "#" and three or four pairs of digits. `out` is assigned only once all pairs are read, so a
    // bad text leaves the caller's colour as it was.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    float channels[4] = {0, 0, 0, 1};
    // `i` steps over pairs and i / 2 is the channel. "#FF8000" gives FF = 255 and red 1, 80 = 128
    // and green about 0.502, 00 and blue 0; alpha keeps its preset 1.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
    {
        int hi = HexDigit(text[i + 1]);
        int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return false;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string ConstantList(const EnumInfo& info)
{
    std::string list;
    for (const auto& [name, v] : info.values)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// Call this only for a type of kind Record, whose recordInfo yields the description.
const RecordInfo& RecordOf(const FieldType& type)
{
    return *type.recordInfo();
}

// The name used in messages: the record's own, else that of the field's type, else plain "record"
// when no field type is known.
std::string RecordName(const RecordInfo& record, const FieldType* type)
{
    if (!record.name.empty())
        return record.name;
    return type != nullptr ? type->name : "record";
}

bool ReadRecordFields(const RecordInfo& record, std::string_view typeName, void* address,
                      const DataValue& fields, const DataPath& at, ValueResolver& resolver,
                      DataErrors& errors)
{
    if (!fields.IsObject())
        return Expected(errors, at, "an object of " + std::string(typeName) + " fields", fields);
    // The loop runs over the members in the data, not over the record's fields, so a field the
    // data leaves out keeps its current value.
    bool ok = true;
    for (const auto& [name, value] : fields.Members())
    {
        DataPath inner = at.Child(name);
        // Extends the label of the enclosing field: "price" inside "Stall.m_Offer" becomes
        // "Stall.m_Offer.price", and stays "price" when there is no outer label.
        inner.field += (inner.field.empty() ? "" : ".") + name;
        const FieldInfo* found = nullptr;
        for (const FieldInfo& field : record.fields)
            if (field.name == name)
                found = &field;
        if (found == nullptr)
        {
            Fail(errors, inner, "unknown field of " + std::string(typeName));
            ok = false;
            continue;
        }
        // ReadValue stands left of && so that it runs even after an earlier failure. With `ok`
        // first, the remaining fields would be skipped and their problems not reported.
        ok = ReadValue(*found->type, found->address(address), value, inner, resolver, errors) && ok;
    }
    return ok;
}

// The order of the values is their order in the file, so it must match the order in which the
// reader of that kind takes them.
DataValue Floats(std::initializer_list<float> values)
{
    DataValue list = DataValue::MakeList();
    for (float v : values)
        list.Append(ShortestDecimal(v));
    return list;
}

// One reader per kind of field value, each adding its problems to `errors` at `at`.

bool ReadBool(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    if (!value.IsBool())
        return Expected(errors, at, "true or false", value);
    *static_cast<bool*>(address) = value.AsBool();
    return true;
}

bool ReadInt(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    // The kind decides, not the value: 3.0 is written with a fraction, parses as a Number and is
    // refused.
    if (!value.IsInteger())
        return Expected(errors, at, "a whole number", value);
    // Checked as int64 before narrowing: 3000000000 is a valid Integer but does not fit a 32-bit
    // int, and the cast would change it.
    if (value.AsInteger() < std::numeric_limits<int>::min() ||
        value.AsInteger() > std::numeric_limits<int>::max())
    {
        Fail(errors, at, value.Describe() + " is out of range for an int");
        return false;
    }
    *static_cast<int*>(address) = static_cast<int>(value.AsInteger());
    return true;
}

bool ReadFloatField(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    // Tested apart from ReadFloat, which returns false both for a wrong kind and for too large a
    // number, so that each gets its own message.
    if (!value.IsNumber())
        return Expected(errors, at, "a number", value);
    if (!ReadFloat(value, *static_cast<float*>(address)))
    {
        Fail(errors, at, value.Describe() + " is out of range for a float");
        return false;
    }
    return true;
}

bool ReadDouble(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    if (!value.IsNumber())
        return Expected(errors, at, "a number", value);
    // JSON has no form for NaN or an infinity, so a field read here holds a number that can be
    // written again.
    if (!std::isfinite(value.AsNumber()))
    {
        Fail(errors, at, value.Describe() + " is out of range for a double");
        return false;
    }
    *static_cast<double*>(address) = value.AsNumber();
    return true;
}

bool ReadString(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    if (!value.IsString())
        return Expected(errors, at, "a string", value);
    *static_cast<std::string*>(address) = value.AsString();
    return true;
}

bool ReadEnum(const FieldType& type, void* address, const DataValue& value, const DataPath& at,
              DataErrors& errors)
{
    const EnumInfo& info = *type.enumInfo();
    const std::string enumName = info.name.empty() ? type.name : info.name;
    if (!value.IsString())
        return Expected(errors, at, "a " + enumName + " name", value);
    // Tested before the lookup, which would otherwise fail and report a name missing from an empty
    // list of constants.
    if (info.values.empty())
    {
        Fail(errors, at, "the enumeration " + enumName + " has no registered constants");
        return false;
    }
    int64_t v = 0;
    if (!info.Find(value.AsString(), v))
    {
        Fail(errors, at, value.Describe() + " is not a " + enumName + " (" + ConstantList(info) + ")");
        return false;
    }
    type.setEnum(address, v);
    // The address alone does not tell the enumeration's C++ type, so the store goes through the
    // type's own setter.
    return true;
}

bool ReadVector2(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    // A local, because [1, "a"] fails only after the 1 is stored; the field must keep both old
    // components then. ReadVector3 does the same.
    float xy[2];
    if (!ReadFloats(value, 2, xy))
        return Expected(errors, at, "[x, y]", value);
    *static_cast<Vector2*>(address) = {xy[0], xy[1]};
    return true;
}

bool ReadVector3(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    float xyz[3];
    if (!ReadFloats(value, 3, xyz))
        return Expected(errors, at, "[x, y, z]", value);
    *static_cast<Vector3*>(address) = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool ReadQuaternion(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    float q[4];
    // The length of the list selects the form: three numbers are Euler angles, four a quaternion.
    // Three entries with a bad one among them also fail the second test, by length, and end in the
    // message that names both forms.
    if (ReadFloats(value, 3, q))
    {
        *static_cast<Quaternion*>(address) = Quaternion::Euler(q[0], q[1], q[2]);
        return true;
    }
    if (!ReadFloats(value, 4, q))
        return Expected(errors, at, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", value);
    // Summed in double, since the square of a large float overflows: 1e30 squared is 1e60, far
    // beyond float but well within double.
    double length =
        std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    // Rules out [0, 0, 0, 0] and anything too short to be divided by its length below.
    if (!(length > 1e-6))
    {
        Fail(errors, at, "the quaternion " + value.Describe() + " has no length and is no rotation");
        return false;
    }
    // [0, 0, 0, 2] has length 2 and is scaled to [0, 0, 0, 1]. [0, 0.7071, 0, 0.7071] has a length
    // of about 0.99999, off by less than 1e-5, and is stored as read.
    Quaternion rotation(q[0], q[1], q[2], q[3]);
    // Rounded text is a hair off unit length; only a clearly unnormalised one is scaled.
    if (std::abs(length - 1.0) > 1e-5)
        rotation = {static_cast<float>(q[0] / length), static_cast<float>(q[1] / length),
                    static_cast<float>(q[2] / length), static_cast<float>(q[3] / length)};
    *static_cast<Quaternion*>(address) = rotation;
    return true;
}

bool ReadColor(void* address, const DataValue& value, const DataPath& at, DataErrors& errors)
{
    Color& color = *static_cast<Color*>(address);
    // Alpha starts at 1 and the three-number form does not touch it, so [r, g, b] is opaque.
    float c[4] = {0, 0, 0, 1};
    // A string that is no hex colour falls through: ReadFloats refuses it as not a list, and the
    // message at the end lists the accepted forms.
    if (value.IsString() && ReadHexColor(value.AsString(), color))
        return true;
    if (ReadFloats(value, 3, c) || ReadFloats(value, 4, c))
    {
        color = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return Expected(errors, at, "[r, g, b], [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\"", value);
}

bool ReadReference(const FieldType& type, void* address, const DataValue& value, const DataPath& at,
                   ValueResolver& resolver, DataErrors& errors)
{
    // Null is a valid value that clears the reference, without asking the resolver.
    if (value.IsNull())
    {
        type.setRef(address, nullptr);
        return true;
    }
    if (!value.IsString())
        return Expected(errors, at, "\"@id\", \"@id:Type\", \"template:name\" or null", value);
    // An empty result means success. Nothing is stored here for a text; the resolver gets the
    // field's type and address for that.
    std::string error = resolver.ResolveReference(value.AsString(), type, address);
    if (!error.empty())
    {
        Fail(errors, at, std::move(error));
        return false;
    }
    return true;
}

bool ReadAsset(const FieldType& type, void* address, const DataValue& value, const DataPath& at,
               ValueResolver& resolver, DataErrors& errors)
{
    if (value.IsNull())
    {
        // Clears the record and the name together, as WriteAsset looks at both.
        type.setAsset(address, nullptr, {});
        return true;
    }
    if (!value.IsString() || !value.AsString().starts_with(g_AssetPrefix))
        return Expected(errors, at, "\"asset:name\" or null", value);
    std::string name = value.AsString().substr(g_AssetPrefix.size());
    std::string error;
    // A null record is the sign of failure, and `error` then holds the resolver's reason. On
    // failure the field keeps its old asset.
    std::shared_ptr<const void> record = resolver.ResolveAsset(name, type, error);
    if (record == nullptr)
    {
        Fail(errors, at, error);
        return false;
    }
    type.setAsset(address, std::move(record), std::move(name));
    return true;
}

bool ReadList(const FieldType& type, void* address, const DataValue& value, const DataPath& at,
              ValueResolver& resolver, DataErrors& errors)
{
    if (!value.IsList())
        return Expected(errors, at, "a list", value);
    const DataValue::List& elements = value.Elements();
    // A type without `resize` has a fixed length, which the data must match exactly. Otherwise the
    // list takes the length of the data before any element is read, and keeps it even if an
    // element then fails.
    if (type.resize != nullptr)
    {
        type.resize(address, elements.size());
    }
    else if (elements.size() != type.size(address))
    {
        Fail(errors, at,
             "expected a list of " + std::to_string(type.size(address)) + ", not " + value.Describe());
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        DataPath element = at.Child(i);
        // The third element of "Stall.m_Prices" is labelled "Stall.m_Prices[2]", while its pointer
        // ends in "/2".
        element.field += "[" + std::to_string(i) + "]";
        ok = ReadValue(*type.element, type.at(address, i), elements[i], element, resolver, errors) && ok;
    }
    return ok;
}

DataValue WriteEnum(const FieldType& type, const void* address)
{
    int64_t v = type.getEnum(address);
    std::string_view name = type.enumInfo()->NameOf(v);
    if (name.empty())
        return v;
    return std::string(name);
}

DataValue WriteReference(const FieldType& type, const void* address, ValueNamer& namer)
{
    const Object* target = type.getRef(address);
    if (target == nullptr)
        return nullptr;
    // The namer may return an empty text for a target; the reference is then written as null, just
    // like one without a target.
    std::string text = namer.ReferenceText(*target, type);
    if (text.empty())
        return nullptr;
    return text;
}

DataValue WriteAsset(const FieldType& type, const void* address)
{
    // The file can hold an asset only by name, so a record without a name is written as null too.
    if (type.getAsset(address) == nullptr || type.assetName(address).empty())
        return nullptr;
    return std::string(g_AssetPrefix) + type.assetName(address);
}

DataValue WriteList(const FieldType& type, const void* address, ValueNamer& namer)
{
    // The reflection hands out mutable addresses only; writing never changes the value.
    void* mutableAddress = const_cast<void*>(address);
    DataValue list = DataValue::MakeList();
    const size_t n = type.size(address);
    for (size_t i = 0; i < n; ++i)
        list.Append(WriteValue(*type.element, type.at(mutableAddress, i), namer));
    return list;
}

} // namespace

// `address` must point to an object of the C++ type that `type` describes: the readers cast it by
// kind and cannot check it. `errors` is only added to, so one list can gather the problems of many
// calls.
bool ReadValue(const FieldType& type, void* address, const DataValue& value, const DataPath& at,
               ValueResolver& resolver, DataErrors& errors)
{
    switch (type.kind)
    {
    case FieldKind::Bool:
        return ReadBool(address, value, at, errors);
    case FieldKind::Int:
        return ReadInt(address, value, at, errors);
    case FieldKind::Float:
        return ReadFloatField(address, value, at, errors);
    case FieldKind::Double:
        return ReadDouble(address, value, at, errors);
    case FieldKind::String:
        return ReadString(address, value, at, errors);
    case FieldKind::Enum:
        return ReadEnum(type, address, value, at, errors);
    case FieldKind::Vector2:
        return ReadVector2(address, value, at, errors);
    case FieldKind::Vector3:
        return ReadVector3(address, value, at, errors);
    case FieldKind::Quaternion:
        return ReadQuaternion(address, value, at, errors);
    case FieldKind::Color:
        return ReadColor(address, value, at, errors);
    case FieldKind::Reference:
        return ReadReference(type, address, value, at, resolver, errors);
    case FieldKind::Asset:
        return ReadAsset(type, address, value, at, resolver, errors);
    case FieldKind::List:
        return ReadList(type, address, value, at, resolver, errors);
    case FieldKind::Record:
        return ReadRecordFields(RecordOf(type), RecordName(RecordOf(type), &type), address, value, at,
                                resolver, errors);
    }
    // Reached only when the kind matches none of the cases above.
    Fail(errors, at, "a field of kind " + type.name + " cannot be read");
    return false;
}

bool ReadFields(Component& component, const DataValue& fields, const DataPath& at, ValueResolver& resolver,
                DataErrors& errors)
{
    const TypeInfo& type = component.Type();
    if (!fields.IsObject())
        return Expected(errors, at, "an object of " + type.name + " fields", fields);
    bool ok = true;
    for (const auto& [name, value] : fields.Members())
    {
        DataPath inner = at.Child(name);
        // Starts a new label from the component's type, such as "CustomerStall.m_Speed", where
        // ReadRecordFields extends the one it is given. Fields that the data does not mention keep
        // their values.
        inner.field = type.name + "." + name;
        const FieldInfo* field = type.FindField(name);
        if (field == nullptr)
        {
            Fail(errors, inner, "unknown field");
            ok = false;
            continue;
        }
        ok = ReadValue(*field->type, field->address(static_cast<void*>(&component)), value, inner, resolver,
                       errors) &&
             ok;
    }
    return ok;
}

bool ReadRecord(const RecordInfo& record, void* address, const DataValue& fields, const DataPath& at,
                ValueResolver& resolver, DataErrors& errors)
{
    // No field type is at hand here, so a record without a name appears as "record" in messages.
    return ReadRecordFields(record, RecordName(record, nullptr), address, fields, at, resolver, errors);
}

// The same condition as for ReadValue: `address` must point to the C++ type that `type` describes,
// as the casts rely on its kind.
DataValue WriteValue(const FieldType& type, const void* address, ValueNamer& namer)
{
    switch (type.kind)
    {
    case FieldKind::Bool:
        return *static_cast<const bool*>(address);
    case FieldKind::Int:
        return *static_cast<const int*>(address);
    case FieldKind::Float:
        return ShortestDecimal(*static_cast<const float*>(address));
    case FieldKind::Double:
        return *static_cast<const double*>(address);
    case FieldKind::String:
        return *static_cast<const std::string*>(address);
    case FieldKind::Enum:
        return WriteEnum(type, address);
    case FieldKind::Vector2:
    {
        const Vector2& v = *static_cast<const Vector2*>(address);
        return Floats({v.x, v.y});
    }
    case FieldKind::Vector3:
    {
        const Vector3& v = *static_cast<const Vector3*>(address);
        return Floats({v.x, v.y, v.z});
    }
    // Four components are written, not Euler angles, so ReadQuaternion takes its four-number
    // branch when reading them back.
    case FieldKind::Quaternion:
    {
        const Quaternion& q = *static_cast<const Quaternion*>(address);
        return Floats({q.x, q.y, q.z, q.w});
    }
    case FieldKind::Color:
    {
        const Color& c = *static_cast<const Color*>(address);
        return Floats({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Reference:
        return WriteReference(type, address, namer);
    case FieldKind::Asset:
        return WriteAsset(type, address);
    case FieldKind::List:
        return WriteList(type, address, namer);
    case FieldKind::Record:
        return WriteRecord(RecordOf(type), address, namer);
    }
    return nullptr;
}

DataValue WriteFields(const Component& component, ValueNamer& namer)
{
    DataValue fields = DataValue::MakeObject();
    // The void pointer is made from a Component pointer, as in ReadFields. Both must hand
    // field->address the same base, since a void pointer no longer tells which type it came from.
    void* owner = const_cast<void*>(static_cast<const void*>(&component));
    // Each field is written whatever its value, under the plain name that ReadFields looks up. If
    // two fields shared a name, Set would keep the later value.
    for (const FieldInfo* field : component.Type().AllFields())
        fields.Set(field->name, WriteValue(*field->type, field->address(owner), namer));
    return fields;
}

// The counterpart of ReadRecord, and also used by WriteValue for record fields, so nested records
// come out as nested objects with members in the order of `record.fields`.
DataValue WriteRecord(const RecordInfo& record, const void* address, ValueNamer& namer)
{
    DataValue fields = DataValue::MakeObject();
    void* owner = const_cast<void*>(address);
    for (const FieldInfo& field : record.fields)
        fields.Set(field.name, WriteValue(*field.type, field.address(owner), namer));
    return fields;
}

} // namespace tl
