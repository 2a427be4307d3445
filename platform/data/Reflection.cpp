/*
 * Implements the lookups on enum, type and record descriptions and the registry that owns them.
 * Registration runs in two steps: a Declare call creates the description of a C++ type the first
 * time it is asked for and hands back the same one afterwards, and a Name call makes it findable
 * by name. Descriptions are held through unique_ptr, so references to them stay valid while the
 * maps grow, and descriptors can keep pointers to types whose fields are filled in later.
 */
#include "platform/data/Reflection.h"

#include <cstdlib>
#include <cxxabi.h>

namespace tl
{

bool EnumInfo::Find(std::string_view constant, int64_t& value) const
{
    for (const auto& [constantName, v] : values)
        if (constantName == constant)
        {
            value = v;
            return true;
        }
    return false;
}

std::string_view EnumInfo::NameOf(int64_t value) const
{
    // The first constant listed wins when two share a value. The view points into `values`, so
    // registering the enum again invalidates it.
    for (const auto& [constantName, v] : values)
        if (v == value)
            return constantName;
    return {};
}

bool TypeInfo::IsA(const TypeInfo& other) const
{
    // Comparing addresses is enough because Declare keeps one TypeInfo per C++ type. A type counts
    // as being itself.
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        if (t == &other)
            return true;
    return false;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const
{
    // The search goes from derived to base, so an operation of a derived type hides one of the
    // same name in its base.
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const OperationInfo& op : t->operations)
            if (op.name == operation)
                return &op;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const
{
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == field)
                return &f;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const
{
    // The base links run from derived to base, so the chain is collected first and then walked
    // backwards: with A the base of B, the result is A's fields, then B's.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        chain.push_back(t);
    std::vector<const FieldInfo*> all;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields)
            all.push_back(&f);
    return all;
}

TypeRegistry& TypeRegistry::Instance()
{
    // Built on first use, so static registrations can reach it whatever order the source files are
    // initialised in.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const
{
    auto it = m_ByName.find(std::string(name));
    return it == m_ByName.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const
{
    auto it = m_EnumsByName.find(std::string(name));
    return it == m_EnumsByName.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const
{
    auto it = m_Enums.find(type);
    return it == m_Enums.end() ? nullptr : it->second.get();
}

const RecordInfo* TypeRegistry::FindRecord(std::string_view name) const
{
    auto it = m_RecordsByName.find(std::string(name));
    return it == m_RecordsByName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const
{
    std::vector<const TypeInfo*> types;
    for (const auto& [name, info] : m_ByName)
        types.push_back(info);
    return types;
}

TypeInfo& TypeRegistry::Declare(std::type_index type)
{
    auto& slot = m_ByType[type];
    if (!slot)
    {
        slot = std::make_unique<TypeInfo>();
        slot->cppType = type;
        // `m_ByType[type]` has already inserted the empty slot, so the size includes this type:
        // the first one gets 1 - 1 = 0.
        slot->index = m_ByType.size() - 1;
    }
    return *slot;
}

void TypeRegistry::Name(TypeInfo& info, std::string name)
{
    // The old entry must go before `info.name` changes, since that name is its key.
    if (info.registered)
        m_ByName.erase(info.name);
    info.name = std::move(name);
    info.registered = true;
    m_ByName[info.name] = &info;
}

EnumInfo& TypeRegistry::DeclareEnum(std::type_index type)
{
    auto& slot = m_Enums[type];
    if (!slot)
        slot = std::make_unique<EnumInfo>();
    return *slot;
}

void TypeRegistry::NameEnum(EnumInfo& info)
{
    m_EnumsByName[info.name] = &info;
}

std::vector<FieldInfo>& TypeRegistry::DeclareRecord(std::type_index type)
{
    return DeclareRecordInfo(type).fields;
}

RecordInfo& TypeRegistry::DeclareRecordInfo(std::type_index type)
{
    auto& slot = m_Records[type];
    if (!slot)
    {
        slot = std::make_unique<RecordInfo>();
        slot->cppType = type;
    }
    return *slot;
}

void TypeRegistry::NameRecord(RecordInfo& info)
{
    m_RecordsByName[info.name] = &info;
}

std::string DemangledName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = (status == 0 && name != nullptr) ? name : type.name();
    // The demangler allocates the buffer with malloc, and `result` already holds a copy; freeing
    // null is harmless.
    std::free(name);
    // Keeps what follows the last "::", so "tl::Transform" becomes "Transform".
    auto colon = result.rfind("::");
    return colon == std::string::npos ? result : result.substr(colon + 2);
}

} // namespace tl
