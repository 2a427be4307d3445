/*
 * Turns parsed scene, template and asset documents into live objects and shared records. For
 * scenes and templates a FileLoader first creates the objects and queues their field values, then
 * reads the queue once every id is known; assets have no objects, so their record is read
 * directly. Template references and instances go back through ContentLibrary, which is why an
 * entry's Loading state matters: it shows that a template is being built further up the call
 * chain. Problems are collected in one error list rather than ending the load at the first, and a
 * scene or template with a new error has the objects it created destroyed.
 */
#include "platform/data/ContentLibrary.h"
#include "platform/data/FieldCodec.h"

#include <algorithm>
#include <filesystem>

// The reading side of ContentLibrary: scene, template and asset files into objects and records.
// Every file is read in two passes: first its objects, ids and components, then the field values,
// so that a reference may name an object that comes later in the file.

namespace tl
{
namespace
{

constexpr std::string_view g_TemplatePrefix = "template:";

using Keys = std::vector<std::string_view>;
// CheckKeys both tests against these lists and prints them in this order in its message, so a key
// newly read by the loader must be added here too.
const Keys g_ObjectKeys = {"id",        "name",       "tag",      "layer",    "active",
                           "transform", "components", "children", "template", "overrides"};
// An override may change an inner object's properties and components but not its id or children,
// so those keys are reported as unknown.
const Keys g_OverrideKeys = {"name", "tag", "layer", "active", "transform", "components"};
const Keys g_ComponentKeys = {"type", "enabled", "fields"};
const Keys g_TransformKeys = {"position", "rotation", "scale"};
const Keys g_SceneKeys = {"objects"};
const Keys g_AssetKeys = {"type", "fields"};

// '/' is refused because the loader joins ids with it ("lamp/bulb"), and ':' because it separates
// an id from a type in "@id:Type". An id written in a file can therefore never equal a joined one.
bool IsId(std::string_view id)
{
    if (id.empty())
        return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.'))
            return false;
    return true;
}

void CheckKeys(const DataValue& entry, const Keys& keys, const DataPath& at, std::string_view what,
               DataErrors& errors)
{
    // Unknown keys are reported but do not stop the reading of the known ones. "size" in a
    // transform gives: unknown key "size" (a transform has position, rotation, scale).
    for (const auto& [key, value] : entry.Members())
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
        {
            std::string known;
            for (std::string_view k : keys)
                known += (known.empty() ? "" : ", ") + std::string(k);
            errors.push_back(
                {at.Child(key), "unknown key \"" + key + "\" (" + std::string(what) + " has " + known + ")"});
        }
}

// Points `ref` at `target` or at the component of it that the field's type (or `typeName`) asks for.
std::string AssignReference(GameObject& target, std::string_view typeName, const FieldType& type, void* ref,
                            const std::string& label)
{
    // Null means that the field holds a GameObject, so the object itself is the answer and a
    // component type makes no sense.
    const TypeInfo* fieldTarget = type.refTarget();
    if (fieldTarget == nullptr)
    {
        if (!typeName.empty())
            return "a GameObject reference is written \"@id\", without a component type";
        type.setRef(ref, &target);
        return {};
    }
    if (!typeName.empty())
    {
        const TypeInfo* named = TypeRegistry::Instance().Find(typeName);
        if (named == nullptr)
            return "unknown component type \"" + std::string(typeName) + "\"";
        Component* found = target.GetComponent(*named);
        if (found == nullptr)
            return label + " has no " + std::string(typeName);
        // The object has the named component, but the field cannot hold it: "@door:Collider" in a
        // field for a Transform ends here.
        if (!type.setRef(ref, found))
            return std::string(typeName) + " is not a " + fieldTarget->name;
        return {};
    }
    // Without a type name the first component that the field accepts wins. The test is setRef's
    // cast, so a field of a base type also takes a derived component. With several candidates,
    // "@id:Type" is the way to be specific.
    for (const auto& component : target.Components())
        if (type.setRef(ref, component.get()))
            return {};
    // Tried last, for a target type that GameObject itself derives from.
    if (type.setRef(ref, &target))
        return {};
    return label + " has no " + fieldTarget->name;
}

// Describes where `object` sits as sibling indices down from `root`, a form that also fits a clone
// of the same shape. `object` must be `root` or below it, since the walk up stops only there.
std::vector<size_t> PathFrom(const GameObject& root, const GameObject& object)
{
    std::vector<size_t> path;
    // The walk meets the deepest index first, so each is put in front: the second child of the
    // root's first child yields 1, then 0, and the path {0, 1}. The root itself has an empty path.
    for (const Transform* t = &object.GetTransform(); t != &root.GetTransform(); t = t->GetParent())
        path.insert(path.begin(), static_cast<size_t>(t->GetSiblingIndex()));
    return path;
}

// The reverse of PathFrom: {0, 1} leads to the first child, then to that one's second child. Null
// when a step has no child; an empty path gives the root.
GameObject* Follow(GameObject& root, const std::vector<size_t>& path)
{
    Transform* t = &root.GetTransform();
    for (size_t index : path)
    {
        t = t->GetChild(static_cast<int>(index));
        if (t == nullptr)
            return nullptr;
    }
    return &t->GetGameObject();
}

// References inside an asset file: it has no objects of its own, only templates to name.
class AssetResolver : public ValueResolver
{
public:
    AssetResolver(ContentLibrary& library, DataErrors& errors) : m_Library(library), m_Errors(errors) {}

