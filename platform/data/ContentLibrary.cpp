/*
 * Reads JSON files below a content root and hands out templates and assets by name, each kept in a
 * map entry together with its load state. A request checks the name, loads the file if the name
 * has no entry yet, and then answers from the entry, so failures are remembered as well as
 * successes. File errors are appended to the caller's list at the first load, while `why` explains
 * each failed request. Install turns build.json into scene entries that look the library up again
 * when the world runs them.
 */
#include "platform/data/ContentLibrary.h"

#include "platform/core/Log.h"

#include <fstream>
#include <set>
#include <sstream>

namespace tl
{
namespace
{

constexpr std::string_view g_BuildFile = "build.json";

// Plain ranges keep the answer independent of the locale. '/' is left out because IsContentName
// has already split the name on it.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ' ';
}

// On failure `text` keeps its old value and one error is added under the label `file`.
bool ReadText(const std::filesystem::path& path, std::string_view file, std::string& text, DataErrors& errors)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        errors.push_back({{std::string(file), {}, {}, {}}, "no such file"});
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    // The stream tested is the input, not `contents`: inserting an empty file sets the fail bit on
    // `contents` alone, so an empty file counts as read and is left to the parser.
    if (!in || in.bad())
    {
        errors.push_back({{std::string(file), {}, {}, {}}, "cannot read the file"});
        return false;
    }
    text = contents.str();
    return true;
}

} // namespace

bool IsContentName(std::string_view name)
{
    if (name.empty())
        return false;
    size_t start = 0;
    // `<=` lets a trailing '/' be seen: for "a/" start becomes 2, the size, and the empty last
    // part is rejected. For "ab" start becomes 3 and the loop ends.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view part = name.substr(start, end - start);
        // Refusing ".." and empty parts keeps a name from climbing out of the folder it is
        // appended to, or from being an absolute path.
        if (part.empty() || part == "." || part == "..")
            return false;
        for (char c : part)
            if (!IsNameCharacter(c))
                return false;
        start = end + 1;
    }
    return true;
}

// `doc` is replaced only on success; on failure the error carries the parser's pointer, line and
// column.
bool ParseContent(std::string_view text, std::string_view file, DataValue& doc, DataErrors& errors)
{
    DataParseResult parsed = ParseData(text);
    if (!parsed.Ok())
    {
        DataError error{{std::string(file), parsed.pointer, {}, {}}, "not valid JSON: " + parsed.error};
        error.line = parsed.line;
        error.column = parsed.column;
        errors.push_back(std::move(error));
        return false;
    }
    doc = std::move(parsed.value);
    return true;
}

bool ReadContent(const std::filesystem::path& path, std::string_view file, DataValue& doc, DataErrors& errors)
{
    std::string text;
    return ReadText(path, file, text, errors) && ParseContent(text, file, doc, errors);
}

// The list is all or nothing because a name's position is its build index: dropping the bad second
// entry of three would move the third from index 2 to 1. Checking goes on past a bad entry so that
// one call reports them all.
std::vector<std::string> ReadBuildList(const std::filesystem::path& root, DataErrors& errors)
{
    const std::string file(g_BuildFile);
    DataValue doc;
    if (!ReadContent(root / g_BuildFile, file, doc, errors))
        return {};
    // The caller's list may already hold errors, so success is judged by growth from here and not
    // by emptiness.
    const size_t before = errors.size();
    DataPath at{file, {}, {}, {}};
    const DataValue* scenes = doc.Find("scenes");
    if (!doc.IsObject() || scenes == nullptr)
    {
        errors.push_back({at, "build.json is an object with a \"scenes\" list"});
        return {};
    }
    for (const auto& [key, value] : doc.Members())
        if (key != "scenes")
            errors.push_back({at.Child(key), "unknown key \"" + key + "\" (build.json has only \"scenes\")"});
    if (!scenes->IsList())
    {
        errors.push_back({at.Child("scenes"), "expected a list of scene names, not " + scenes->Describe()});
        return {};
    }
    std::vector<std::string> names;
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < scenes->Elements().size(); ++i)
    {
        const DataValue& name = scenes->Elements()[i];
        DataPath entry = at.Child("scenes").Child(i);
        entry.field = "build index " + std::to_string(i);
        if (!name.IsString() || !IsContentName(name.AsString()))
        {
            errors.push_back({entry, "expected a scene name, not " + name.Describe()});
            continue;
        }
        // A repeated name is still checked for its file; the error just added is enough to empty
        // the result.
        if (!seen.insert(name.AsString()).second)
            errors.push_back({entry, "scene \"" + name.AsString() + "\" is listed twice"});
        std::error_code ec;
        if (!std::filesystem::is_regular_file(root / "scenes" / (name.AsString() + ".json"), ec))
            errors.push_back({entry, "no scene file scenes/" + name.AsString() + ".json"});
        names.push_back(name.AsString());
    }
    if (errors.size() > before)
        return {};
    return names;
}

ContentLibrary::ContentLibrary(World& world, std::filesystem::path root)
    : m_World(world), m_Root(std::move(root))
{
}

