/*
 * Builds the FieldType descriptor of each supported C++ type by choosing a FieldTypeTraits
 * specialisation at compile time. The captureless lambdas placed in a descriptor turn an untyped
 * address back into the real type, which lets readers and writers handle fields without knowing
 * that type. FieldTypeOf calls Make once per type, adds the copy function and keeps the result, so
 * lists can point at the descriptor of their element. Types without a specialisation of their own
 * are taken as enums or records.
 */
#pragma once

// Field type descriptors for every supported kind of field value. Included by Reflection.h.

#include "platform/data/Asset.h"

namespace tl
{
class GameObject;
}

namespace tl::detail
{

template <class M>
FieldType Scalar(FieldKind kind, const char* name)
{
    // Everything but the kind and name stays null: code handling these kinds casts the address
    // itself according to `kind`.
    FieldType t;
    t.kind = kind;
    t.name = name;
    return t;
}

// The fallback for types with no specialisation below: an enum, or else a class treated as a
// record.
template <class M>
struct FieldTypeTraits
{
    static FieldType Make()
    {
        FieldType t;
        if constexpr (std::is_enum_v<M>)
        {
            t.kind = FieldKind::Enum;
            t.name = DemangledName(typeid(M));
            // DeclareEnum creates an empty entry when the enum is not registered yet, so this is
            // never null, and constants registered later appear in the same object.
            t.enumInfo = []() -> const EnumInfo* { return &TypeRegistry::Instance().DeclareEnum(typeid(M)); };
            t.getEnum = [](const void* v) { return static_cast<int64_t>(*static_cast<const M*>(v)); };
            // A plain cast: nothing here checks that `value` belongs to a named constant.
            t.setEnum = [](void* v, int64_t value) { *static_cast<M*>(v) = static_cast<M>(value); };
        }
        else
        {
            // Stops a field of, say, a raw pointer or `long` type at compile time.
            static_assert(std::is_class_v<M>, "unsupported field type");
            t.kind = FieldKind::Record;
            t.name = DemangledName(typeid(M));
            // The vector lives in the registry's RecordInfo, so fields registered after this
            // descriptor was built are still seen through the pointer.
            t.recordFields = &TypeRegistry::Instance().DeclareRecord(typeid(M));
            t.recordInfo = []() -> const RecordInfo*
            { return &TypeRegistry::Instance().DeclareRecordInfo(typeid(M)); };
        }
        return t;
    }
};

template <>
struct FieldTypeTraits<bool>
{
    static FieldType Make() { return Scalar<bool>(FieldKind::Bool, "bool"); }
};
template <>
struct FieldTypeTraits<int>
{
    static FieldType Make() { return Scalar<int>(FieldKind::Int, "int"); }
};
template <>
struct FieldTypeTraits<float>
{
    static FieldType Make() { return Scalar<float>(FieldKind::Float, "float"); }
};
template <>
struct FieldTypeTraits<double>
{
    static FieldType Make() { return Scalar<double>(FieldKind::Double, "double"); }
};
template <>
struct FieldTypeTraits<std::string>
{
    static FieldType Make() { return Scalar<std::string>(FieldKind::String, "string"); }
};
template <>
struct FieldTypeTraits<Vector2>
{
    static FieldType Make() { return Scalar<Vector2>(FieldKind::Vector2, "Vector2"); }
};
template <>
struct FieldTypeTraits<Vector3>
{
    static FieldType Make() { return Scalar<Vector3>(FieldKind::Vector3, "Vector3"); }
};
template <>
struct FieldTypeTraits<Quaternion>
{
    static FieldType Make() { return Scalar<Quaternion>(FieldKind::Quaternion, "Quaternion"); }
};
template <>
struct FieldTypeTraits<Color>
{
    static FieldType Make() { return Scalar<Color>(FieldKind::Color, "Color"); }
};

template <class T>
struct FieldTypeTraits<Ref<T>>
{
    static FieldType Make()
    {
        FieldType t;
        t.kind = FieldKind::Reference;
        if constexpr (std::is_same_v<T, GameObject>)
        {
            t.name = "Ref<GameObject>";
            // Null is the mark of a GameObject reference; AssignReference in SceneLoader.cpp
            // branches on it.
            t.refTarget = []() -> const TypeInfo* { return nullptr; };
        }
        else
        {
            t.name = "Ref<" + DemangledName(typeid(T)) + ">";
            // The target type is looked up when asked for, not while the descriptor is being
            // built.
            t.refTarget = []() -> const TypeInfo* { return &TypeOf<T>(); };
        }
        t.getRef = [](const void* ref) -> Object*
        {
            T* target = static_cast<const Ref<T>*>(ref)->Get();
            // A target class derived from Object converts directly. For one that is not, such as
            // an interface a component also implements, the cast goes through the object's runtime
            // type; null stays null.
            if constexpr (std::is_base_of_v<Object, T>)
                return target;
            else
                return dynamic_cast<Object*>(target);
        };
        // The reference changes only on success. Callers rely on that to try one component after
        // another until one fits.
        t.setRef = [](void* ref, Object* object)
        {
            if (object == nullptr)
            {
                *static_cast<Ref<T>*>(ref) = nullptr;
                return true;
            }
            T* typed = dynamic_cast<T*>(object);
            // False means an object of the wrong type, as opposed to the null above, which clears
            // the reference and succeeds.
            if (typed == nullptr)
                return false;
            *static_cast<Ref<T>*>(ref) = typed;
            return true;
        };
        return t;
    }
};

template <class E>
struct FieldTypeTraits<std::vector<E>>
{
    static FieldType Make()
    {
        FieldType t;
        t.kind = FieldKind::List;
        // Asking for the element's descriptor recurses through nested lists. It is a
        // function-local static, so the pointer stays valid.
        t.element = &FieldTypeOf<E>();
        t.name = "vector<" + t.element->name + ">";
        t.size = [](const void* list) { return static_cast<const std::vector<E>*>(list)->size(); };
        // The index is not checked, and a later resize may move the elements, so the address must
        // not be kept across one.
        t.at = [](void* list, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(list))[i]; };
        t.resize = [](void* list, size_t n) { static_cast<std::vector<E>*>(list)->resize(n); };
        return t;
    }
};