    std::string ResolveReference(std::string_view text, const FieldType& type, void* ref) override
    {
        if (!text.starts_with(g_TemplatePrefix))
            return "an asset has no objects of its own: \"" + std::string(text) +
                   "\" is not a reference it can make (only \"template:name\")";
        std::string name(text.substr(g_TemplatePrefix.size()));
        std::string why;
        GameObject* root = m_Library.GetTemplate(name, m_Errors, why);
        if (root == nullptr)
            return why;
        // The empty type name leaves the choice of component to the field's type.
        return AssignReference(*root, {}, type, ref, "template \"" + name + "\"");
    }
    std::shared_ptr<const void> ResolveAsset(std::string_view name, const FieldType& type,
                                             std::string& error) override
    {
        return m_Library.GetAsset(name, type.recordInfo(), m_Errors, error);
    }

private:
    ContentLibrary& m_Library;
    DataErrors& m_Errors;
};

// Reads the file of a template or an asset; `why` is what a later reference to it will be told.
bool ReadEntryFile(const std::filesystem::path& root, std::string_view kind, std::string_view name,
                   const std::string& file, std::string& why, DataValue& doc, DataErrors& errors)
{
    const std::filesystem::path path = root / file;
    // With an error code the check does not throw; a path that cannot be examined counts as having
    // no file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        // Nothing is added to `errors` here: the reference that asked for the entry reports this
        // text at its own place.
        why = "no " + std::string(kind) + " \"" + std::string(name) + "\" (no file " + file + ")";
        return false;
    }
    // Set before the file is read, so the text is already right if parsing fails here or if the
    // caller later finds bad values.
    why = std::string(kind) + " \"" + std::string(name) + "\" has errors (" + file + ")";
    return ReadContent(path, file, doc, errors);
}

} // namespace

// Loads one scene or template file. Call ReadObject for each root entry, then ReadPendingFields
// once; only then are the unique values, roots and id paths ready to be used. The queued fields
// point into the parsed document, so the document must outlive the loader.
class ContentLibrary::FileLoader : public ValueResolver
{
public:
    FileLoader(ContentLibrary& library, bool asTemplate, TemplateEntry* entry, DataErrors& errors)
        : m_Library(library), m_AsTemplate(asTemplate), m_Entry(entry), m_Errors(errors)
    {
    }

