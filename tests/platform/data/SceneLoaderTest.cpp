/*
 * Loads scenes, templates and assets from content folders through ContentLibrary and checks the
 * live objects that result. Most tests share a fixture that installs the library for the fixture
 * content in a fresh world, load a scene and follow its references. They check above all that
 * references land on the right object: the instance, the template or the shared asset. The last
 * two tests build their own worlds, to change an asset while it loads and to combine two content
 * folders.
 */
#include "platform/data/ContentLibrary.h"
#include "tests/platform/data/DataTestTypes.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Finds a descendant by its path of names, so that a test need not know the order of the children.
GameObject& Child(const GameObject& parent, std::string_view path)
{
    Transform* t = parent.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << "no child " << path << " under " << parent.GetName();
    return t->GetGameObject();
}

class SceneLoading : public ::testing::Test
{
protected:
    SceneLoading() : content(ContentLibrary::Install(w.Get(), FixtureRoot(), buildErrors)) {}

    // Loads a scene of the fixture content and returns its root objects by name.
    std::vector<GameObject*> Load(const char* file)
    {
        // Roots are returned in a fixed order that the tests index: for Shop.json, the shop comes
        // first and the probe second.
        SceneLoadResult loaded = content.LoadSceneFile(file);
        EXPECT_TRUE(loaded.Ok()) << ToString(loaded.errors);
        return loaded.roots;
    }

    // The initialiser of content uses w and buildErrors, so both must be declared before it.
    TestWorld w;
    DataErrors buildErrors;
    ContentLibrary& content;
};

