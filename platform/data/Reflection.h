#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tl
{

class Component;
class Behaviour;
class Collider;
class GameObject;
struct TypeInfo;

/// What kind of value a reflected field holds.
enum class FieldKind
{
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Reference, ///< Ref<T> to a game object or a component.
    List,      ///< std::vector<E> (resizable) or std::array<E, N> (fixed).
    Record,    ///< A plain struct whose fields are registered with RecordBuilder.
    Asset,     ///< Asset<R>: a shared record of type R loaded from a file of the content folder.
};

struct FieldInfo;
struct RecordInfo;

/// The names and values of an enumeration, registered with RegisterEnum.
struct EnumInfo
{
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;

    /// The value of a constant by name; false when there is none.
    bool Find(std::string_view constant, int64_t& value) const;
    /// The name of a value; empty when no constant has it.
    std::string_view NameOf(int64_t value) const;
};

/// Describes one C++ type of field value, and how to reach inside it.
struct FieldType
{
    FieldKind kind = FieldKind::Int;
    std::string name; ///< For messages: "float", "Ref<Transform>", "vector<Ref<GameObject>>".
    /// Assigns the value at `source` to the value at `target` (both of this type).
    void (*copy)(void* target, const void* source) = nullptr;

    // Reference: the target type (null: a GameObject), and typed access through Object*.
    const TypeInfo* (*refTarget)() = nullptr;
    Object* (*getRef)(const void* ref) = nullptr;
    /// Points the reference at `object`; false (and unchanged) when the object is not of the target type.
    bool (*setRef)(void* ref, Object* object) = nullptr;

    // List.
    const FieldType* element = nullptr;
    size_t (*size)(const void* list) = nullptr;
    void* (*at)(void* list, size_t index) = nullptr;
    void (*resize)(void* list, size_t count) = nullptr; ///< Null for a fixed-size array.

    // Record, and the record type of an Asset.
    const std::vector<FieldInfo>* recordFields = nullptr;
    const RecordInfo* (*recordInfo)() = nullptr;

    // Asset: the shared record (null when unset) and its name.
    const void* (*getAsset)(const void* asset) = nullptr;
    const std::string& (*assetName)(const void* asset) = nullptr;
    /// Points the asset at a record made by the record type's `make`.
    void (*setAsset)(void* asset, std::shared_ptr<const void> record, std::string name) = nullptr;

    // Enum.
    const EnumInfo* (*enumInfo)() = nullptr;
    int64_t (*getEnum)(const void* value) = nullptr;
    void (*setEnum)(void* value, int64_t v) = nullptr;
};

/// One reflected field of a component or record, in declaration order.
struct FieldInfo
{
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void* owner)> address;
    /// A string whose value no two components of the content may share (an id that keys saved
    /// state); checked across the scene files a content library loads.
    bool unique = false;
};

/// An operation callable by name (delayed calls, animation events, button bindings).
/// An operation callable by name: with no argument (`call`), or with one integer (`callWithInt`,
/// for buttons whose binding carries an argument). Exactly one of the two is set.
struct OperationInfo
{
    std::string name;
    const TypeInfo* owner = nullptr;
    std::function<void(Component&)> call;
    std::function<void(Component&, int)> callWithInt;
};

/// A plain record type registered with RecordBuilder: its fields and how to make a fresh one.
struct RecordInfo
{
    std::string name; ///< The class name without namespaces; how asset files name their type.
    std::type_index cppType = typeid(void);
    std::vector<FieldInfo> fields;
    /// A default-constructed record.
    std::shared_ptr<void> (*make)() = nullptr;
};

/// A rule on a loaded component's values that a field's own type cannot say ("at least 2 points"):
/// what is wrong, or empty when the values are sound. Scene and template loads run it after every
/// field is read and report a failure as a data error naming the object and `field`.
struct DataRule
{
    std::string field;
    std::function<std::string(const Component&)> check;
};

/// Bit set of the per-frame and trigger hooks a behaviour type overrides: only those are called.
enum HookMask : uint32_t
{
    HOOK_NONE = 0,
    HOOK_UPDATE = 1u << 0,
    HOOK_LATE_UPDATE = 1u << 1,
    HOOK_FIXED_UPDATE = 1u << 2,
    HOOK_TRIGGER_ENTER = 1u << 3,
    HOOK_TRIGGER_STAY = 1u << 4,
    HOOK_TRIGGER_EXIT = 1u << 5,
    HOOK_TRIGGERS = HOOK_TRIGGER_ENTER | HOOK_TRIGGER_STAY | HOOK_TRIGGER_EXIT,
};