    // Pass one: the object, its id, properties and components, then its children.
    GameObject* ReadObject(const DataValue& entry, DataPath at, Transform* parent,
                           const std::string& defaultName)
    {
        // Null comes back only when there is no object to work on: the entry is not an object, or
        // its template could not be instantiated. Other problems are recorded and reading goes on,
        // so one load can report many of them.
        if (!entry.IsObject())
        {
            Fail(at, "expected an object entry, not " + entry.Describe());
            return nullptr;
        }
        // A malformed id is reported and then treated as absent, so the object is still created
        // and the rest of its entry checked.
        std::string id;
        if (const DataValue* idValue = entry.Find("id"))
        {
            if (idValue->IsString() && IsId(idValue->AsString()))
                id = idValue->AsString();
            else
                Fail(at.Child("id"),
                     "expected an id (letters, digits, '_', '-', '.'), not " + idValue->Describe());
        }
        // `at` is a copy, so the label goes into the errors of this object without changing the
        // caller's path.
        at.object = Label(id, entry);
        CheckKeys(entry, g_ObjectKeys, at, "an object", m_Errors);

        const DataValue* templateName = entry.Find("template");
        const TemplateEntry* original = nullptr;
        GameObject* object = nullptr;
        if (templateName != nullptr)
        {
            object = Instantiate(*templateName, at, parent, original);
        }
        else
        {
            World& world = m_Library.GetWorld();
            // Objects of a template file are made through CreateTemplate, those of a scene file as
            // ordinary objects. The default name stays if the entry gives none.
            object = m_AsTemplate ? &world.CreateTemplate(defaultName) : &world.CreateGameObject(defaultName);
            if (parent != nullptr)
                object->GetTransform().SetParent(parent, false);
            if (entry.Find("overrides") != nullptr)
                Fail(at.Child("overrides"),
                     "only a template instance (an object with \"template\") has overrides");
        }
        if (object == nullptr)
            return nullptr;
        // Only roots are recorded; Roots and DestroyCreated work from this list.
        if (parent == nullptr)
        {
            m_Roots.emplace_back(object);
            // A template may name itself ("template:Self") in its own fields.
            if (m_Entry != nullptr)
                m_Entry->root = object;
        }
        // Gives the objects inside an instance joined ids: an instance "lamp" of a template with
        // an object "bulb" registers "lamp/bulb", so "@lamp/bulb" works in this file. An instance
        // without an id registers none of them. After a duplicate the inner ids are skipped, which
        // avoids one further error for each.
        if (!id.empty() && RegisterId(id, *object, at) && original != nullptr)
            for (const auto& [inner, path] : original->ids)
                if (GameObject* innerObject = Follow(*object, path))
                    RegisterId(id + "/" + inner, *innerObject, at);

        // Runs after the clone is made, so values written in the entry replace those that came
        // from the template.
        ReadProperties(*object, entry, at);
        // On an instance the entries refer first to components the clone already has; on a new
        // object each entry adds one.
        if (const DataValue* components = entry.Find("components"))
            ReadComponents(*object, *components, at.Child("components"), original != nullptr);
        // Overrides are found by sibling index, so they are applied before the entry's own
        // children join the clone.
        if (original != nullptr)
            if (const DataValue* overrides = entry.Find("overrides"))
                ReadOverrides(*object, *original, *templateName, id, *overrides, at.Child("overrides"));
        if (const DataValue* children = entry.Find("children"))
        {
            // Each child gets a path holding only file and pointer, so this object's label does
            // not end up in a child's errors. A child that fails does not stop its siblings.
            if (!children->IsList())
                Fail(at.Child("children"), "expected a list of object entries, not " + children->Describe());
            else
                for (size_t i = 0; i < children->Elements().size(); ++i)
                    ReadObject(children->Elements()[i],
                               DataPath{at.file, at.Child("children").Child(i).pointer, {}, {}},
                               &object->GetTransform(), "GameObject");
        }
        return object;
    }

    // Pass two: every field value, now that every object of the file exists.
    void ReadPendingFields()
    {
        // The component is held by Ref and checked again, so one that has gone by now is skipped.
        for (Pending& pending : m_Pending)
            if (Component* component = pending.component.Get())
                ReadFields(*component, *pending.fields, pending.at, *this, m_Errors);
        // Rules wait until the whole queue has been read, so they see final values. Components
        // written without "fields" are checked as well, on the values they were created or cloned
        // with.
        for (const ReadComponent& read : m_Read)
            if (const Component* component = read.component.Get())
                CheckRules(*component, read.at);
    }

    /// Records the values of unique fields (FieldInfo::unique) in `seen`; a value already written
    /// at another place of the content is an error naming both places. The same file loaded again
    /// writes its values at the same places, which is no duplicate.
    void CheckUniqueFields(std::map<std::pair<const FieldInfo*, std::string>, DataPath>& seen)
    {
        for (Pending& pending : m_Pending)
        {
            Component* component = pending.component.Get();
            if (component == nullptr)
                continue;
            for (const FieldInfo* field : component->Type().AllFields())
            {
                // The cast below reads the value as a std::string, so a field of another kind must
                // not get past this point.
                if (!field->unique || field->type->kind != FieldKind::String)
                    continue;
                // TypeBuilder's accessor casts the void pointer back to Component*, so it must be
                // made from a Component* and not from a pointer to the derived class.
                const auto& value =
                    *static_cast<const std::string*>(field->address(static_cast<void*>(component)));
                DataPath at = pending.at.Child(field->name);
                at.field = component->Type().name + "." + field->name;
                // The key pairs the FieldInfo with the value, so equal strings in two different
                // fields do not clash, while a field inherited from one base is shared by all
                // types derived from it. emplace keeps the first place on a repeat, and the
                // message then names it.
                auto [it, inserted] = seen.emplace(std::pair{field, value}, at);
                const DataPath& first = it->second;
                if (!inserted && (first.file != at.file || first.pointer != at.pointer))
                    Fail(at, field->name + " \"" + value + "\" is also the " + field->name + " of object " +
                                 first.object + " (" + first.file + "#" + first.pointer + ")");
            }
        }
    }

