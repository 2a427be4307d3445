/*
 * Loads data files that are wrong on purpose and compares the full text of the errors that come
 * back. A table pairs broken scenes with their expected messages; one test loads each row in a
 * world of its own, and another holds the table against the folder so that neither can gain an
 * entry alone. The remaining tests cover what a failure leaves behind: no roots, no component
 * started, no build list. Errors are compared as whole strings in order, so a change of wording,
 * path or order in the loader must be made here too.
 */
#include "platform/data/ContentLibrary.h"
#include "tests/platform/data/DataTestTypes.h"
#include "tests/support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tl::test
{
namespace
{

// One row of the table. The comparison is between whole vectors, so an extra error, a lacking one
// or a different order fails the row.
struct BrokenFile
{
    // Bare file name: the loading test puts "scenes/" before it and ".json" after it, and the
    // folder test compares it with the stem of each file.
    const char* scene;
    // Complete ToString() texts in the order they are reported. An error inside a template or
    // asset comes before the error of the scene that uses it, as in broken_template and
    // broken_asset.
    std::vector<std::string> errors;
};

// Each file of fixtures/broken/scenes is wrong in its own way; each error names the file, the JSON
// pointer (or line and column), the object and the field.
const BrokenFile g_BrokenFiles[] = {
    {"syntax",
     {"scenes/syntax.json:2:14: not valid JSON: syntax error while parsing object key - unexpected '}'; "
      "expected "
      "string literal"}},
    {"duplicate_key", {"scenes/duplicate_key.json#/objects/0/name: not valid JSON: duplicate key \"name\""}},
    {"no_objects", {"scenes/no_objects.json: a scene file is an object with an \"objects\" list"}},
    {"unknown_key",
     {"scenes/unknown_key.json#/objects/0/positon: object \"a\": unknown key \"positon\" (an object has id, "
      "name, "
      "tag, layer, active, transform, components, children, template, overrides)"}},
    {"bad_layer", {"scenes/bad_layer.json#/objects/0/layer: object \"a\": expected a layer 0..31, not 40"}},
    {"unknown_component",
     {"scenes/unknown_component.json#/objects/0/components/0/type: object \"stall\": unknown component type "
      "\"EveryKnd\""}},
    {"abstract_component",
     {"scenes/abstract_component.json#/objects/0/components/0/type: object \"stall\": AbstractPart cannot be "
      "added "
      "(it is abstract or has no default constructor)"}},
    {"unknown_field",
     {"scenes/unknown_field.json#/objects/0/components/0/fields/m_Flaot: object \"stall\", field "
      "EveryKind.m_Flaot: "
      "unknown field"}},
    {"wrong_type",
     {"scenes/wrong_type.json#/objects/0/components/0/fields/m_Float: object \"stall\", field "
      "EveryKind.m_Float: "
      "expected a number, not \"fast\""}},
    {"unknown_enum",
     {"scenes/unknown_enum.json#/objects/0/components/0/fields/m_Fruit: object named \"Stall\", field "
      "EveryKind.m_Fruit: \"KIWI\" is not a Fruit (APPLE, PEAR, PLUM)"}},
    {"nested_field",
     {"scenes/nested_field.json#/objects/0/components/0/fields/m_Shelves/1/price/steps/1: object \"stall\", "
      "field "
      "EveryKind.m_Shelves[1].price.steps[1]: expected a whole number, not 2.5"}},
    {"dangling_reference",
     {"scenes/dangling_reference.json#/objects/0/components/0/fields/m_Object: object \"stall\", field "
      "EveryKind.m_Object: no object has the id \"nobody\""}},
    {"not_a_reference",
     {"scenes/not_a_reference.json#/objects/0/components/0/fields/m_Object: object \"stall\", field "
      "EveryKind.m_Object: \"stall\" is not a reference (\"@id\", \"@id:Type\" or \"template:name\")"}},
    {"missing_component",
     {"scenes/missing_component.json#/objects/0/components/0/fields/m_Crate: object \"stall\", field "
      "EveryKind.m_Crate: object \"plain\" has no Crate"}},
    {"component_of_other_type",
     {"scenes/component_of_other_type.json#/objects/0/components/1/fields/m_Crate: object \"stall\", field "
      "EveryKind.m_Crate: Probe is not a Crate"}},
    {"typed_object_reference",
     {"scenes/typed_object_reference.json#/objects/0/components/0/fields/m_Object: object \"stall\", field "
      "EveryKind.m_Object: a GameObject reference is written \"@id\", without a component type"}},
    {"duplicate_id",
     {"scenes/duplicate_id.json#/objects/1/children/0/id: object \"crate\": duplicate id \"crate\" (first at "
      "/objects/0)"}},
    {"missing_template",
     {"scenes/missing_template.json#/objects/0/template: object \"ghost\": no template \"Ghost\" (no file "
      "templates/Ghost.json)"}},
    {"missing_template_reference",
     {"scenes/missing_template_reference.json#/objects/0/components/0/fields/m_CrateTemplate: object "
      "\"stall\", "
      "field EveryKind.m_CrateTemplate: no template \"Ghost\" (no file templates/Ghost.json)"}},
    {"broken_template",
     {"templates/BadCrate.json#/components/0/fields/m_Cont: object \"crate\", field Crate.m_Cont: unknown "
      "field",
      "scenes/broken_template.json#/objects/0/template: object \"box\": template \"BadCrate\" has errors "
      "(templates/BadCrate.json)",
      "scenes/broken_template.json#/objects/1/template: object \"box2\": template \"BadCrate\" has errors "
      "(templates/BadCrate.json)"}},
    {"template_cycle",
     {"templates/Loop.json#/children/0/template: object \"inner\": template \"Loop\" contains itself",
      "scenes/template_cycle.json#/objects/0/template: object \"loop\": template \"Loop\" has errors "
      "(templates/Loop.json)"}},
    {"unknown_override",
     {"scenes/unknown_override.json#/objects/0/overrides/handle: object \"crate/handle\": template \"Crate\" "
      "has no "
      "object with the id \"handle\""}},
    {"missing_asset",
     {"scenes/missing_asset.json#/objects/0/components/0/fields/m_Catalogue: object \"stall\", field "
      "EveryKind.m_Catalogue: no asset \"nothing\" (no file nothing.json)"}},
    {"asset_of_other_type",
     {"scenes/asset_of_other_type.json#/objects/0/components/0/fields/m_Catalogue: object \"stall\", field "
      "EveryKind.m_Catalogue: asset \"price\" is a Price, not a Catalogue"}},
    {"broken_asset",
     {"badcatalogue.json#/fields/version: field Catalogue.version: expected a whole number, not \"two\"",
      "badcatalogue.json#/fields/crateTemplate: field Catalogue.crateTemplate: an asset has no objects of "
      "its own: "
      "\"@crate\" is not a reference it can make (only \"template:name\")",
      "scenes/broken_asset.json#/objects/0/components/0/fields/m_Catalogue: object \"stall\", field "
      "EveryKind.m_Catalogue: asset \"badcatalogue\" has errors (badcatalogue.json)"}},
    // Every error of a file, the objects' first, then the field values'.
    {"many_errors",
     {"scenes/many_errors.json#/objects/0/components/0/type: object \"a\": unknown component type \"Nope\"",
      "scenes/many_errors.json#/objects/1/layer: object \"b\": expected a layer 0..31, not -1",
      "scenes/many_errors.json#/objects/0/components/1/fields/m_Int: object \"a\", field EveryKind.m_Int: "
      "expected a "
      "whole number, not true",
      "scenes/many_errors.json#/objects/0/components/1/fields/m_Crate: object \"a\", field "
      "EveryKind.m_Crate: object "
      "\"b\" has no Crate"}},
};

// Uses EXPECT rather than ASSERT, so one wrong row doesn't hide the rows after it; the scene name
// streamed into each check tells which row failed.
TEST(Validation, EachBrokenFileGivesItsOwnPreciseErrors)
{
    for (const BrokenFile& broken : g_BrokenFiles)
    {
        // A new world and library for each row, so objects and content loaded for one scene aren't
        // there when the next is loaded.
        TestWorld w;
        // BrokenRoot's own build.json has errors too, and Install reports them here. They are kept
        // apart from loaded.errors and must not enter the comparison.
        DataErrors buildErrors;
        ContentLibrary& content = ContentLibrary::Install(w.Get(), BrokenRoot(), buildErrors);
        SceneLoadResult loaded = content.LoadSceneFile(std::string("scenes/") + broken.scene + ".json");
        std::vector<std::string> got;
        for (const DataError& error : loaded.errors)
            got.push_back(error.ToString());
        EXPECT_EQ(got, broken.errors) << broken.scene;
        // One bad object is enough to give no roots at all: in many_errors or broken_template the
        // caller doesn't get the part that could have been built.
        EXPECT_TRUE(loaded.roots.empty()) << broken.scene;
    }
}

// Guards against a fixture that is added but never loaded by the table test, which would otherwise
// pass without noticing it.
TEST(Validation, EveryBrokenFileOfTheFolderIsInTheTable)
{
    size_t files = 0;
    // The iterator doesn't go into subfolders, and whatever lies directly in scenes is counted, so
    // a stray file there fails the test as well.
    for (const auto& entry : std::filesystem::directory_iterator(BrokenRoot() / "scenes"))
    {
        ++files;
        std::string stem = entry.path().stem().string();
        // The stem is a std::string, so comparing it with the const char* of a row compares the
        // characters and not the pointers.
        bool listed = std::any_of(std::begin(g_BrokenFiles), std::end(g_BrokenFiles),
                                  [&](const BrokenFile& b) { return stem == b.scene; });
        EXPECT_TRUE(listed) << stem;
    }
    // The loop proves that each file has a row; equal counts add the other direction. A row whose
    // file was deleted, or a row entered twice, makes the table larger than the folder.
    EXPECT_EQ(files, std::size(g_BrokenFiles));
}

// Shows whether any component was started. The count is static because a failed load returns no
// object through which an instance could be asked.
class CountsLife : public Behaviour
{
public:
    // Shared by all instances and kept between worlds, so a test must set it to zero before it
    // loads.
    static inline int created = 0;
    void OnCreate() override { ++created; }
};
// Registration is what lets the JSON below name "CountsLife" as a component type; without it the
// scene would give an unknown type error as well, and not just the one expected.
TL_REGISTER(CountsLife)
{
    type.Base<Behaviour>();
}

// The only mistake in the scene is the text "one" for m_Int, in the last object. What comes before
// it is valid, so a loader that built objects while reading would already have started some of
// them.
TEST(Validation, ABrokenSceneLoadsNothingAndRunsNoComponent)
{
    TestWorld w;
    DataErrors buildErrors;
    ContentLibrary& content = ContentLibrary::Install(w.Get(), BrokenRoot(), buildErrors);
    // Taken after Install, so the check at the end measures only what the load itself added.
    const size_t before = w->ObjectCount();
    CountsLife::created = 0;
    // Three CountsLife components are at stake: on a root, on its child and on an instance of a
    // template. A successful load would create all three.
    SceneLoadResult loaded = content.LoadSceneText(R"({"objects": [
        {"id": "good", "components": [{"type": "CountsLife"}],
         "children": [{"id": "child", "components": [{"type": "CountsLife"}]}]},
        {"id": "crate", "template": "Crate", "components": [{"type": "CountsLife"}]},
        {"id": "bad", "components": [{"type": "EveryKind", "fields": {"m_Int": "one"}}]}]})",
                                                   "inline.json");
    // Exactly one error also proves that the other objects are valid, which the zero counts below
    // depend on to mean anything.
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_TRUE(loaded.roots.empty());
    EXPECT_TRUE(w->GetActiveScene().GetRootGameObjects().empty());
    EXPECT_EQ(CountsLife::created, 0);
    // A component could also be started by the next frame instead of by the load, so the count is
    // checked again after a step.
    w.Step();
    EXPECT_EQ(CountsLife::created, 0);
    // The template's two objects are in the world's count but not among the scene's roots, which
    // were found empty above. Anything beyond 2 would be left over from the failed scene.
    EXPECT_EQ(w->ObjectCount(), before + 2) << "only the Crate template (root and lid) stays: it was valid";
}