TEST_F(SceneLoading, EveryFieldKindIsReadFromTheFile)
{
    std::vector<GameObject*> roots = Load("scenes/Shop.json");
    ASSERT_EQ(roots.size(), 2u);
    GameObject& shop = *roots[0];
    EXPECT_EQ(shop.GetName(), "Shop");
    EXPECT_EQ(shop.GetTag(), "Shop");
    EXPECT_EQ(shop.GetLayer(), 3);
    EXPECT_EQ(shop.GetTransform().GetLocalPosition(), Vector3(1, 2, 3));
    // The angle is worked out from the stored rotation, so it is compared with a tolerance, unlike
    // the position and scale.
    EXPECT_NEAR(shop.GetTransform().GetLocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(shop.GetTransform().GetLocalScale(), Vector3(2, 2, 2));

    const EveryKind& k = *shop.GetComponent<EveryKind>();
    GameObject& counter = Child(shop, "Counter");
    GameObject& crateA = Child(shop, "Crate A");
    GameObject& crateB = Child(shop, "Crate B");
    GameObject* crateTemplate = content.GetTemplate("Crate");
    // Must hold before the template is dereferenced below to find its Crate component.
    ASSERT_NE(crateTemplate, nullptr);

    EXPECT_TRUE(k.m_Bool);
    EXPECT_EQ(k.m_Int, -42);
    EXPECT_EQ(k.m_Float, 0.25f);
    EXPECT_EQ(k.m_Double, 1e-12);
    EXPECT_EQ(k.m_String, "Beach shop");
    EXPECT_EQ(k.m_Fruit, Fruit::PLUM);
    EXPECT_EQ(k.m_Vector2, Vector2(1.5f, -2.0f));
    EXPECT_EQ(k.m_Vector3, Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(k.m_Quaternion, Quaternion::Euler(0, 90, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(k.m_Color, Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(k.m_Object.Get(), &counter);
    EXPECT_EQ(k.m_Crate.Get(), crateA.GetComponent<Crate>());
    EXPECT_EQ(k.m_Transform.Get(), &counter.GetTransform());
    // The scene holds crates made from this template, yet this field must point to the template's
    // own component, whereas m_Crate above points to that of an instance.
    EXPECT_EQ(k.m_CrateTemplate.Get(), crateTemplate->GetComponent<Crate>());
    EXPECT_EQ(k.m_TemplateObject.Get(), crateTemplate);
    EXPECT_EQ(k.m_Ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(k.m_Floats, (std::array<float, 3>{0.5f, 1.5f, 2.5f}));
    ASSERT_EQ(k.m_Crates.size(), 3u);
    EXPECT_EQ(k.m_Crates[0].Get(), crateA.GetComponent<Crate>());
    EXPECT_EQ(k.m_Crates[1].Get(), crateB.GetComponent<Crate>());
    // The empty reference still takes up a place: the list has three entries, not two.
    EXPECT_FALSE(k.m_Crates[2]);
    ASSERT_EQ(k.m_Shelves.size(), 1u);
    EXPECT_EQ(k.m_Shelves[0].label, "top");
    EXPECT_EQ(k.m_Shelves[0].price.coins, 5);
    EXPECT_EQ(k.m_Shelves[0].price.factor, 1.5f);
    EXPECT_EQ(k.m_Shelves[0].price.fruit, Fruit::PEAR);
    EXPECT_EQ(k.m_Shelves[0].price.steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(k.m_Shelves[0].range, (std::array<float, 2>{0.0f, 10.0f}));
    // The marker points inside a template instance, to the lid of Crate A, not to the lid of the
    // template.
    EXPECT_EQ(k.m_Shelves[0].marker.Get(), &Child(crateA, "Lid"));
    EXPECT_EQ(k.m_Price.coins, 7);
    EXPECT_EQ(k.m_Price.factor, 1.0f) << "a field the file leaves out keeps its default";
    ASSERT_TRUE(k.m_Catalogue);
    EXPECT_EQ(k.m_Catalogue.Name(), "catalogue");
    // The member's default is 1, so 2 can only have come from the file.
    EXPECT_EQ(k.m_Catalogue->version, 2);
}

TEST_F(SceneLoading, TemplateInstancesGetTheirOwnInnerReferencesAndTheirOverrides)
{
    // The returned vector is gone after this line, but it held plain pointers; the objects live on
    // in the world.
    GameObject& shop = *Load("scenes/Shop.json")[0];
    GameObject& crateA = Child(shop, "Crate A");
    GameObject& crateB = Child(shop, "Crate B");
    GameObject& original = *content.GetTemplate("Crate");

    for (GameObject* crate : {&crateA, &crateB})
    {
        const Crate& c = *crate->GetComponent<Crate>();
        // Checked on both instances: a reference copied without remapping would still point to the
        // template's component, and one remapped wrongly could point to the other crate.
        EXPECT_EQ(c.m_Self.Get(), &c) << crate->GetName();
        EXPECT_EQ(c.m_Lid.Get(), &crate->GetTransform().GetChild(0)->GetGameObject()) << crate->GetName();
        // The hinge sits two levels down, as the first child of the lid, so remapping must reach
        // below the direct children.
        EXPECT_EQ(c.m_Hinge.Get(), crate->GetTransform().GetChild(0)->GetChild(0)) << crate->GetName();
        EXPECT_EQ(crate->GetTag(), "Box");
        EXPECT_EQ(crate->GetLayer(), 10);
        // Being a template must not be passed on: the original stays inert, while its instances
        // are ordinary active objects.
        EXPECT_FALSE(crate->IsTemplate());
        EXPECT_TRUE(crate->ActiveInHierarchy());
    }
    EXPECT_EQ(crateA.GetTransform().GetLocalPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(crateA.GetComponent<Crate>()->m_Count, 3);
    // Crate A keeps the template's count of 3 and Crate B overrides it with 12, so an override
    // must affect a single instance.
    EXPECT_EQ(crateB.GetComponent<Crate>()->m_Count, 12);
    EXPECT_EQ(crateB.GetComponents<Crate>().size(), 1u)
        << "an override changes the template's component, adds none";
    EXPECT_EQ(Child(crateA, "Lid").GetTransform().GetLocalPosition(), Vector3(0, 1, 0));
    // Crate B also renames its lid and moves it from height 1 to 2, which shows that overrides
    // reach objects inside the instance.
    GameObject& openLid = Child(crateB, "Open Lid");
    EXPECT_EQ(openLid.GetTransform().GetLocalPosition(), Vector3(0, 2, 0));

    // The template itself is untouched and stays inert.
    const Crate& t = *original.GetComponent<Crate>();
    // Still 3 after Crate B was given 12: overrides are applied to the instance and do not leak
    // back.
    EXPECT_EQ(t.m_Count, 3);
    EXPECT_EQ(t.m_Self.Get(), &t);
    EXPECT_EQ(original.GetTransform().GetChild(0)->GetGameObject().GetName(), "Lid");
    EXPECT_TRUE(original.IsTemplate());
    EXPECT_FALSE(t.IsActiveAndEnabled());
}

TEST_F(SceneLoading, CloningALoadedTemplateRemapsItsReferencesIntoTheClone)
{
    GameObject& shop = *Load("scenes/Shop.json")[0];
    const EveryKind& k = *shop.GetComponent<EveryKind>();
    ASSERT_TRUE(k.m_CrateTemplate);

    // Instantiate is given a component and returns the matching component of the clone, whose
    // whole object tree is copied along with it.
    Crate& clone = Instantiate(*k.m_CrateTemplate, Vector3(0, 0, 9), Quaternion::Identity());
    EXPECT_NE(&clone, k.m_CrateTemplate.Get());
    EXPECT_EQ(clone.m_Self.Get(), &clone);
    EXPECT_EQ(clone.m_Lid.Get(), &clone.GetTransform().GetChild(0)->GetGameObject());
    EXPECT_EQ(clone.m_Hinge.Get(), clone.GetTransform().GetChild(0)->GetChild(0));
    // Lets the world run one step, after which the clone must have started even though the
    // template it came from is inert.
    w.Step();
    EXPECT_TRUE(clone.HasStarted());
}

TEST_F(SceneLoading, NestedTemplatesRemapAcrossBothLevels)
{
    std::vector<GameObject*> roots = Load("scenes/Yard.json");
    ASSERT_EQ(roots.size(), 3u);
    // The pallet comes from a template that itself holds two crates made from another template.
    // They are taken by child index, left first.
    GameObject& pallet = *roots[0];
    GameObject& left = pallet.GetTransform().GetChild(0)->GetGameObject();
    GameObject& right = pallet.GetTransform().GetChild(1)->GetGameObject();

    EXPECT_EQ(pallet.GetName(), "Pallet") << "a template without a name is named after its file";
    EXPECT_EQ(pallet.GetTransform().GetLocalPosition(), Vector3(0, 0, 5));
    // The probe belongs to the outer template and refers to a component in the nested crate, so
    // the reference must follow both levels of copying.
    EXPECT_EQ(pallet.GetComponent<Probe>()->m_Crate.Get(), left.GetComponent<Crate>());
    EXPECT_EQ(left.GetComponent<Crate>()->m_Self.Get(), left.GetComponent<Crate>());
    // The Crate default is 3, so 9 shows that an override reached the right-hand crate.
    EXPECT_EQ(right.GetComponent<Crate>()->m_Count, 9);
    EXPECT_EQ(right.GetComponent<Crate>()->m_Lid.Get(), &Child(right, "Right Lid"));
    EXPECT_FALSE(Child(right, "Right Lid").ActiveSelf());
    EXPECT_FALSE(roots[1]->ActiveSelf());

    // The scene names objects inside the instances through the instance ids, at any depth.
    const EveryKind& watcher = *roots[2]->GetComponent<EveryKind>();
    EXPECT_EQ(watcher.m_Object.Get(), &Child(right, "Right Lid"));
    EXPECT_EQ(watcher.m_Crate.Get(), left.GetComponent<Crate>());
}

TEST_F(SceneLoading, FieldsAreSetBeforeComponentsComeAlive)
{
    std::vector<GameObject*> roots = Load("scenes/Shop.json");
    // OnCreate copied the fields as it found them. A value of -1 would mean that it never ran, 0
    // that it ran before the fields were set; 5 is the value from the file.
    const Probe& probe = *roots[1]->GetComponent<Probe>();
    EXPECT_TRUE(probe.sawCrateOnCreate);
    EXPECT_EQ(probe.valueOnCreate, 5);
    EXPECT_TRUE(probe.IsActiveAndEnabled());
}

TEST_F(SceneLoading, BuildListLoadsScenesByIndexAndTemplatesSurvive)
{
    // The fixture's constructor filled this list while installing the library. It must be empty
    // before the build list can be relied on.
    ASSERT_TRUE(buildErrors.empty()) << ToString(buildErrors);
    ASSERT_EQ(w->BuildList().size(), 3u);
    EXPECT_EQ(w->BuildList()[0].name, "Startup");
    EXPECT_EQ(w->BuildList()[2].name, "Yard");

    w->LoadScene(1);
    // The world is stepped after each LoadScene before the test looks at the active scene.
    w.Step();
    EXPECT_EQ(w->GetActiveScene().Name(), "Shop");
    EXPECT_EQ(w->GetActiveScene().BuildIndex(), 1);
    std::vector<GameObject*> roots = w->GetActiveScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->GetName(), "Shop");
    EXPECT_EQ(roots[1]->GetName(), "Probe");
    // The address is kept so that the check after the second scene load can tell the same template
    // from one loaded again.
    GameObject* crateTemplate = content.GetTemplate("Crate");

    w->LoadScene(2);
    w.Step();
    roots = w->GetActiveScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->GetName(), "Pallet");
    // The first scene's objects must be gone, while the template asserted below outlives the
    // change.
    EXPECT_EQ(w->Find("Shop"), nullptr);
    EXPECT_EQ(content.GetTemplate("Crate"), crateTemplate) << "templates are loaded once and outlive scenes";
    EXPECT_EQ(w.LogCount("", LogLevel::Error), 0u);
}

TEST_F(SceneLoading, AssetsAreLoadedOnceAndShared)
{
    GameObject& shop = *Load("scenes/Shop.json")[0];
    const EveryKind& k = *shop.GetComponent<EveryKind>();
    Asset<Catalogue> again = content.GetAsset<Catalogue>("catalogue");
    ASSERT_TRUE(again);
    // Equal addresses, not just equal contents: the scene's field and a later request share one
    // object.
    EXPECT_EQ(again.Get(), k.m_Catalogue.Get());

    const Catalogue& c = *again;
    ASSERT_EQ(c.shelves.size(), 2u);
    EXPECT_EQ(c.shelves[0].label, "a");
    EXPECT_EQ(c.shelves[0].price.coins, 1);
    EXPECT_EQ(c.shelves[1].range, (std::array<float, 2>{1.0f, 2.0f}));
    // An asset can refer to a template too, and gets the very component that the library returns
    // for it.
    EXPECT_EQ(c.crateTemplate.Get(), content.GetTemplate("Crate")->GetComponent<Crate>());

    // By now the asset is loaded as a Catalogue. Asking for it as a Price must give an empty
    // handle and log an error, not the existing data under the wrong type.
    EXPECT_FALSE(content.GetAsset<Price>("catalogue")) << "an asset is of the record type its file names";
    EXPECT_TRUE(w.LogContains("asset \"catalogue\" is a Catalogue, not a Price", LogLevel::Error));
}

// A patch changes the parsed file before its record is read: what it writes is checked like the
// file, and what it reports as an error fails the load.
TEST(ContentPatches, APatchedAssetIsReadAsPatchedAndAPatchErrorFailsItsLoad)
{
    struct PatchCase
    {
        const char* version; ///< The value the patch writes; null: the patch reports an error.
        int read;            ///< The version read; 0: the asset does not load.
        const char* says;
    };
    // One case for each outcome: a patched value that fits the field, one that the field's type
    // refuses, and a patch that reports an error itself.
    const PatchCase cases[] = {
        {"5", 5, ""},
        {"\"five\"", 0, "expected a whole number"},
        {nullptr, 0, "no shelf to change"},
    };
    for (const PatchCase& c : cases)
    {
        // Each case needs a new world and library, because an asset is loaded once and then
        // shared: a second case would otherwise see the first one's catalogue.
        TestWorld w;
        ContentLibrary& content = w->AddSystem<ContentLibrary>(w.Get(), FixtureRoot());
        std::vector<std::string> patched;
        // Set before the asset is first requested, since the patch works on the parsed document
        // while the asset is being loaded.
        content.SetAssetPatch(
            [&](std::string_view name, DataValue& doc, DataErrors& errors)
            {
                patched.emplace_back(name);
                if (c.version == nullptr)
                    errors.push_back({{std::string(name) + ".json", {}, {}, {}}, "no shelf to change"});
                else
                    doc.Find("fields")->Set("version", ParseData(c.version).value);
            });
        DataErrors errors;
        std::string why;
        const RecordInfo& record = TypeRegistry::Instance().DeclareRecordInfo(typeid(Catalogue));
        // This overload takes the record type at run time and hands errors to the caller, so the
        // failing cases can look at them directly.
        std::shared_ptr<const void> data = content.GetAsset("catalogue", &record, errors, why);
        // One call, with the asset's name and no file extension.
        EXPECT_EQ(patched, std::vector<std::string>{"catalogue"});
        if (c.read != 0)
        {
            ASSERT_NE(data, nullptr) << ToString(errors) << why;
            // The data comes back without a type. The cast is valid because the record requested
            // above was that of Catalogue.
            EXPECT_EQ(static_cast<const Catalogue*>(data.get())->version, c.read);
            continue;
        }
        EXPECT_EQ(data, nullptr) << c.says;
        EXPECT_NE(ToString(errors).find(c.says), std::string::npos) << ToString(errors);
    }
}

// A folder with only its own scenes takes the templates and assets it lacks from its fallbacks, and
// its own files still come first.
TEST(ContentFallbacks, MissingTemplatesAndAssetsComeFromTheFallbackRootAndOwnFilesWin)
{
    TestWorld w;
    ScratchFolder own;
    std::filesystem::create_directories(own / "scenes");
    std::filesystem::create_directories(own / "templates");
    // Crate exists in both folders and Pallet only in the fallback, so this one scene covers
    // precedence as well as falling back.
    WriteFileBytes(own / "scenes/Yard.json",
                   R"({"objects": [{"id": "a", "template": "Crate"}, {"id": "b", "template": "Pallet"}]})");
    WriteFileBytes(
        own / "templates/Crate.json",
        R"({"id": "crate", "name": "Own Crate", "components": [{"type": "Crate", "fields": {"m_Count": 7}}],
                       "children": [{"id": "lid", "name": "Lid"}]})");
    ContentLibrary& content = w->AddSystem<ContentLibrary>(w.Get(), own.Path());

    // Must come before the scene is loaded, which needs Pallet from there.
    content.AddFallbackRoot(FixtureRoot());
    SceneLoadResult loaded = content.LoadSceneFile("scenes/Yard.json");
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors);
    // Two roots show that the folder's own Yard.json was read; the fixture's scene of the same
    // name has three.
    ASSERT_EQ(loaded.roots.size(), 2u);
    EXPECT_EQ(loaded.roots[0]->GetName(), "Own Crate");
    // The own template says 7, while the fallback's Crate has 3.
    EXPECT_EQ(loaded.roots[0]->GetComponent<Crate>()->m_Count, 7);
    EXPECT_EQ(loaded.roots[1]->GetName(), "Pallet") << "the fallback's Pallet";
    EXPECT_TRUE(content.GetAsset<Catalogue>("catalogue")) << "assets fall back too";
}

} // namespace
} // namespace tl::test