    void DestroyCreated()
    {
        // A root that is already gone gives null and is passed over.
        for (Ref<GameObject>& root : m_Roots)
            if (GameObject* object = root.Get())
                m_Library.GetWorld().Destroy(*object);
    }

    std::vector<GameObject*> Roots() const
    {
        std::vector<GameObject*> roots;
        for (const Ref<GameObject>& root : m_Roots)
            if (GameObject* object = root.Get())
                roots.push_back(object);
        return roots;
    }

    // Turns the ids of a template file into paths that hold for any clone of it. ReadObject uses
    // them to register inner ids and ReadOverrides to find the object to change. Joined ids are
    // included, so an outer template's instance can reach "lamp/bulb" too. Each registered object
    // must lie under `root`, as it does in a template file with its single root.
    std::map<std::string, std::vector<size_t>, std::less<>> IdPaths(const GameObject& root) const
    {
        std::map<std::string, std::vector<size_t>, std::less<>> paths;
        for (const auto& [id, entry] : m_Ids)
            paths[id] = PathFrom(root, *entry.object);
        return paths;
    }

    // Field values reach this only in the second pass, when m_Ids is complete; that is what lets a
    // reference name an object further down the file.
    std::string ResolveReference(std::string_view text, const FieldType& type, void* ref) override
    {
        if (text.starts_with(g_TemplatePrefix))
        {
            // GetTemplate may have to load another file. Its problems go to the same error list,
            // while `why` becomes the message of this reference.
            std::string name(text.substr(g_TemplatePrefix.size()));
            std::string why;
            GameObject* root = m_Library.GetTemplate(name, m_Errors, why);
            if (root == nullptr)
                return why;
            return AssignReference(*root, {}, type, ref, "template \"" + name + "\"");
        }
        if (text.starts_with('@'))
        {
            std::string_view body = text.substr(1);
            size_t colon = body.find(':');
            // "@door:Collider" splits into "door" and "Collider". For "@door" the colon is npos,
            // so substr takes the whole body and the type name stays empty.
            std::string_view id = body.substr(0, colon);
            std::string_view typeName =
                colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
            // "@door:" is refused here; otherwise its empty type name would read just like
            // "@door".
            if (colon != std::string_view::npos && typeName.empty())
                return "\"" + std::string(text) + "\" has no component type after ':'";
            auto it = m_Ids.find(id);
            if (it == m_Ids.end())
                return "no object has the id \"" + std::string(id) + "\"";
            return AssignReference(*it->second.object, typeName, type, ref,
                                   "object \"" + std::string(id) + "\"");
        }
        return "\"" + std::string(text) +
               "\" is not a reference (\"@id\", \"@id:Type\" or \"template:name\")";
    }

    std::shared_ptr<const void> ResolveAsset(std::string_view name, const FieldType& type,
                                             std::string& error) override
    {
        return m_Library.GetAsset(name, type.recordInfo(), m_Errors, error);
    }

private:
    struct IdEntry
    {
        GameObject* object;
        // Where the id was first given in the document, quoted when a duplicate turns up.
        std::string pointer;
    };
    // A "fields" value waiting for the second pass. `fields` is a pointer into the parsed
    // document, not a copy.
    struct Pending
    {
        Ref<Component> component;
        const DataValue* fields;
        DataPath at;
    };

    // A component that an entry of the file created or matched, kept for the rules. `at` is the
    // place of the whole entry; CheckRules adds the way down to the field.
    struct ReadComponent
    {
        Ref<Component> component;
        DataPath at;
    };

    void Fail(const DataPath& at, std::string message) { m_Errors.push_back({at, std::move(message)}); }

    void CheckRules(const Component& component, const DataPath& at)
    {
        // Walks from the component's own type up to its bases, so inherited rules run too, and
        // each broken rule is reported rather than just the first.
        for (const TypeInfo* type = &component.Type(); type != nullptr; type = type->base)
            for (const DataRule& rule : type->rules)
                if (std::string wrong = rule.check(component); !wrong.empty())
                {
                    // Points at where the field belongs in the document, even if the entry does
                    // not write it and its default broke the rule.
                    DataPath fieldAt = at.Child("fields").Child(rule.field);
                    fieldAt.field = component.Type().name + "." + rule.field;
                    Fail(fieldAt, std::move(wrong));
                }
    }

