/*
 * Sorts the given files by the content folder they belong to, then loads each group into a
 * throwaway World and ContentLibrary and gathers what goes wrong in one CheckReport. The real
 * loading code does the checking, so a file passes here when the library can load it. Within a
 * group the order is build list, templates, other assets, input tracks and lastly scenes, and the
 * library's cache carries over from one step to the next. The two folder searches walk up parent
 * folders looking for a build.json.
 */
#include "platform/data/ContentCheck.h"

#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/input/InputTrack.h"

#include <algorithm>
#include <map>

namespace tl
{
namespace
{

namespace fs = std::filesystem;

bool HasBuildFile(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_regular_file(folder / "build.json", ec);
}

// A template's or an asset's name: its path below `base` without ".json".
std::string NameBelow(const fs::path& file, const fs::path& base)
{
    // Drops the last extension alone, so templates/ui/box.v2.json below templates gives
    // "ui/box.v2"; generic_string writes the '/' separators that IsContentName splits on.
    fs::path relative = file.lexically_relative(base);
    relative.replace_extension();
    return relative.generic_string();
}

// Compares path text without touching the disk, so both paths must be absolute and normalized
// alike. For root/tracks/a.json against root/scenes the relative path is "../tracks/a.json", and
// its first part gives the answer.
bool IsBelow(const fs::path& file, const fs::path& folder)
{
    fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

void CheckRoot(const fs::path& root, std::vector<fs::path> files, CheckReport& report)
{
    World world;
    ContentLibrary library(world, root);
    DataErrors& errors = report.errors;
    const fs::path scenes = root / "scenes";
    const fs::path templates = root / "templates";
    const fs::path tracks = root / "tracks";
    // unique removes neighbouring duplicates, hence the sort; a file given both by itself and
    // through its folder is then checked and counted once.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    report.files += files.size();

    // Whatever a scene uses is checked first, so that its errors come once, under its own file.
    auto reportWhy = [&](const fs::path& file, size_t before, const std::string& why)
    {
        // `why` is used when the call added no error of its own, as for a file whose name
        // IsContentName rejects before anything is read.
        if (errors.size() == before && !why.empty())
            errors.push_back({{library.FileLabel(file), {}, {}, {}}, why});
    };
    for (const fs::path& file : files)
        if (file == root / "build.json")
            ReadBuildList(root, errors);
    for (const fs::path& file : files)
        if (IsBelow(file, templates))
        {
            const size_t before = errors.size();
            std::string why;
            library.GetTemplate(NameBelow(file, templates), errors, why);
            reportWhy(file, before, why);
        }
    for (const fs::path& file : files)
        if (file != root / "build.json" && !IsBelow(file, templates) && !IsBelow(file, scenes) &&
            !IsBelow(file, tracks))
        {
            const size_t before = errors.size();
            std::string why;
            // A null record type accepts whatever type the file names, since no field is asking
            // for a particular one here.
            library.GetAsset(NameBelow(file, root), nullptr, errors, why);
            reportWhy(file, before, why);
        }
    // Input tracks are played by `timberloop run --input`, not loaded as data.
    for (const fs::path& file : files)
        if (IsBelow(file, tracks))
            if (InputTrackResult track = InputTrack::Load(file); !track.Ok())
                errors.push_back({{library.FileLabel(file), {}, {}, {}}, track.error});
    for (const fs::path& file : files)
        if (IsBelow(file, scenes))
        {
            // An open batch keeps every object of the scene from coming alive; they go unborn.
            world.BeginBatch();
            SceneLoadResult loaded = library.LoadSceneFile(file);
            for (GameObject* object : loaded.roots)
                world.Destroy(*object);
            world.EndBatch();
            errors.insert(errors.end(), loaded.errors.begin(), loaded.errors.end());
        }
}

} // namespace

// The whole way up is searched for a build.json before folder names count, so a build.json further
// up wins over a nearer scenes/ folder. Without one, /p/content/scenes/a/b.json gives /p/content.
fs::path ContentRootOf(const fs::path& file)
{
    const fs::path absolute = fs::absolute(file).lexically_normal();
    for (fs::path folder = absolute.parent_path();; folder = folder.parent_path())
    {
        if (HasBuildFile(folder))
            return folder;
        // The top folder is its own parent, which ends the walk; testing this after HasBuildFile
        // lets the top folder itself be tried.
        if (folder == folder.parent_path())
            break;
    }
    for (fs::path folder = absolute.parent_path(); folder != folder.parent_path();
         folder = folder.parent_path())
        if (folder.filename() == "scenes" || folder.filename() == "templates")
            return folder.parent_path();
    return absolute.parent_path();
}

fs::path FindContentFolder(const fs::path& start)
{
    std::error_code ec;
    fs::path folder = fs::absolute(start, ec).lexically_normal();
    if (ec)
        return {};
    for (;; folder = folder.parent_path())
    {
        // Testing the folder itself before its "content" child lets a start inside content/scenes
        // find the folder around it.
        if (folder.filename() == "content" && HasBuildFile(folder))
            return folder;
        if (HasBuildFile(folder / "content"))
            return folder / "content";
        if (folder == folder.parent_path())
            return {};
    }
}

CheckReport CheckContent(const std::vector<fs::path>& paths)
{
    CheckReport report;
    // Grouping by root gives each content folder one library, so a template used by several of its
    // files is loaded once; one given folder may also hold files of several roots.
    std::map<fs::path, std::vector<fs::path>> byRoot;
    for (const fs::path& path : paths)
    {
        std::error_code ec;
        const fs::path absolute = fs::absolute(path, ec).lexically_normal();
        if (fs::is_directory(absolute, ec))
        {
            std::vector<fs::path> found;
            for (fs::recursive_directory_iterator it(absolute, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec) && it->path().extension() == ".json")
                    found.push_back(it->path().lexically_normal());
            // Files found before the walk failed are still checked below.
            if (ec)
                report.errors.push_back({{path.generic_string(), {}, {}, {}}, "cannot read the folder"});
            for (const fs::path& file : found)
                byRoot[ContentRootOf(file)].push_back(file);
        }
        else if (fs::is_regular_file(absolute, ec))
        {
            // A file given directly is taken whatever its extension, unlike those found in a
            // folder.
            byRoot[ContentRootOf(absolute)].push_back(absolute);
        }
        else
        {
            report.errors.push_back({{path.generic_string(), {}, {}, {}}, "no such file or folder"});
        }
    }
    for (const auto& [root, files] : byRoot)
        CheckRoot(root, files, report);
    return report;
}

} // namespace tl
