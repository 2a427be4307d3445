/*
 * Tests how single fields travel between C++ values and JSON. The RoundTrip tests build objects in
 * a world, write them as scene text, load that text beside the originals and compare the two. The
 * FieldSpellings tests call ReadValue directly with a resolver that knows no objects or assets, to
 * pin down the accepted spellings, the exact error messages and the path each error carries.
 */
#include "platform/data/FieldCodec.h"

#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneWriter.h"
#include "tests/platform/data/DataTestTypes.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace tl::test
{
namespace
{

class RoundTrip : public ::testing::Test
{
protected:
    RoundTrip() : content(ContentLibrary::Install(w.Get(), FixtureRoot(), buildErrors)) {}

    // Members are built in the order declared, and the initialiser of content uses both w and
    // buildErrors, so those two must stay above it.
    TestWorld w;
    DataErrors buildErrors;
    ContentLibrary& content;
};

// Every field kind with a value unlike its default, written out and read back.
TEST_F(RoundTrip, EveryFieldKindSurvivesWriteThenRead)
{
    GameObject& root = w.Create("Root");
    GameObject& target = w.Create("Target", &root);
    // Target is created first and Other second; the loaded copy is searched by these child
    // indices, 0 and 1, so the order matters.
    GameObject& other = w.Create("Other", &root);
    root.SetTag("Shop");
    root.SetLayer(7);
    other.SetActive(false);
    target.GetTransform().SetLocalPosition({0.1f, -2.5f, 1e6f});
    target.GetTransform().SetLocalScale({1, 2, 3});
    Crate& targetCrate = target.AddComponent<Crate>();
    targetCrate.m_Count = 17;
    targetCrate.SetEnabled(false);
    // The template belongs to the content library, not to the scene. References to it must come
    // back as the same object, while references to scene objects must come back as their copies.
    GameObject& crateTemplate = *content.GetTemplate("Crate");

    EveryKind& k = root.AddComponent<EveryKind>();
    k.m_Bool = true;
    // The smallest int here and the largest one in m_Ints cover both ends of the range.
    k.m_Int = std::numeric_limits<int>::min();
    k.m_Float = 0.1f;
    // Doubles near 0.1 lie about 1.4e-17 apart, so adding 1e-17 rounds to the next double after
    // 0.1. A writer that gave too few digits would turn it back into 0.1.
    k.m_Double = 0.1 + 1e-17;
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the "c" of "cher" would become part of \xBC.
    k.m_String = "B\xC3\xBC"
                 "cher \"quoted\"\n";
    k.m_Fruit = Fruit::PLUM;
    k.m_Vector2 = {-0.0f, std::numeric_limits<float>::max()};
    k.m_Vector3 = {1e-7f, -3.0f, 1e10f};
    k.m_Quaternion = Quaternion::Euler(10, 20, 30);
    k.m_Color = {0.1f, 0.2f, 0.3f, 0.4f};
    k.m_Object = &target;
    k.m_Crate = &targetCrate;
    k.m_Transform = &other.GetTransform();
    k.m_CrateTemplate = crateTemplate.GetComponent<Crate>();
    k.m_TemplateObject = &crateTemplate;
    k.m_Ints = {-1, 0, std::numeric_limits<int>::max()};
    k.m_Floats = {0.5f, -1.25f, 1.0f / 3.0f};
    // The null entry must keep its place, so the list read back still has two elements.
    k.m_Crates = {Ref<Crate>(targetCrate), nullptr};
    // The first shelf puts a scene reference and an enum inside records inside a list; the second
    // leaves each member at its default.
    k.m_Shelves = {Shelf{"top", Price{3, 0.75f, Fruit::PEAR, {4, 5}}, {1.0f, 2.0f}, Ref<GameObject>(other)},
                   Shelf{}};
    k.m_Price = Price{9, 2.0f, Fruit::PLUM, {}};
    k.m_Catalogue = content.GetAsset<Catalogue>("catalogue");
    // Without this check a missing asset would go unnoticed, since the comparison of the two
    // handles at the end would find null equal to null.
    ASSERT_TRUE(k.m_Catalogue);

    // The library is passed to the writer as well, as the objects refer to its templates and its
    // asset. Loading adds a second tree to the same world, so pointers of the original and the
    // copy can be compared.
    const std::string text = WriteData(WriteSceneData({&root}, &content));
    SceneLoadResult loaded = content.LoadSceneText(text, "written.json");
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors) << text;
    ASSERT_EQ(loaded.roots.size(), 1u);
    GameObject& root2 = *loaded.roots[0];
    // If the loader handed back the original, the comparisons below would compare an object with
    // itself and prove nothing.
    ASSERT_NE(&root2, &root);
    GameObject& target2 = root2.GetTransform().GetChild(0)->GetGameObject();
    GameObject& other2 = root2.GetTransform().GetChild(1)->GetGameObject();
    const EveryKind& k2 = *root2.GetComponent<EveryKind>();

    EXPECT_EQ(root2.GetName(), "Root");
    EXPECT_EQ(root2.GetTag(), "Shop");
    EXPECT_EQ(root2.GetLayer(), 7);
    EXPECT_FALSE(other2.ActiveSelf());
    EXPECT_EQ(target2.GetTransform().GetLocalPosition(), target.GetTransform().GetLocalPosition());
    EXPECT_EQ(target2.GetTransform().GetLocalScale(), Vector3(1, 2, 3));
    EXPECT_EQ(target2.GetComponent<Crate>()->m_Count, 17);
    EXPECT_FALSE(target2.GetComponent<Crate>()->IsEnabled());

    EXPECT_EQ(k2.m_Bool, k.m_Bool);
    EXPECT_EQ(k2.m_Int, k.m_Int);
    EXPECT_EQ(k2.m_Float, k.m_Float);
    EXPECT_EQ(k2.m_Double, k.m_Double);
    EXPECT_EQ(k2.m_String, k.m_String);
    EXPECT_EQ(k2.m_Fruit, k.m_Fruit);
    EXPECT_EQ(k2.m_Vector2, k.m_Vector2);
    EXPECT_EQ(k2.m_Vector3, k.m_Vector3);
    // Compared exactly, without a tolerance: a quaternion field must come back with the same
    // components, unlike the transform rotation in the next test.
    EXPECT_EQ(k2.m_Quaternion.x, k.m_Quaternion.x);
    EXPECT_EQ(k2.m_Quaternion.w, k.m_Quaternion.w);
    EXPECT_EQ(k2.m_Color, k.m_Color);
    EXPECT_EQ(k2.m_Object.Get(), &target2);
    EXPECT_EQ(k2.m_Crate.Get(), target2.GetComponent<Crate>());
    EXPECT_EQ(k2.m_Transform.Get(), &other2.GetTransform());
    // From here the expectation differs by kind: template references and the asset must equal the
    // originals, because the library shares them, while the scene references must point into the
    // copied tree.
    EXPECT_EQ(k2.m_CrateTemplate.Get(), k.m_CrateTemplate.Get());
    EXPECT_EQ(k2.m_TemplateObject.Get(), &crateTemplate);
    EXPECT_EQ(k2.m_Ints, k.m_Ints);
    EXPECT_EQ(k2.m_Floats, k.m_Floats);
    ASSERT_EQ(k2.m_Crates.size(), 2u);
    EXPECT_EQ(k2.m_Crates[0].Get(), target2.GetComponent<Crate>());
    EXPECT_FALSE(k2.m_Crates[1]);
    ASSERT_EQ(k2.m_Shelves.size(), 2u);
    EXPECT_EQ(k2.m_Shelves[0].label, "top");
    EXPECT_EQ(k2.m_Shelves[0].price.coins, 3);
    EXPECT_EQ(k2.m_Shelves[0].price.factor, 0.75f);
    EXPECT_EQ(k2.m_Shelves[0].price.fruit, Fruit::PEAR);
    EXPECT_EQ(k2.m_Shelves[0].price.steps, (std::vector<int>{4, 5}));
    EXPECT_EQ(k2.m_Shelves[0].range, k.m_Shelves[0].range);
    EXPECT_EQ(k2.m_Shelves[0].marker.Get(), &other2);
    EXPECT_EQ(k2.m_Price.coins, 9);
    EXPECT_EQ(k2.m_Price.fruit, Fruit::PLUM);
    EXPECT_EQ(k2.m_Catalogue.Get(), k.m_Catalogue.Get());

    // Written again, the copy gives the same text: nothing drifts.
    EXPECT_EQ(WriteData(WriteSceneData({&root2}, &content)), text);
}

TEST_F(RoundTrip, RotationsAreWrittenAsEulerDegreesAndReadBack)
{
    GameObject& turned = w.Create("Turned");
    turned.GetTransform().SetLocalEulerAngles({30, 45, 60});
    SceneLoadResult loaded =
        content.LoadSceneText(WriteData(WriteSceneData({&turned}, &content)), "turned.json");
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors);
    // The rotation goes to Euler degrees and back, which rounds, so the test measures the angle
    // between both rotations instead of comparing components.
    EXPECT_NEAR(Quaternion::Angle(loaded.roots[0]->GetTransform().GetLocalRotation(),
                                  turned.GetTransform().GetLocalRotation()),
                0.0f, 1e-2f);
}