    // Names an object in messages by the best thing it has: the id, else the name, else a fixed
    // phrase that leaves the path to locate it.
    static std::string Label(const std::string& id, const DataValue& entry)
    {
        if (!id.empty())
            return "\"" + id + "\"";
        const DataValue* name = entry.Find("name");
        if (name != nullptr && name->IsString())
            return "named \"" + name->AsString() + "\"";
        return "without id or name";
    }

    // Clones the template's root for an instance entry and sets `original` to the template's
    // entry, whose id paths the caller needs. On failure the error has been recorded, null is
    // returned and `original` stays null.
    GameObject* Instantiate(const DataValue& templateName, const DataPath& at, Transform* parent,
                            const TemplateEntry*& original)
    {
        if (!templateName.IsString())
        {
            Fail(at.Child("template"), "expected a template name, not " + templateName.Describe());
            return nullptr;
        }
        // In a template file only the root has no parent. Objects below it may be instances of
        // other templates.
        if (m_AsTemplate && parent == nullptr)
        {
            Fail(at.Child("template"), "the root of a template cannot be a template instance");
            return nullptr;
        }
        const std::string& name = templateName.AsString();
        // LoadTemplate marks its entry Loading before it reads any object, so a template met again
        // in that state is being built further up: directly, or through another one, as when A
        // contains B and B contains A. Without this check there would be no finished original to
        // clone.
        if (const TemplateEntry* known = m_Library.FindTemplate(name);
            known != nullptr && known->state == LoadState::Loading)
        {
            Fail(at.Child("template"), "template \"" + name + "\" contains itself");
            return nullptr;
        }
        std::string why;
        GameObject* source = m_Library.GetTemplate(name, m_Errors, why);
        if (source == nullptr)
        {
            Fail(at.Child("template"), why);
            return nullptr;
        }
        // Looked up again because the entry may not have existed before GetTemplate loaded it.
        original = m_Library.FindTemplate(name);
        GameObject& clone = m_Library.GetWorld().Instantiate(*source);
        // The instance takes the template's name whatever name cloning gives it; a "name" in the
        // entry can still replace it afterwards.
        clone.SetName(source->GetName());
        Transform& t = clone.GetTransform();
        if (parent != nullptr)
            t.SetParent(parent, false);
        // Set after parenting, so the instance has the same local placement under its parent as
        // the template's root has, until the entry's "transform" changes it.
        t.SetLocalPositionAndRotation(source->GetTransform().GetLocalPosition(),
                                      source->GetTransform().GetLocalRotation());
        t.SetLocalScale(source->GetTransform().GetLocalScale());
        return &clone;
    }

    bool RegisterId(const std::string& id, GameObject& object, const DataPath& at)
    {
        // emplace leaves an existing id alone, so references keep meaning the first object that
        // claimed it.
        auto [it, inserted] = m_Ids.emplace(id, IdEntry{&object, at.pointer});
        if (!inserted)
            Fail(at.Child("id"),
                 "duplicate id \"" + id + "\" (first at " +
                     (it->second.pointer.empty() ? std::string("the root") : it->second.pointer) + ")");
        return inserted;
    }

    // Serves both object entries and overrides. A key that is absent leaves the object's value as
    // it is: the default on a new object, the template's on an instance.
    void ReadProperties(GameObject& object, const DataValue& entry, const DataPath& at)
    {
        if (const DataValue* name = entry.Find("name"))
        {
            if (name->IsString())
                object.SetName(name->AsString());
            else
                Fail(at.Child("name"), "expected a string, not " + name->Describe());
        }
        if (const DataValue* tag = entry.Find("tag"))
        {
            if (tag->IsString())
                object.SetTag(tag->AsString());
            else
                Fail(at.Child("tag"), "expected a string, not " + tag->Describe());
        }
        if (const DataValue* layer = entry.Find("layer"))
        {
            // Both ends count: 0 and 31 are accepted, while 32, -1 and a non-integer are reported
            // and the layer is left unchanged.
            if (layer->IsInteger() && layer->AsInteger() >= 0 && layer->AsInteger() <= 31)
                object.SetLayer(static_cast<int>(layer->AsInteger()));
            else
                Fail(at.Child("layer"), "expected a layer 0..31, not " + layer->Describe());
        }
        if (const DataValue* active = entry.Find("active"))
        {
            if (active->IsBool())
                object.SetActive(active->AsBool());
            else
                Fail(at.Child("active"), "expected true or false, not " + active->Describe());
        }
        if (const DataValue* transform = entry.Find("transform"))
            ReadTransform(object.GetTransform(), *transform, at.Child("transform"));
    }

