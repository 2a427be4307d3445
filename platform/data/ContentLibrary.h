#pragma once

#include "platform/core/World.h"
#include "platform/data/Asset.h"
#include "platform/data/DataError.h"
#include "platform/data/DataValue.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tl
{

/// What loading a scene file gave: its root objects, or every error found (and then no objects).
struct SceneLoadResult
{
    std::vector<GameObject*> roots; ///< In file order; valid until they are destroyed.
    DataErrors errors;

    bool Ok() const { return errors.empty(); }
};

/// The content folder of one world: it loads scene files into the world, keeps the templates
/// (templates/<name>.json) and designer assets (<name>.json) that files refer to, each loaded once,
/// and turns build.json into the world's build list. The file formats are described in docs/data.md.
/// Add one per world with Install, or world.AddSystem<ContentLibrary>(world, root).
class ContentLibrary : public WorldSystem
{
public:
    ContentLibrary(World& world, std::filesystem::path root);
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    /// Gives `world` a library for `root` (or keeps the one it has, when of the same root) and the
    /// build list of <root>/build.json; each scene loads its file when the world swaps it in and logs
    /// every error of it. Returns the errors of build.json (an empty build list then).
    static ContentLibrary& Install(World& world, const std::filesystem::path& root, DataErrors& errors);

    World& GetWorld() const { return m_World; }
    const std::filesystem::path& Root() const { return m_Root; }
    /// Templates and assets that Root() lacks are looked for under `root` next (in the order added):
    /// how a test folder holds only its own scenes and data and takes the shipped templates.
    void AddFallbackRoot(std::filesystem::path root) { m_Fallbacks.push_back(std::move(root)); }

    /// Changes the parsed file of the asset `name` before its record is read; adds to `errors` what
    /// it cannot change (the asset then fails to load). How a run overrides designer values.
    using AssetPatch = std::function<void(std::string_view name, DataValue& doc, DataErrors& errors)>;
    /// Applies `patch` to every asset loaded from now on (one patch; a second replaces it).
    void SetAssetPatch(AssetPatch patch) { m_AssetPatch = std::move(patch); }

    /// Creates the objects of a scene file (a path relative to Root(), or any path) in the world's
    /// active scene. They come alive together when the load ends, or with the world's open batch.
    /// On any error nothing is kept: every error is returned and the objects made are destroyed.
    SceneLoadResult LoadSceneFile(const std::filesystem::path& file);
    /// The same from JSON text; `file` names it in errors.
    SceneLoadResult LoadSceneText(std::string_view text, std::string_view file);

    /// The root of the template called `name` (templates/<name>.json), loaded on first use. Null
    /// when it is missing or has errors: `why` says which, and the errors of the template's own file
    /// are added to `errors` the first time only.
    GameObject* GetTemplate(std::string_view name, DataErrors& errors, std::string& why);
    /// The same, logging what went wrong.
    GameObject* GetTemplate(std::string_view name);
    /// The name of a template loaded here whose root is `object`; empty when it is none.
    std::string_view TemplateName(const GameObject& object) const;

    /// The designer asset called `name` (<name>.json), a record of the type the file names, loaded
    /// on first use. With `expected` set the file must hold that record type. Null when it cannot be
    /// had: `why` says why, and the errors of the asset's file are added to `errors` the first time.
    std::shared_ptr<const void> GetAsset(std::string_view name, const RecordInfo* expected,
                                         DataErrors& errors, std::string& why);
    /// The asset as a record of type T, or an empty Asset (logging what went wrong).
    template <class T>
    Asset<T> GetAsset(std::string_view name);

    /// How files are named in errors: relative to Root() when inside it, else as given.
    std::string FileLabel(const std::filesystem::path& file) const;

private:
    class FileLoader;
    enum class LoadState
    {
        Loading,
        Ready,
        Failed,
    };
    struct TemplateEntry
    {
        LoadState state = LoadState::Loading;
        Ref<GameObject> root;
        std::string why;
        /// The ids of the template's objects, each as the path of child indexes from the root.
        std::map<std::string, std::vector<size_t>, std::less<>> ids;
    };
    struct AssetEntry
    {
        LoadState state = LoadState::Loading;
        const RecordInfo* record = nullptr;
        std::shared_ptr<const void> data;
        std::string why;
    };

    void LoadTemplate(TemplateEntry& entry, std::string_view name, DataErrors& errors);
    void LoadAsset(AssetEntry& entry, std::string_view name, DataErrors& errors);
    void LogErrors(const DataErrors& errors, std::string_view what) const;
    /// The first of Root() and the fallback roots that holds `file`; Root() when none does.
    const std::filesystem::path& RootOf(const std::string& file) const;
    const TemplateEntry* FindTemplate(std::string_view name) const;

    /// Where each value of a unique field was first written in a scene file, by field and value.
    std::map<std::pair<const FieldInfo*, std::string>, DataPath> m_UniqueValues;

    World& m_World;
    std::filesystem::path m_Root;
    std::vector<std::filesystem::path> m_Fallbacks;
    std::map<std::string, TemplateEntry, std::less<>> m_Templates;
    std::map<std::string, AssetEntry, std::less<>> m_Assets;
    AssetPatch m_AssetPatch;
};

/// Parses the JSON text of the content file `file` into `doc`; a syntax error is added to `errors`.
bool ParseContent(std::string_view text, std::string_view file, DataValue& doc, DataErrors& errors);
/// Reads and parses a content file; a missing or unreadable file is added to `errors` too.
bool ReadContent(const std::filesystem::path& path, std::string_view file, DataValue& doc,
                 DataErrors& errors);

/// The scene names of <root>/build.json by build index (0 the start-up scene, 1-5 the levels);
/// scene i is the file scenes/<name>.json. Errors are added to `errors` (and the list is then empty).
std::vector<std::string> ReadBuildList(const std::filesystem::path& root, DataErrors& errors);

/// Whether `name` may name a template or an asset: letters, digits, '_', '-', '.', ' ' and '/'
/// between parts, no empty, "." or ".." part.
bool IsContentName(std::string_view name);

template <class T>
Asset<T> ContentLibrary::GetAsset(std::string_view name)
{
    DataErrors errors;
    std::string why;
    std::shared_ptr<const void> data =
        GetAsset(name, &TypeRegistry::Instance().DeclareRecordInfo(typeid(T)), errors, why);
    LogErrors(errors, why);
    if (data == nullptr)
        return {};
    return Asset<T>(std::static_pointer_cast<const T>(std::move(data)), std::string(name));
}

} // namespace tl