// Reads one value into a default-made value of type M and hands it to `check`.
class NoObjects : public ValueResolver
{
public:
    // A returned text means failure and becomes the error message; the "@x" case below expects
    // exactly these words.
    std::string ResolveReference(std::string_view, const FieldType&, void*) override
    {
        return "no objects here";
    }
    // The return value is needed for the asset's data here, so the message goes out through the
    // error parameter and null marks the failure.
    std::shared_ptr<const void> ResolveAsset(std::string_view, const FieldType&, std::string& error) override
    {
        error = "no assets here";
        return nullptr;
    }
};

// The type description and the address given to ReadValue must belong to the same M, which the
// template ensures. Failures are recorded with EXPECT, so the value is returned even then and the
// caller's comparison still runs.
template <class M>
M ReadAs(const char* json)
{
    DataParseResult parsed = ParseData(json);
    EXPECT_TRUE(parsed.Ok()) << json;
    M value{};
    NoObjects resolver;
    DataErrors errors;
    EXPECT_TRUE(
        ReadValue(FieldTypeOf<M>(), &value, parsed.value, DataPath{"t.json", {}, {}, {}}, resolver, errors))
        << json << ": " << ToString(errors);
    return value;
}

TEST(FieldSpellings, EachAcceptedSpellingGivesItsValue)
{
    // The sine and cosine of 45 degrees, half the turn: 90 degrees about y is the quaternion (0,
    // sin 45, 0, cos 45).
    const float h = 0.70710678f;
    EXPECT_NEAR(Quaternion::Angle(ReadAs<Quaternion>("[0, 90, 0]"), Quaternion(0, h, 0, h)), 0.0f, 1e-3f);
    Quaternion raw = ReadAs<Quaternion>("[0, 0.70710678, 0, 0.70710678]");
    EXPECT_EQ(raw, Quaternion(0, h, 0, h)) << "a unit quaternion is taken as written";
    // The length is 2, so dividing by it gives (0, 0, 0, 1), the identity.
    EXPECT_EQ(ReadAs<Quaternion>("[0, 0, 0, 2]"), Quaternion::Identity()) << "a longer one is normalised";
    // Alpha is the last pair of digits: 80 in hex is 128, hence 128/255. The shorter spellings
    // below leave alpha out and get 1.
    EXPECT_EQ(ReadAs<Color>("\"#FF000080\""), Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(ReadAs<Color>("\"#00ff00\""), Color(0, 1, 0, 1));
    EXPECT_EQ(ReadAs<Color>("[0.5, 0.25, 0]"), Color(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(ReadAs<float>("3"), 3.0f) << "a whole number is a number too";
    // As a double, 3.4028235e38 is slightly above the largest float, about 3.40282347e38, but it
    // rounds to that float. A plain comparison with the maximum would wrongly refuse it. The next
    // step up, 3.4028236e38, rounds beyond it and is refused in the test below.
    EXPECT_EQ(ReadAs<float>("3.4028235e38"), std::numeric_limits<float>::max())
        << "the shortest text of the largest float";
    EXPECT_EQ(ReadAs<double>("-1.5e300"), -1.5e300);
    EXPECT_EQ(ReadAs<std::vector<int>>("[]"), std::vector<int>{});
}

TEST(FieldSpellings, AWrongValueNamesWhatWasExpected)
{
    struct Case
    {
        // std::function hides the type being read, so that one table can hold cases for many
        // types.
        std::function<bool(const DataValue&, DataErrors&)> read;
        const char* json;
        const char* message;
    };
    // The pointer carries a type and nothing else; it is null in the table and must not be
    // dereferenced. The lambda takes M from it and returns a reader for that type.
    auto reader = [](auto* sample)
    {
        using M = std::remove_pointer_t<decltype(sample)>;
        return [](const DataValue& v, DataErrors& errors)
        {
            M value{};
            NoObjects resolver;
            return ReadValue(FieldTypeOf<M>(), &value, v, DataPath{"t.json", "/v", {}, {}}, resolver, errors);
        };
    };
    // Messages are compared whole, so a change of wording in the codec must be repeated here.
    // Numbers sit close to the limits where they can: -2147483649 is one below the smallest int.
    const Case cases[] = {
        {reader((bool*)nullptr), "1", "expected true or false, not 1"},
        {reader((int*)nullptr), "2.5", "expected a whole number, not 2.5"},
        {reader((int*)nullptr), "-2147483649", "-2147483649 is out of range for an int"},
        {reader((float*)nullptr), "\"fast\"", "expected a number, not \"fast\""},
        {reader((float*)nullptr), "1e39", "1e+39 is out of range for a float"},
        {reader((float*)nullptr), "3.4028236e38", "3.4028236e+38 is out of range for a float"},
        {reader((std::string*)nullptr), "{}", "expected a string, not an empty object"},
        {reader((Fruit*)nullptr), "1", "expected a Fruit name, not 1"},
        {reader((Fruit*)nullptr), "\"apple\"", "\"apple\" is not a Fruit (APPLE, PEAR, PLUM)"},
        {reader((Vector2*)nullptr), "[1, 2, 3]", "expected [x, y], not a list of 3"},
        {reader((Vector3*)nullptr), "[1, \"2\", 3]", "expected [x, y, z], not a list of 3"},
        {reader((Quaternion*)nullptr), "[1, 2]",
         "expected Euler angles [x, y, z] or a quaternion [x, y, z, w], not a list of 2"},
        {reader((Quaternion*)nullptr), "[0, 0, 0, 0]",
         "the quaternion a list of 4 has no length and is no rotation"},
        {reader((Color*)nullptr), "\"red\"",
         "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\", not \"red\""},
        {reader((Ref<GameObject>*)nullptr), "5",
         "expected \"@id\", \"@id:Type\", \"template:name\" or null, not 5"},
        {reader((Ref<GameObject>*)nullptr), "\"@x\"", "no objects here"},
        {reader((Asset<Catalogue>*)nullptr), "\"catalogue\"",
         "expected \"asset:name\" or null, not \"catalogue\""},
        {reader((std::vector<int>*)nullptr), "{\"a\": 1}", "expected a list, not an object"},
        {reader((std::array<float, 3>*)nullptr), "[1, 2]", "expected a list of 3, not a list of 2"},
        {reader((Price*)nullptr), "[]", "expected an object of Price fields, not an empty list"},
    };
    for (const Case& c : cases)
    {
        DataErrors errors;
        DataParseResult parsed = ParseData(c.json);
        ASSERT_TRUE(parsed.Ok()) << c.json;
        EXPECT_FALSE(c.read(parsed.value, errors)) << c.json;
        // Exactly one error per bad value; the assertion also guards the access to errors[0]
        // below.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_EQ(errors[0].message, c.message) << c.json;
        EXPECT_EQ(errors[0].at.pointer, "/v") << c.json;
    }
}

TEST(FieldSpellings, ErrorsInsideListsAndRecordsNameTheElementAndField)
{
    // The first shelf is valid and the second has two faults, an unknown enum name and an unknown
    // key. Both must be reported, so reading has to go on after the first error.
    DataParseResult parsed = ParseData(R"([{"label": "a"}, {"price": {"fruit": "KIWI", "cost": 1}}])");
    ASSERT_TRUE(parsed.Ok());
    std::vector<Shelf> shelves;
    NoObjects resolver;
    DataErrors errors;
    // The path starts at a field of an object, and each level extends both of its spellings: the
    // second element adds "/1" to the pointer and "[1]" to the field name.
    EXPECT_FALSE(ReadValue(FieldTypeOf<std::vector<Shelf>>(), &shelves, parsed.value,
                           DataPath{"t.json", "/m_Shelves", "\"o\"", "T.m_Shelves"}, resolver, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].ToString(),
              "t.json#/m_Shelves/1/price/fruit: object \"o\", field T.m_Shelves[1].price.fruit: "
              "\"KIWI\" is not a Fruit (APPLE, PEAR, PLUM)");
    EXPECT_EQ(errors[1].ToString(), "t.json#/m_Shelves/1/price/cost: object \"o\", field "
                                    "T.m_Shelves[1].price.cost: unknown field of Price");
}

} // namespace
} // namespace tl::test
