#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflection.h"

#include <gtest/gtest.h>
#include <string_view>

namespace tl::test
{

/// A reflected field of `component` by name, as a scene file sets it: how tests reach designer
/// fields that the class keeps private. The field must exist and be of type M.
template <class M>
M& FieldOf(Component& component, std::string_view name)
{
    const FieldInfo* field = component.Type().FindField(name);
    if (field == nullptr || field->type != &FieldTypeOf<M>())
    {
        ADD_FAILURE() << component.Type().name << " has no field " << name << " of that type";
        static M none{};
        return none;
    }
    return *static_cast<M*>(field->address(&component));
}

} // namespace tl::test