// Reads the same broken build.json twice: directly, to check the texts, and through Install, to
// check that the errors reach its caller.
TEST(Validation, BuildListErrorsNameTheBuildIndex)
{
    DataErrors errors;
    std::vector<std::string> scenes = ReadBuildList(BrokenRoot(), errors);
    // The list is all or nothing: entry 0 gives no error, yet it isn't returned because entries 1
    // and 2 do.
    EXPECT_TRUE(scenes.empty());
    std::vector<std::string> got;
    for (const DataError& error : errors)
        got.push_back(error.ToString());
    // The unknown key is reported first, then the entries by index. One bad entry doesn't end the
    // reading, so a single run shows all three.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "build.json#/start: unknown key \"start\" (build.json has only \"scenes\")",
                       "build.json#/scenes/1: field build index 1: no scene file scenes/missing.json",
                       "build.json#/scenes/2: field build index 2: expected a scene name, not 7",
                   }));

    TestWorld w;
    DataErrors installErrors;
    ContentLibrary::Install(w.Get(), BrokenRoot(), installErrors);
    EXPECT_EQ(installErrors.size(), 3u);
    EXPECT_TRUE(w->BuildList().empty()) << "a broken build list gives no scenes";
}

// Here the build list is valid and only the content of one scene is wrong. The load is asked for
// by index and hands back no result, so the log is where the errors are looked for.
TEST(Validation, ASceneOfTheBuildListWithErrorsLogsThemAndStaysEmpty)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("timberloop-build-test-" + std::to_string(::getpid()));
    // Files left under the same name by a run that ended early must not mix with the ones written
    // below.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    // The position in this list is the build index: Start is 0 and Bad is 1. Each stream is a
    // temporary that closes at the end of its statement, so the files are complete before Install
    // reads them.
    std::ofstream(root / "build.json") << R"({"scenes": ["Start", "Bad"]})";
    std::ofstream(root / "scenes/Start.json") << R"({"objects": [{"id": "start"}]})";
    std::ofstream(root / "scenes/Bad.json")
        << R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})";

    TestWorld w;
    DataErrors errors;
    ContentLibrary::Install(w.Get(), root, errors);
    // Install accepts the folder although Bad.json names an unknown component: the content of a
    // listed scene is reported only when that scene is loaded.
    ASSERT_TRUE(errors.empty()) << ToString(errors);
    // Index 1 is Bad. The result is looked at after a step, which gives the world a frame to carry
    // out the load.
    w->LoadScene(1);
    w.Step();
    // The broken scene still becomes the active one, only without objects; the world doesn't fall
    // back to another scene.
    EXPECT_EQ(w->GetActiveScene().Name(), "Bad");
    EXPECT_TRUE(w->GetActiveScene().GetRootGameObjects().empty());
    EXPECT_TRUE(
        w.LogContains("scenes/Bad.json#/objects/0/components/0/type: object \"a\": unknown component type "
                      "\"Nope\"",
                      LogLevel::Error));
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace tl::test