    void ReadTransform(Transform& transform, const DataValue& value, DataPath at)
    {
        at.field = "transform";
        if (!value.IsObject())
        {
            Fail(at, "expected an object of position, rotation and scale, not " + value.Describe());
            return;
        }
        CheckKeys(value, g_TransformKeys, at, "a transform", m_Errors);
        // Returns false both for an absent key and for a value that could not be read; only the
        // second adds an error. The field label becomes, for example, "transform.position".
        auto read = [&](const char* key, const FieldType& type, void* out)
        {
            const DataValue* part = value.Find(key);
            if (part == nullptr)
                return false;
            DataPath partAt = at.Child(key);
            partAt.field += std::string(".") + key;
            return ReadValue(type, out, *part, partAt, *this, m_Errors);
        };
        // Starts from the current values, because position and rotation are set in one call: an
        // entry with only "position" passes the old rotation along unchanged.
        Vector3 position = transform.GetLocalPosition();
        Quaternion rotation = transform.GetLocalRotation();
        Vector3 scale = transform.GetLocalScale();
        const bool moved = read("position", FieldTypeOf<Vector3>(), &position);
        const bool turned = read("rotation", FieldTypeOf<Quaternion>(), &rotation);
        if (moved || turned)
            transform.SetLocalPositionAndRotation(position, rotation);
        if (read("scale", FieldTypeOf<Vector3>(), &scale))
            transform.SetLocalScale(scale);
    }

    // Reads a component list, either adding one component per entry or, with `matchExisting`,
    // using the object's own components first. A bad entry is reported and skipped so that the
    // others are still checked. Types, additions and enabled flags are settled now; field values
    // are queued for the second pass.
    void ReadComponents(GameObject& object, const DataValue& list, const DataPath& at, bool matchExisting)
    {
        if (!list.IsList())
        {
            Fail(at, "expected a list of components, not " + list.Describe());
            return;
        }
        // Components already taken by an entry. On an object with two Colliders, the first
        // Collider entry gets the first, the second entry the second, and a third entry adds a new
        // one.
        std::vector<const Component*> matched;
        for (size_t i = 0; i < list.Elements().size(); ++i)
        {
            const DataValue& entry = list.Elements()[i];
            DataPath entryAt = at.Child(i);
            if (!entry.IsObject())
            {
                Fail(entryAt,
                     "expected a component {\"type\": ..., \"fields\": {...}}, not " + entry.Describe());
                continue;
            }
            CheckKeys(entry, g_ComponentKeys, entryAt, "a component", m_Errors);
            const DataValue* typeName = entry.Find("type");
            if (typeName == nullptr)
            {
                Fail(entryAt, "a component needs a \"type\"");
                continue;
            }
            if (!typeName->IsString())
            {
                Fail(entryAt.Child("type"), "expected a component type name, not " + typeName->Describe());
                continue;
            }
            const TypeInfo* type = TypeRegistry::Instance().Find(typeName->AsString());
            if (type == nullptr)
            {
                Fail(entryAt.Child("type"), "unknown component type " + typeName->Describe());
                continue;
            }
            if (type == &TypeOf<Transform>())
            {
                Fail(entryAt.Child("type"),
                     "the transform is set with the object's \"transform\", not as a component");
                continue;
            }
            Component* component = nullptr;
            if (matchExisting)
                for (const auto& existing : object.Components())
                    if (&existing->Type() == type &&
                        std::find(matched.begin(), matched.end(), existing.get()) == matched.end())
                    {
                        component = existing.get();
                        break;
                    }
            if (component == nullptr)
            {
                if (type->add == nullptr)
                {
                    Fail(entryAt.Child("type"),
                         type->name + " cannot be added (it is abstract or has no default constructor)");
                    continue;
                }
                component = object.AddComponent(*type);
            }
            // Added components are listed too, so a later entry of the same type cannot match the
            // one this entry has just made.
            matched.push_back(component);
            m_Read.push_back({Ref<Component>(component), entryAt});
            if (const DataValue* enabled = entry.Find("enabled"))
            {
                // Only behaviours have an enabled flag, so for other components even a valid true
                // or false is an error.
                auto* behaviour = dynamic_cast<Behaviour*>(component);
                if (!enabled->IsBool())
                    Fail(entryAt.Child("enabled"), "expected true or false, not " + enabled->Describe());
                else if (behaviour == nullptr)
                    Fail(entryAt.Child("enabled"),
                         type->name + " is not a behaviour and has no enabled flag");
                else
                    behaviour->SetEnabled(enabled->AsBool());
            }
            // Left for ReadPendingFields, because the values may refer to objects that have not
            // been read yet.
            if (const DataValue* fields = entry.Find("fields"))
                m_Pending.push_back({Ref<Component>(component), fields, entryAt.Child("fields")});
        }
    }