template <class E, size_t N>
struct FieldTypeTraits<std::array<E, N>>
{
    static FieldType Make()
    {
        FieldType t;
        t.kind = FieldKind::List;
        t.element = &FieldTypeOf<E>();
        t.name = "array<" + t.element->name + ", " + std::to_string(N) + ">";
        // The length is part of the type, so the address is ignored. `resize` stays null, which
        // tells callers that the list is fixed: three floats give "array<float, 3>" and a size of
        // 3.
        t.size = [](const void*) { return N; };
        t.at = [](void* list, size_t i) -> void* { return &(*static_cast<std::array<E, N>*>(list))[i]; };
        return t;
    }
};

template <class R>
struct FieldTypeTraits<Asset<R>>
{
    static FieldType Make()
    {
        FieldType t;
        t.kind = FieldKind::Asset;
        t.name = "Asset<" + DemangledName(typeid(R)) + ">";
        RecordInfo& record = TypeRegistry::Instance().DeclareRecordInfo(typeid(R));
        // An asset type may be described before its RecordBuilder has run, so `make` is filled in
        // here if nobody has done so yet.
        if (record.make == nullptr)
            record.make = []() -> std::shared_ptr<void> { return std::make_shared<R>(); };
        t.recordFields = &record.fields;
        t.recordInfo = []() -> const RecordInfo*
        { return &TypeRegistry::Instance().DeclareRecordInfo(typeid(R)); };
        t.getAsset = [](const void* asset) -> const void*
        { return static_cast<const Asset<R>*>(asset)->Get(); };
        t.assetName = [](const void* asset) -> const std::string&
        { return static_cast<const Asset<R>*>(asset)->Name(); };
        // The cast back to R is unchecked: `data` must hold an R, as a record from this type's
        // `make` does. Ownership stays shared with the pointer passed in.
        t.setAsset = [](void* asset, std::shared_ptr<const void> data, std::string name)
        {
            *static_cast<Asset<R>*>(asset) =
                Asset<R>(std::static_pointer_cast<const R>(std::move(data)), std::move(name));
        };
        return t;
    }
};

// vector<bool> has no element addresses: use vector<char> or a list of records instead.
template <>
struct FieldTypeTraits<std::vector<bool>>;

} // namespace tl::detail