/// Everything the engine knows of one component type.
struct TypeInfo
{
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index cppType = typeid(void);
    /// Its place in the order types were declared: 0, 1, 2... (a key for per-type tables).
    size_t index = 0;
    bool registered = false; ///< Named in the registry (loadable from data), not just used from code.
    uint32_t hooks = HOOK_NONE;
    /// Lower runs its creation and enable steps first when a batch of objects comes alive. [Default: 0]
    int executionOrder = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<DataRule> rules;

    /// Adds a component of this type to an object; null for abstract types.
    Component* (*add)(GameObject& owner) = nullptr;
    /// A copy of a component of this type: a fresh component with every reflected field copied (or,
    /// for a type without a default constructor, a C++ copy); null when neither is possible.
    std::unique_ptr<Component> (*clone)(const Component& source) = nullptr;

    bool IsA(const TypeInfo& other) const;
    /// An operation by name, searched in this type and then its bases; null when none.
    const OperationInfo* FindOperation(std::string_view operation) const;
    /// A field by name, searched in this type and then its bases; null when none.
    const FieldInfo* FindField(std::string_view field) const;
    /// Every field of the bases, then of this type.
    std::vector<const FieldInfo*> AllFields() const;
};

/// The process-wide table of component types, enums and records.
class TypeRegistry
{
public:
    static TypeRegistry& Instance();

    /// A registered type by name; null when none.
    const TypeInfo* Find(std::string_view name) const;
    const EnumInfo* FindEnum(std::string_view name) const;
    /// A registered enumeration by its C++ type; null when none.
    const EnumInfo* FindEnum(std::type_index type) const;
    /// A record type registered with RecordBuilder, by name; null when none.
    const RecordInfo* FindRecord(std::string_view name) const;
    std::vector<const TypeInfo*> Types() const;

    TypeInfo& Declare(std::type_index type);
    void Name(TypeInfo& info, std::string name);
    EnumInfo& DeclareEnum(std::type_index type);
    void NameEnum(EnumInfo& info);
    std::vector<FieldInfo>& DeclareRecord(std::type_index type);
    RecordInfo& DeclareRecordInfo(std::type_index type);
    void NameRecord(RecordInfo& info);

private:
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> m_ByType;
    std::unordered_map<std::string, TypeInfo*> m_ByName;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> m_Enums;
    std::unordered_map<std::string, EnumInfo*> m_EnumsByName;
    std::unordered_map<std::type_index, std::unique_ptr<RecordInfo>> m_Records;
    std::unordered_map<std::string, RecordInfo*> m_RecordsByName;
};

std::string DemangledName(const std::type_info& type);

template <class T>
TypeInfo& TypeOf();

namespace detail
{

template <class T>
uint32_t HooksOf()
{
    if constexpr (std::is_base_of_v<Behaviour, T>)
    {
        uint32_t hooks = HOOK_NONE;
        if (!std::is_same_v<decltype(&T::OnUpdate), void (Behaviour::*)()>)
            hooks |= HOOK_UPDATE;
        if (!std::is_same_v<decltype(&T::OnLateUpdate), void (Behaviour::*)()>)
            hooks |= HOOK_LATE_UPDATE;
        if (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Behaviour::*)()>)
            hooks |= HOOK_FIXED_UPDATE;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>)
            hooks |= HOOK_TRIGGER_ENTER;
        if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>)
            hooks |= HOOK_TRIGGER_STAY;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>)
            hooks |= HOOK_TRIGGER_EXIT;
        return hooks;
    }
    else
    {
        return HOOK_NONE;
    }
}

template <class T>
void FillTypeInfo(TypeInfo& info);

template <class T>
struct FieldTypeTraits;

} // namespace detail

/// The descriptor of a field value type (specialised for every supported kind).
namespace detail
{
template <class M>
void CopyValue(void* target, const void* source)
{
    *static_cast<M*>(target) = *static_cast<const M*>(source);
}
} // namespace detail

template <class M>
const FieldType& FieldTypeOf()
{
    static const FieldType type = []
    {
        FieldType t = detail::FieldTypeTraits<M>::Make();
        t.copy = &detail::CopyValue<M>;
        return t;
    }();
    return type;
}

/// Registers the constants of an enumeration for data files. Call once, next to the enum.
template <class E>
const EnumInfo& RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> values)
{
    EnumInfo& info = TypeRegistry::Instance().DeclareEnum(typeid(E));
    info.name = std::move(name);
    info.values.clear();
    for (auto& [constant, value] : values)
        info.values.emplace_back(std::move(constant), static_cast<int64_t>(value));
    TypeRegistry::Instance().NameEnum(info);
    return info;
}

/// The name of an enumeration constant as registered ("WOOD_cHOP"); empty for a value that is none or
/// an enumeration that is not registered. The one name table of an enum: no switch of its own.
template <class E>
std::string_view EnumName(E value)
{
    static_assert(std::is_enum_v<E>);
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(std::type_index(typeid(E)));
    return info != nullptr ? info->NameOf(static_cast<int64_t>(value)) : std::string_view();
}