    // Changes objects inside a cloned template, each key being an id from the template's file. An
    // object of a nested instance is reached by its joined id, such as "lamp/bulb".
    void ReadOverrides(GameObject& instance, const TemplateEntry& original, const DataValue& templateName,
                       const std::string& id, const DataValue& overrides, const DataPath& at)
    {
        if (!overrides.IsObject())
        {
            Fail(at, "expected an object of overrides by the template's ids, not " + overrides.Describe());
            return;
        }
        for (const auto& [innerId, entry] : overrides.Members())
        {
            DataPath innerAt = at.Child(innerId);
            // With an id the label has the form that references use, such as "hall/bulb"; without
            // one it has to name the template instead.
            innerAt.object = id.empty() ? "\"" + innerId + "\" of an instance of template \"" +
                                              templateName.AsString() + "\""
                                        : "\"" + id + "/" + innerId + "\"";
            // An unknown id and a path that leads nowhere in this clone both end as null and get
            // the same message.
            auto it = original.ids.find(innerId);
            GameObject* inner = it == original.ids.end() ? nullptr : Follow(instance, it->second);
            if (inner == nullptr)
            {
                Fail(innerAt, "template \"" + templateName.AsString() + "\" has no object with the id \"" +
                                  innerId + "\"");
                continue;
            }
            if (!entry.IsObject())
            {
                Fail(innerAt, "expected an object of overridden values, not " + entry.Describe());
                continue;
            }
            CheckKeys(entry, g_OverrideKeys, innerAt, "an override", m_Errors);
            ReadProperties(*inner, entry, innerAt);
            // Always matches existing components, since an inner object comes with those of its
            // template; an unmatched type is added.
            if (const DataValue* components = entry.Find("components"))
                ReadComponents(*inner, *components, innerAt.Child("components"), true);
        }
    }

    ContentLibrary& m_Library;
    bool m_AsTemplate;
    // The library's entry when a template is loaded, null for a scene. Its root is set during the
    // first pass.
    TemplateEntry* m_Entry;
    // The caller's list, which may already hold errors from an outer load.
    DataErrors& m_Errors;
    // Holds written ids and joined ones. std::less<> allows lookups by string_view without
    // building a string.
    std::map<std::string, IdEntry, std::less<>> m_Ids;
    std::vector<Pending> m_Pending;
    std::vector<ReadComponent> m_Read;
    std::vector<Ref<GameObject>> m_Roots;
};

// Loads a scene as all or nothing: `roots` is filled only if there was no error, and otherwise
// everything created is destroyed. `file` is used to label errors and places; the content comes
// from `text`.
SceneLoadResult ContentLibrary::LoadSceneText(std::string_view text, std::string_view file)
{
    SceneLoadResult result;
    DataValue doc;
    if (!ParseContent(text, file, doc, result.errors))
        return result;
    const DataPath at{std::string(file), {}, {}, {}};
    const DataValue* objects = doc.Find("objects");
    if (objects == nullptr || !objects->IsList())
    {
        result.errors.push_back({objects == nullptr ? at : at.Child("objects"),
                                 "a scene file is an object with an \"objects\" list"});
        return result;
    }
    CheckKeys(doc, g_SceneKeys, at, "a scene file", result.errors);

    // From here on there is no early return, so the batch is always closed. Objects of a failed
    // load are destroyed before it ends.
    m_World.BeginBatch();
    FileLoader loader(*this, false, nullptr, result.errors);
    for (size_t i = 0; i < objects->Elements().size(); ++i)
        loader.ReadObject(objects->Elements()[i], at.Child("objects").Child(i), nullptr, "GameObject");
    loader.ReadPendingFields();
    // m_UniqueValues belongs to the library, so values are compared with those of scenes loaded
    // earlier as well as within this one.
    loader.CheckUniqueFields(m_UniqueValues);
    if (result.errors.empty())
        result.roots = loader.Roots();
    else
        loader.DestroyCreated();
    m_World.EndBatch();
    return result;
}

