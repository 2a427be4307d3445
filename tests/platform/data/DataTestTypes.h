#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Asset.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// Component and record types that exercise every kind of field the data files can hold.
namespace tl::test
{

enum class Fruit
{
    APPLE = 0,
    PEAR = 1,
    PLUM = 5,
};

class Crate;

/// A record nested in another record.
struct Price
{
    int coins = 0;
    float factor = 1.0f;
    Fruit fruit = Fruit::APPLE;
    std::vector<int> steps;
};

struct Shelf
{
    std::string label;
    Price price;
    std::array<float, 2> range{};
    Ref<GameObject> marker;
};

/// A designer asset.
struct Catalogue
{
    std::vector<Shelf> shelves;
    int version = 1;
    Ref<Crate> crateTemplate;
};

/// The component of the Crate template: references to itself and into its own tree.
class Crate : public Behaviour
{
public:
    int m_Count = 3;
    Ref<Crate> m_Self;
    Ref<GameObject> m_Lid;
    Ref<Transform> m_Hinge;
};

class EveryKind : public Behaviour
{
public:
    bool m_Bool = false;
    int m_Int = 0;
    float m_Float = 0.0f;
    double m_Double = 0.0;
    std::string m_String;
    Fruit m_Fruit = Fruit::APPLE;
    Vector2 m_Vector2;
    Vector3 m_Vector3;
    Quaternion m_Quaternion;
    Color m_Color;
    Ref<GameObject> m_Object;
    Ref<Crate> m_Crate;
    Ref<Transform> m_Transform;
    Ref<Crate> m_CrateTemplate;
    Ref<GameObject> m_TemplateObject;
    std::vector<int> m_Ints;
    std::array<float, 3> m_Floats{};
    std::vector<Ref<Crate>> m_Crates;
    std::vector<Shelf> m_Shelves;
    Price m_Price;
    Asset<Catalogue> m_Catalogue;
};

/// Remembers what its references held when it was created: fields must be read before that.
class Probe : public Behaviour
{
public:
    Ref<Crate> m_Crate;
    int m_Value = 0;
    bool sawCrateOnCreate = false;
    int valueOnCreate = -1;

    void OnCreate() override
    {
        sawCrateOnCreate = static_cast<bool>(m_Crate);
        valueOnCreate = m_Value;
    }
};

/// Cannot be added: abstract.
class AbstractPart : public Behaviour
{
public:
    virtual void Work() = 0;
};

/// The folder of the test content, and of the broken files.
std::filesystem::path FixtureRoot();
std::filesystem::path BrokenRoot();

} // namespace tl::test
