/*
 * Turns live game objects into data text, either a whole scene or one object with its descendants.
 * The work takes two passes over the hierarchy: the first gives each object a unique id, the
 * second builds the nested entries and looks those ids up. Both passes share one namer, which also
 * turns object and component references into text while fields are written. Settings that match
 * the defaults tested here are left out, so a missing key stands for the default.
 */
#include "platform/data/SceneWriter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/FieldCodec.h"

#include <set>
#include <unordered_map>

namespace tl
{
namespace
{

// Each char outside the kept set becomes one underscore, so "Big Door" gives "Big_Door" and a
// two-byte UTF-8 letter gives two underscores. An empty name falls back to "object".
std::string IdFromName(const std::string& name)
{
    std::string id;
    for (char c : name)
    {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
        id += keep ? c : '_';
    }
    return id.empty() ? "object" : id;
}

class SceneNamer : public ValueNamer
{
public:
    explicit SceneNamer(const ContentLibrary* library) : m_Library(library) {}

    // Walks parent before children, so ids depend on hierarchy order. It must cover every root
    // before any reference is written.
    void Assign(const GameObject& object)
    {
        std::string base = IdFromName(object.GetName());
        std::string id = base;
        // The insert both tests and reserves the id. Three objects named "Door" get "Door",
        // "Door-2" and "Door-3"; a later one really named "Door-2" gets "Door-2-2".
        for (int n = 2; !m_Taken.insert(id).second; ++n)
            id = base + "-" + std::to_string(n);
        m_Ids[&object] = id;
        for (const Transform* child : object.GetTransform().Children())
            Assign(child->GetGameObject());
    }

    // Throws std::out_of_range for an object that Assign has not visited.
    const std::string& IdOf(const GameObject& object) const { return m_Ids.at(&object); }

    std::string ReferenceText(const Object& target, const FieldType& type) override
    {
        // A component is looked up through the object that owns it, since only objects have ids.
        const auto* component = dynamic_cast<const Component*>(&target);
        const auto* object =
            component != nullptr ? &component->GetGameObject() : dynamic_cast<const GameObject*>(&target);
        if (object == nullptr)
            return {};
        auto it = m_Ids.find(object);
        if (it == m_Ids.end())
        {
            // The target is outside the hierarchy being written, so it can only be named as a
            // library template. Without a library or a template name the reference becomes empty
            // text.
            std::string_view name =
                m_Library != nullptr ? m_Library->TemplateName(*object) : std::string_view();
            return name.empty() ? std::string() : "template:" + std::string(name);
        }
        // The component type is added only when the target is a component and the field declares a
        // reference target: "@Door" against "@Door:" plus the type name.
        if (component == nullptr || type.refTarget() == nullptr)
            return "@" + it->second;
        return "@" + it->second + ":" + component->Type().name;
    }

private:
    const ContentLibrary* m_Library;
    std::unordered_map<const GameObject*, std::string> m_Ids;
    std::set<std::string> m_Taken;
};

DataValue WriteObject(const GameObject& object, SceneNamer& namer)
{
    DataValue entry = DataValue::MakeObject();
    entry.Set("id", namer.IdOf(object));
    entry.Set("name", object.GetName());
    if (object.GetTag() != "Untagged")
        entry.Set("tag", object.GetTag());
    if (object.GetLayer() != 0)
        entry.Set("layer", object.GetLayer());
    if (!object.ActiveSelf())
        entry.Set("active", false);

    const Transform& t = object.GetTransform();
    DataValue transform = DataValue::MakeObject();
    if (t.GetLocalPosition() != Vector3::Zero())
        transform.Set("position", WriteValue(FieldTypeOf<Vector3>(), &t.GetLocalPosition(), namer));
    if (!(t.GetLocalRotation() == Quaternion::Identity()))
    {
        // WriteValue takes an address, so the angles need a local to live in.
        Vector3 euler = t.GetLocalEulerAngles();
        transform.Set("rotation", WriteValue(FieldTypeOf<Vector3>(), &euler, namer));
    }
    if (t.GetLocalScale() != Vector3::One())
        transform.Set("scale", WriteValue(FieldTypeOf<Vector3>(), &t.GetLocalScale(), namer));
    if (!transform.Members().empty())
        entry.Set("transform", std::move(transform));

    DataValue components = DataValue::MakeList();
    for (const auto& component : object.Components())
    {
        const TypeInfo& type = component->Type();
        // Only a registered type can be read back; the transform has its own entry.
        if (!type.registered || component.get() == &t)
            continue;
        DataValue c = DataValue::MakeObject();
        c.Set("type", type.name);
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
            behaviour && !behaviour->IsEnabled())
            c.Set("enabled", false);
        DataValue fields = WriteFields(*component, namer);
        if (!fields.Members().empty())
            c.Set("fields", std::move(fields));
        // Appended even with no fields, so the component's presence is still recorded.
        components.Append(std::move(c));
    }
    if (!components.Elements().empty())
        entry.Set("components", std::move(components));

    DataValue children = DataValue::MakeList();
    for (const Transform* child : t.Children())
        children.Append(WriteObject(child->GetGameObject(), namer));
    if (!children.Elements().empty())
        entry.Set("children", std::move(children));
    return entry;
}

} // namespace

DataValue WriteSceneData(const std::vector<GameObject*>& roots, const ContentLibrary* library)
{
    SceneNamer namer(library);
    // Kept apart from the writing loop because a field in the first root may refer to an object in
    // the last; with one loop that target would have no id yet.
    for (const GameObject* root : roots)
        namer.Assign(*root);
    DataValue objects = DataValue::MakeList();
    for (const GameObject* root : roots)
        objects.Append(WriteObject(*root, namer));
    DataValue scene = DataValue::MakeObject();
    scene.Set("objects", std::move(objects));
    return scene;
}

std::string WriteSceneText(const Scene& scene, const ContentLibrary* library)
{
    return WriteData(WriteSceneData(scene.GetRootGameObjects(), library));
}

// The root's entry is the top level here, with no "objects" list around it. Only the root and its
// descendants get ids, so references leading elsewhere become template names or empty text.
std::string WriteTemplateText(const GameObject& root, const ContentLibrary* library)
{
    SceneNamer namer(library);
    namer.Assign(root);
    return WriteData(WriteObject(root, namer));
}

} // namespace tl
