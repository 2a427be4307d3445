#pragma once

#include "platform/data/DataError.h"

#include <filesystem>
#include <vector>

namespace tl
{

/// What checking content found.
struct CheckReport
{
    size_t files = 0; ///< Content files checked.
    DataErrors errors;

    bool Ok() const { return errors.empty(); }
};

/// Validates content files. Each path is a folder (every *.json under it) or one file. Where a file
/// lies tells its content folder (ContentRootOf) and its kind: build.json, scenes/*.json,
/// templates/*.json, and any other *.json is a designer asset. Templates and assets are checked
/// once however many files use them, and nothing runs: no component is created or enabled.
CheckReport CheckContent(const std::vector<std::filesystem::path>& paths);

/// The content folder of `file`: the nearest folder above it that holds a build.json, else the
/// folder above its scenes/ or templates/ folder, else its own folder.
std::filesystem::path ContentRootOf(const std::filesystem::path& file);

/// The project's content folder, searched from `start` upwards: the first folder that is a folder
/// named "content" with a build.json, or holds one. Empty when there is none.
std::filesystem::path FindContentFolder(const std::filesystem::path& start);

} // namespace tl