// May be called again on the same world: the library it has is kept, and the build list is then
// read from that library's root even when `root` differs. Errors in build.json lead to an empty
// build list being set.
ContentLibrary& ContentLibrary::Install(World& world, const std::filesystem::path& root, DataErrors& errors)
{
    ContentLibrary* library = world.GetSystem<ContentLibrary>();
    if (library == nullptr)
        library = &world.AddSystem<ContentLibrary>(world, root);
    else if (library->Root() != root)
        Log::Warning("ContentLibrary: the world keeps its content folder ", library->Root().string(),
                     ", not ", root.string());

    std::vector<SceneEntry> build;
    for (const std::string& name : ReadBuildList(library->Root(), errors))
    {
        std::filesystem::path file = std::filesystem::path("scenes") / (name + ".json");
        // The entry captures just the relative path and finds the library when it runs, so it
        // holds no pointer to it; LoadSceneFile then resolves the path against the library's root.
        build.push_back({name, [file](World& w, Scene&)
                         {
                             ContentLibrary* content = w.GetSystem<ContentLibrary>();
                             if (content == nullptr)
                             {
                                 Log::Error("LoadScene: the world has no content library to load ",
                                            file.string());
                                 return;
                             }
                             SceneLoadResult loaded = content->LoadSceneFile(file);
                             content->LogErrors(loaded.errors, {});
                         }});
    }
    world.SetBuildList(std::move(build));
    return *library;
}

SceneLoadResult ContentLibrary::LoadSceneFile(const std::filesystem::path& file)
{
    const std::filesystem::path path = file.is_absolute() ? file : m_Root / file;
    const std::string label = FileLabel(path);
    SceneLoadResult result;
    std::string text;
    if (!ReadText(path, label, text, result.errors))
        return result;
    return LoadSceneText(text, label);
}

// Works on the path text, so the file need not exist. With root /p/content,
// /p/content/scenes/a.json becomes "scenes/a.json"; a path outside the root comes back as it was
// passed.
std::string ContentLibrary::FileLabel(const std::filesystem::path& file) const
{
    std::filesystem::path path = file.is_absolute() ? file : m_Root / file;
    std::filesystem::path relative = path.lexically_normal().lexically_relative(m_Root.lexically_normal());
    if (!relative.empty() && *relative.begin() != "..")
        return relative.generic_string();
    return file.generic_string();
}

// Looks among the entries already made and never starts a load.
const ContentLibrary::TemplateEntry* ContentLibrary::FindTemplate(std::string_view name) const
{
    auto it = m_Templates.find(name);
    return it == m_Templates.end() ? nullptr : &it->second;
}

GameObject* ContentLibrary::GetTemplate(std::string_view name, DataErrors& errors, std::string& why)
{
    if (!IsContentName(name))
    {
        why = std::string(1, '"').append(name).append("\" is not a template name");
        return nullptr;
    }
    auto it = m_Templates.find(name);
    if (it == m_Templates.end())
    {
        // The entry goes in before the load starts, so a template that reaches its own name again
        // finds it instead of loading without end. Map entries stay in place when nested loads
        // insert others, which keeps `it` and the reference passed on valid.
        it = m_Templates.emplace(std::string(name), TemplateEntry{}).first;
        LoadTemplate(it->second, name, errors);
    }
    TemplateEntry& entry = it->second;
    // A template that is still loading is one that refers to itself: its root exists already.
    if (entry.state == LoadState::Failed || !entry.root)
    {
        // The reason is copied out on each request, since later requests add nothing to `errors`.
        why = entry.why;
        return nullptr;
    }
    return entry.root.Get();
}

GameObject* ContentLibrary::GetTemplate(std::string_view name)
{
    DataErrors errors;
    std::string why;
    GameObject* root = GetTemplate(name, errors, why);
    LogErrors(errors, why);
    return root;
}

// Searches the entries one by one, and a template still loading can match. The view returned
// points into the map's key and is not a copy.
std::string_view ContentLibrary::TemplateName(const GameObject& object) const
{
    for (const auto& [name, entry] : m_Templates)
        if (entry.state != LoadState::Failed && entry.root.Get() == &object)
            return name;
    return {};
}

std::shared_ptr<const void> ContentLibrary::GetAsset(std::string_view name, const RecordInfo* expected,
                                                     DataErrors& errors, std::string& why)
{
    if (!IsContentName(name))
    {
        why = std::string(1, '"').append(name).append("\" is not an asset name");
        return nullptr;
    }
    auto it = m_Assets.find(name);
    if (it == m_Assets.end())
    {
        it = m_Assets.emplace(std::string(name), AssetEntry{}).first;
        LoadAsset(it->second, name, errors);
    }
    AssetEntry& entry = it->second;
    // A loading asset is refused outright, whereas GetTemplate can hand out the root of a template
    // that is still loading.
    if (entry.state == LoadState::Loading)
    {
        why = "asset \"" + std::string(name) + "\" refers to itself";
        return nullptr;
    }
    if (entry.state == LoadState::Failed)
    {
        why = entry.why;
        return nullptr;
    }
    // The type is compared on each request, by address, so a type must have a single RecordInfo. A
    // mismatch fails this request alone: the entry stays ready for callers that expect the right
    // type.
    if (expected != nullptr && entry.record != expected)
    {
        why = "asset \"" + std::string(name) + "\" is a " + entry.record->name + ", not a " + expected->name;
        return nullptr;
    }
    return entry.data;
}

// An empty `what` adds no line, so callers can pass `why` without testing it.
void ContentLibrary::LogErrors(const DataErrors& errors, std::string_view what) const
{
    for (const DataError& error : errors)
        Log::Error(error.ToString());
    if (!what.empty())
        Log::Error(what);
}

} // namespace tl