// Picks the folder to read `file` from: the main root if it has the file, else the first fallback
// that does. When none has it the main root is returned, and the caller's own check reports the
// missing file.
const std::filesystem::path& ContentLibrary::RootOf(const std::string& file) const
{
    std::error_code ec;
    // With no fallbacks the answer is the main root either way, so the disk is not touched.
    if (m_Fallbacks.empty() || std::filesystem::is_regular_file(m_Root / file, ec))
        return m_Root;
    for (const std::filesystem::path& root : m_Fallbacks)
        if (std::filesystem::is_regular_file(root / file, ec))
            return root;
    return m_Root;
}

void ContentLibrary::LoadTemplate(TemplateEntry& entry, std::string_view name, DataErrors& errors)
{
    const std::string file = "templates/" + std::string(name) + ".json";
    // `errors` may already hold entries from the load that asked for this template, so only growth
    // counts as failure: with 2 before and 2 after, this one is sound.
    const size_t before = errors.size();
    DataValue doc;
    // Failed is the state until proven otherwise, so the early return below needs no clean-up.
    entry.state = LoadState::Failed;
    if (!ReadEntryFile(RootOf(file), "template", name, file, entry.why, doc, errors))
        return;

    // Must come before ReadObject, since Instantiate uses this state to detect a template that
    // contains itself.
    entry.state = LoadState::Loading;
    m_World.BeginBatch();
    FileLoader loader(*this, true, &entry, errors);
    GameObject* root = loader.ReadObject(doc, DataPath{file, {}, {}, {}}, nullptr, std::string(name));
    loader.ReadPendingFields();
    if (root == nullptr || errors.size() > before)
    {
        loader.DestroyCreated();
        // ReadObject stored the root in the entry early for self-references, so it has to be
        // cleared once those objects are destroyed.
        entry.root = nullptr;
        entry.state = LoadState::Failed;
    }
    else
    {
        // Taken once the whole tree is in place, because the paths depend on the final sibling
        // order.
        entry.ids = loader.IdPaths(*root);
        entry.state = LoadState::Ready;
    }
    m_World.EndBatch();
}

void ContentLibrary::LoadAsset(AssetEntry& entry, std::string_view name, DataErrors& errors)
{
    const std::string file = std::string(name) + ".json";
    const size_t before = errors.size();
    DataValue doc;
    entry.state = LoadState::Failed;
    if (!ReadEntryFile(RootOf(file), "asset", name, file, entry.why, doc, errors))
        return;
    // The patch sees the document before "type" and "fields" are read, so what it changes goes
    // through the same checks as the file's own content.
    if (m_AssetPatch)
    {
        m_AssetPatch(name, doc, errors);
        if (errors.size() > before)
        {
            entry.why = "asset \"" + std::string(name) + "\" cannot take the run's overrides";
            return;
        }
    }
    DataPath at{file, {}, {}, {}};
    const DataValue* typeName = doc.Find("type");
    if (typeName == nullptr || !typeName->IsString())
    {
        errors.push_back({typeName == nullptr ? at : at.Child("type"),
                          "an asset file is an object {\"type\": \"RecordType\", \"fields\": {...}}"});
        return;
    }
    CheckKeys(doc, g_AssetKeys, at, "an asset file", errors);
    // Only records named through RecordBuilder are found by name. `make` is needed as well, to
    // create the record.
    const RecordInfo* record = TypeRegistry::Instance().FindRecord(typeName->AsString());
    if (record == nullptr || record->make == nullptr)
    {
        errors.push_back({at.Child("type"), "unknown asset type " + typeName->Describe()});
        return;
    }
    entry.state = LoadState::Loading;
    // The record starts with its default values, and fields that the file leaves out keep them.
    std::shared_ptr<void> data = record->make();
    if (const DataValue* fields = doc.Find("fields"))
    {
        DataPath fieldsAt = at.Child("fields");
        // Starts the field label with the record's name, so errors show which type the value
        // belongs to.
        fieldsAt.field = record->name;
        AssetResolver resolver(*this, errors);
        ReadRecord(*record, data.get(), *fields, fieldsAt, resolver, errors);
    }
    // Counts each error since the start, an unknown top-level key included. The half-read record
    // is dropped with `data` and never reaches the entry.
    if (errors.size() > before)
    {
        entry.state = LoadState::Failed;
        return;
    }
    entry.record = record;
    entry.data = std::move(data);
    entry.state = LoadState::Ready;
}

} // namespace tl
