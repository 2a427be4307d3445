/*
 * Registers the test components, the enum and the records with the reflection layer, so that names
 * in the JSON files lead to C++ members. Components go through TL_REGISTER, while the enum and the
 * records are registered by the initialiser of a constant. The two path functions locate the valid
 * and the broken content below the source folder.
 */
#include "tests/platform/data/DataTestTypes.h"

#include "platform/data/Reflection.h"

namespace tl::test
{

TL_REGISTER(Crate)
{
    type.Base<Behaviour>()
        .Field("m_Count", &Crate::m_Count)
        .Field("m_Self", &Crate::m_Self)
        .Field("m_Lid", &Crate::m_Lid)
        .Field("m_Hinge", &Crate::m_Hinge);
}

TL_REGISTER(EveryKind)
{
    // The strings are the keys that data files use, so renaming one here means changing the
    // fixtures that use it too.
    type.Base<Behaviour>()
        .Field("m_Bool", &EveryKind::m_Bool)
        .Field("m_Int", &EveryKind::m_Int)
        .Field("m_Float", &EveryKind::m_Float)
        .Field("m_Double", &EveryKind::m_Double)
        .Field("m_String", &EveryKind::m_String)
        .Field("m_Fruit", &EveryKind::m_Fruit)
        .Field("m_Vector2", &EveryKind::m_Vector2)
        .Field("m_Vector3", &EveryKind::m_Vector3)
        .Field("m_Quaternion", &EveryKind::m_Quaternion)
        .Field("m_Color", &EveryKind::m_Color)
        .Field("m_Object", &EveryKind::m_Object)
        .Field("m_Crate", &EveryKind::m_Crate)
        .Field("m_Transform", &EveryKind::m_Transform)
        .Field("m_CrateTemplate", &EveryKind::m_CrateTemplate)
        .Field("m_TemplateObject", &EveryKind::m_TemplateObject)
        .Field("m_Ints", &EveryKind::m_Ints)
        .Field("m_Floats", &EveryKind::m_Floats)
        .Field("m_Crates", &EveryKind::m_Crates)
        .Field("m_Shelves", &EveryKind::m_Shelves)
        .Field("m_Price", &EveryKind::m_Price)
        .Field("m_Catalogue", &EveryKind::m_Catalogue);
}

TL_REGISTER(Probe)
{
    // sawCrateOnCreate and valueOnCreate stay unregistered because OnCreate computes them; they
    // are results, not data.
    type.Base<Behaviour>().Field("m_Crate", &Probe::m_Crate).Field("m_Value", &Probe::m_Value);
}

TL_REGISTER(AbstractPart)
{
    type.Base<Behaviour>();
}

namespace
{

// The lambda runs while this file's globals are initialised; the bool exists to give it a place to
// run, and nothing reads it.
[[maybe_unused]] const bool g_Registered = []
{
    // Values are paired with names explicitly because they have a gap: PLUM is third in the list
    // but has the value 5.
    RegisterEnum<Fruit>("Fruit", {{"APPLE", Fruit::APPLE}, {"PEAR", Fruit::PEAR}, {"PLUM", Fruit::PLUM}});
    RecordBuilder<Price>()
        .Field("coins", &Price::coins)
        .Field("factor", &Price::factor)
        .Field("fruit", &Price::fruit)
        .Field("steps", &Price::steps);
    RecordBuilder<Shelf>()
        .Field("label", &Shelf::label)
        .Field("price", &Shelf::price)
        .Field("range", &Shelf::range)
        .Field("marker", &Shelf::marker);
    RecordBuilder<Catalogue>()
        .Field("shelves", &Catalogue::shelves)
        .Field("version", &Catalogue::version)
        .Field("crateTemplate", &Catalogue::crateTemplate);
    return true;
}();

} // namespace

std::filesystem::path FixtureRoot()
{
    return std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "tests/platform/data/fixtures/content";
}

std::filesystem::path BrokenRoot()
{
    // Swaps the last folder: fixtures/content becomes fixtures/broken.
    return FixtureRoot().parent_path() / "broken";
}

} // namespace tl::test
