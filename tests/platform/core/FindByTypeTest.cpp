#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

class Named : public Behaviour
{
public:
    std::string id;
};
class Apple : public Named
{
};
class Pear : public Named
{
};
/// An interface beside the component base: found by a cross-cast.
class Edible
{
public:
    virtual ~Edible() = default;
};
class Plum : public Behaviour, public Edible
{
public:
    std::string id;
};

template <class T>
T& Put(GameObject& object, const char* id)
{
    T& c = object.AddComponent<T>();
    c.id = id;
    return c;
}

template <class T>
std::vector<std::string> Ids(TestWorld& w, bool includeInactive = false)
{
    std::vector<std::string> ids;
    for (T* found : w->FindObjectsOfType<T>(includeInactive))
        ids.push_back(found->id);
    return ids;
}

using Ids_ = std::vector<std::string>;

// Components of several types that are all a T come in the order of a walk over every object in
// creation order and its components in attachment order, whatever order their types appeared in.
TEST(FindByTypeTest, MatchesOfSeveralTypesComeInObjectThenComponentOrder)
{
    TestWorld w;
    GameObject& first = w.Create("first");
    GameObject& second = w.Create("second");
    GameObject& third = w.Create("third");
    Put<Pear>(second, "pear2");
    Put<Apple>(third, "apple3");
    Put<Apple>(second, "apple2");
    Put<Pear>(first, "pear1"); // added late to the oldest object: still found first
    Put<Apple>(first, "apple1");

    EXPECT_EQ(Ids<Named>(w), (Ids_{"pear1", "apple1", "pear2", "apple2", "apple3"}));
    EXPECT_EQ(Ids<Apple>(w), (Ids_{"apple1", "apple2", "apple3"}));
    EXPECT_EQ(w->FindObjectOfType<Named>()->id, "pear1");
    EXPECT_EQ(w->FindObjectOfType<Apple>()->id, "apple1");
}

TEST(FindByTypeTest, DestroyedInactiveAndDisabledComponentsDropOutAndNewOnesComeIn)
{
    TestWorld w;
    std::vector<Apple*> apples;
    for (int i = 0; i < 100; ++i)
        apples.push_back(&Put<Apple>(w.Create(), std::to_string(i).c_str()));
    for (int i = 0; i < 90; ++i) // enough holes to compact the index
        w->Destroy(apples[static_cast<size_t>(i)]->GetGameObject());
    w.Step();
    apples[95]->GetGameObject().SetActive(false);
    apples[96]->SetEnabled(false);
    w->Destroy(*apples[97]); // the component alone
    w.Step();
    Put<Apple>(w.Create(), "new");

    EXPECT_EQ(Ids<Apple>(w), (Ids_{"90", "91", "92", "93", "94", "98", "99", "new"}));
    EXPECT_EQ(Ids<Apple>(w, true), (Ids_{"90", "91", "92", "93", "94", "95", "96", "98", "99", "new"}));
    EXPECT_EQ(w->FindObjectOfType<Apple>()->id, "90");
}

TEST(FindByTypeTest, InterfacesBesideTheComponentBaseAreFound)
{
    TestWorld w;
    Put<Apple>(w.Create(), "apple");
    Plum& plum = Put<Plum>(w.Create(), "plum");
    std::vector<Edible*> edible = w->FindObjectsOfType<Edible>();
    ASSERT_EQ(edible.size(), 1u);
    EXPECT_EQ(edible[0], static_cast<Edible*>(&plum));
    EXPECT_EQ(w->FindObjectOfType<Pear>(), nullptr);
}

// An object's own components by type, asked again and again (later answers are remembered by the
// components' exact types): every answer is the right component, an interface beside the component
// base included, on objects whose components come in different orders.
TEST(FindByTypeTest, GetComponentGivesTheSameRightAnswerEveryTimeItIsAsked)
{
    TestWorld w;
    GameObject& basket = w.Create("basket");
    Apple& apple = Put<Apple>(basket, "apple");
    Plum& plum = Put<Plum>(basket, "plum");
    GameObject& crate = w.Create("crate");
    Plum& cratePlum = Put<Plum>(crate, "crate plum");
    Pear& pear = Put<Pear>(crate, "pear");
    for (int asked = 0; asked < 3; ++asked)
    {
        SCOPED_TRACE(asked);
        EXPECT_EQ(basket.GetComponent<Named>(), &apple);
        EXPECT_EQ(basket.GetComponent<Apple>(), &apple);
        EXPECT_EQ(basket.GetComponent<Pear>(), nullptr);
        EXPECT_EQ(basket.GetComponent<Edible>(), static_cast<Edible*>(&plum));
        EXPECT_EQ(crate.GetComponent<Edible>(), static_cast<Edible*>(&cratePlum));
        EXPECT_EQ(crate.GetComponent<Named>(), &pear);
        EXPECT_EQ(crate.GetComponent<Apple>(), nullptr);
        EXPECT_EQ(crate.GetComponent<Transform>(), &crate.GetTransform());
        EXPECT_EQ(crate.GetComponents<Behaviour>(), (std::vector<Behaviour*>{&cratePlum, &pear}));
        EXPECT_EQ(plum.GetComponent<Apple>(), &apple) << "asked through a sibling";
    }
}

} // namespace
} // namespace tl::test
