/*
 * Checks how object trees are cloned, how templates stay inert, and when a Ref lets go of its
 * object. Holder carries registered references through Instantiate: those that point inside the
 * cloned tree must lead to the copies, while those that point outside stay as they are. Its
 * OnCreate counter shows when an object comes alive, which for an inactive clone is not before its
 * activation.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// Holds one reference of each kind a clone has to remap: object, transform, component and a list.
// created and peerSeenAtCreate are left out of the registration below, so they record what
// happened to this instance and are not part of the data to be cloned.
class Holder : public Behaviour
{
public:
    Ref<GameObject> m_Object;
    Ref<Transform> m_Transform;
    Ref<Holder> m_Peer;
    std::vector<Ref<GameObject>> m_List;
    float m_Speed = 1.0f;
    int created = 0;
    void OnCreate() override
    {
        ++created;
        // References are remapped before the clone comes alive.
        peerSeenAtCreate = m_Peer.Get();
    }
    Holder* peerSeenAtCreate = nullptr;
};
TL_REGISTER(Holder)
{
    type.Base<Behaviour>()
        .Field("m_Object", &Holder::m_Object)
        .Field("m_Transform", &Holder::m_Transform)
        .Field("m_Peer", &Holder::m_Peer)
        .Field("m_List", &Holder::m_List)
        .Field("m_Speed", &Holder::m_Speed);
}

TEST(Instantiate, InnerReferencesPointIntoTheCloneOuterOnesAreKept)
{
    TestWorld w;
    GameObject& outside = w.Create("outside");
    GameObject& root = w.Create("root");
    GameObject& child = w.Create("child", &root);
    child.GetTransform().SetLocalPosition({0, 2, 0});
    Holder& top = root.AddComponent<Holder>();
    Holder& inner = child.AddComponent<Holder>();
    top.m_Object = &child;
    top.m_Transform = &child.GetTransform();
    top.m_Peer = &inner;
    // Mixes a child, an outsider and the root itself, so that each entry has to be decided on its
    // own: the first and last move to the clone, the middle one stays.
    top.m_List = {&child, &outside, &root};
    top.m_Speed = 7.5f;
    inner.m_Object = &outside;
    inner.m_Peer = &top;

    GameObject& clone = w->Instantiate(root, Vector3(10, 0, 0), Quaternion::Identity());
    EXPECT_EQ(clone.GetName(), "root(Clone)");
    Transform* cloneChild = clone.GetTransform().Find("child");
    ASSERT_NE(cloneChild, nullptr);
    EXPECT_NE(cloneChild, &child.GetTransform());
    // The clone's root stands at x = 10 and the child keeps its local offset of y = 2, which gives
    // (10, 2, 0).
    EXPECT_FLOAT_EQ(cloneChild->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(cloneChild->GetPosition().y, 2.0f);

    auto* copyTop = clone.GetComponent<Holder>();
    auto* copyInner = cloneChild->GetGameObject().GetComponent<Holder>();
    ASSERT_NE(copyTop, nullptr);
    ASSERT_NE(copyInner, nullptr);
    EXPECT_EQ(copyTop->m_Object.Get(), &cloneChild->GetGameObject());
    EXPECT_EQ(copyTop->m_Transform.Get(), cloneChild);
    EXPECT_EQ(copyTop->m_Peer.Get(), copyInner);
    // Only the clone's own OnCreate can have stored this pointer, so the remapping was done before
    // it ran.
    EXPECT_EQ(copyTop->peerSeenAtCreate, copyInner);
    ASSERT_EQ(copyTop->m_List.size(), 3u);
    EXPECT_EQ(copyTop->m_List[0].Get(), &cloneChild->GetGameObject());
    EXPECT_EQ(copyTop->m_List[1].Get(), &outside);
    EXPECT_EQ(copyTop->m_List[2].Get(), &clone);
    EXPECT_FLOAT_EQ(copyTop->m_Speed, 7.5f);
    EXPECT_EQ(copyInner->m_Object.Get(), &outside);
    EXPECT_EQ(copyInner->m_Peer.Get(), copyTop);
    EXPECT_EQ(copyTop->created, 1);
    // No frame has run since Instantiate, so the clone is created but not yet started.
    EXPECT_FALSE(copyTop->HasStarted());
    // The original is untouched.
    EXPECT_EQ(top.m_Peer.Get(), &inner);
}

TEST(Instantiate, TemplateIsInertAndItsCloneComesAlive)
{
    TestWorld w;
    GameObject& original = w->CreateTemplate("coin");
    Holder& holder = original.AddComponent<Holder>();
    EXPECT_EQ(holder.created, 0);
    EXPECT_FALSE(original.ActiveInHierarchy());
    EXPECT_EQ(w->FindObjectOfType<Holder>(true), nullptr) << "templates are not found";

    GameObject& parent = w.Create("parent");
    parent.GetTransform().SetPosition({1, 1, 1});
    GameObject& clone =
        w->Instantiate(original, Vector3(0, 5, 0), Quaternion::Euler(0, 90, 0), &parent.GetTransform());
    EXPECT_TRUE(clone.ActiveInHierarchy());
    EXPECT_EQ(clone.GetTransform().GetParent(), &parent.GetTransform());
    // The position passed to Instantiate is in world space even with a parent: read as local under
    // the parent at y = 1, it would give 6.
    EXPECT_NEAR(clone.GetTransform().GetPosition().y, 5.0f, 1e-5f);
    EXPECT_NEAR(clone.GetTransform().GetEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(clone.GetComponent<Holder>()->created, 1);

    w.Create("next-scene");
    w->SetBuildList({{"one", nullptr}});
    w->LoadScene(0);
    w.Step();
    EXPECT_TRUE(original.IsAlive()) << "templates outlive scene loads";
}

// The clone takes over the inactive flag, and its OnCreate waits for the first activation.
TEST(Instantiate, InactiveOriginalGivesInactiveClone)
{
    TestWorld w;
    GameObject& original = w.Create("x");
    original.AddComponent<Holder>();
    original.SetActive(false);
    GameObject& clone = w->Instantiate(original);
    EXPECT_FALSE(clone.ActiveSelf());
    EXPECT_EQ(clone.GetComponent<Holder>()->created, 0);
    clone.SetActive(true);
    EXPECT_EQ(clone.GetComponent<Holder>()->created, 1);
}

TEST(Ref, TestsFalseOnceItsObjectIsDestroyedAtTheEndOfTheFrame)
{
    TestWorld w;
    GameObject& object = w.Create("x");
    Holder& holder = object.AddComponent<Holder>();
    Ref<GameObject> objectRef = &object;
    Ref<Holder> holderRef = &holder;
    Ref<Behaviour> baseRef = holderRef;
    // Destroy only marks the object. Until the end of the frame a Ref still tests true, so code in
    // the same frame has to ask IsDestroying to tell the difference.
    Destroy(object);
    EXPECT_TRUE(objectRef);
    EXPECT_TRUE(object.IsDestroying());
    w.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(holderRef);
    // A Ref converted to the base type must lose its object together with the one it was made
    // from.
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(holderRef.Get(), nullptr);
    EXPECT_TRUE(holderRef == nullptr);
}

} // namespace
} // namespace tl::test