/// Registers the fields of a plain record type for data files and cloning.
template <class R>
class RecordBuilder
{
public:
    RecordBuilder() : m_Info(TypeRegistry::Instance().DeclareRecordInfo(typeid(R)))
    {
        static_assert(std::is_default_constructible_v<R>, "a record must be default-constructible");
        m_Info.name = DemangledName(typeid(R));
        m_Info.make = []() -> std::shared_ptr<void> { return std::make_shared<R>(); };
        TypeRegistry::Instance().NameRecord(m_Info);
    }
    template <class M>
    RecordBuilder& Field(std::string name, M R::*member)
    {
        m_Info.fields.push_back({std::move(name), &FieldTypeOf<M>(), [member](void* owner) -> void* {
                                     return &(static_cast<R*>(owner)->*member);
                                 }});
        return *this;
    }

private:
    RecordInfo& m_Info;
};

/// The one short registration of a component type, next to its class:
/// `TL_REGISTER(Foo) { type.Base<Behaviour>().Field("m_Speed", &Foo::m_Speed).Operation("Go", &Foo::Go); }`
template <class T>
class TypeBuilder
{
public:
    explicit TypeBuilder(std::string name) : m_Info(TypeOf<T>())
    {
        TypeRegistry::Instance().Name(m_Info, std::move(name));
    }

    template <class B>
    TypeBuilder& Base()
    {
        static_assert(std::is_base_of_v<B, T>, "a base must be a base class");
        m_Info.base = &TypeOf<B>();
        return *this;
    }
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member)
    {
        m_Info.fields.push_back({std::move(name), &FieldTypeOf<M>(), [member](void* owner) -> void* {
                                     return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
                                 }});
        return *this;
    }
    /// Marks the field just added (a string) as unique across the scene files: two components
    /// that share its value fail the load, naming both objects.
    TypeBuilder& Unique()
    {
        m_Info.fields.back().unique = true;
        return *this;
    }
    /// Adds a load-time rule on `field`: `check` says what is wrong with a loaded T, or returns
    /// empty. Bases' rules run too.
    TypeBuilder& Rule(std::string field, std::function<std::string(const T&)> check)
    {
        m_Info.rules.push_back({std::move(field), [check = std::move(check)](const Component& c)
                                { return check(static_cast<const T&>(c)); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Operation(std::string name, void (C::*method)())
    {
        static_assert(std::is_base_of_v<C, T>);
        m_Info.operations.push_back(
            {std::move(name), &m_Info, [method](Component& c) { (static_cast<T&>(c).*method)(); }, {}});
        return *this;
    }
    /// An operation taking one integer, which a button binding passes (a tab index, a slot).
    template <class C>
    TypeBuilder& Operation(std::string name, void (C::*method)(int))
    {
        static_assert(std::is_base_of_v<C, T>);
        m_Info.operations.push_back({std::move(name), &m_Info, {}, [method](Component& c, int argument) {
                                         (static_cast<T&>(c).*method)(argument);
                                     }});
        return *this;
    }
    /// Registers an enumeration the component's fields or records use, next to the component.
    template <class E>
    TypeBuilder& Enum(std::string name, std::vector<std::pair<std::string, E>> values)
    {
        RegisterEnum<E>(std::move(name), std::move(values));
        return *this;
    }
    /// Registers a record type the component's fields use; the fields follow on the builder returned.
    template <class R>
    RecordBuilder<R> Record()
    {
        return RecordBuilder<R>();
    }
    TypeBuilder& ExecutionOrder(int order)
    {
        m_Info.executionOrder = order;
        return *this;
    }
    TypeInfo& Info() { return m_Info; }

private:
    TypeInfo& m_Info;
};

#define TL_CONCAT_INNER(a, b) a##b
#define TL_CONCAT(a, b) TL_CONCAT_INNER(a, b)
/// Registers component type T under its own name; the block that follows fills `type`. Write it in
/// T's namespace, once per type (the block is a function of that namespace).
#define TL_REGISTER(T)                                                                                       \
    void TL_CONCAT(tl_register_, T)(::tl::TypeBuilder<T> & type);                                            \
    [[maybe_unused]] static const bool TL_CONCAT(tl_registered_, T) =                                        \
        (TL_CONCAT(tl_register_, T)(*std::make_unique<::tl::TypeBuilder<T>>(#T)), true);                     \
    void TL_CONCAT(tl_register_, T)([[maybe_unused]] ::tl::TypeBuilder<T> & type)

/// Inside the class body: lets the class's TL_REGISTER block reach its private members, so that
/// designer fields and named operations need not be public.
#define TL_REFLECTED(T) friend void TL_CONCAT(tl_register_, T)(::tl::TypeBuilder<T> & type)

} // namespace tl

#include "platform/data/ReflectionDetail.h"
