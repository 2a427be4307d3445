/*
 * Keeps the files in two maps, one from path text to contents and one from open handle to path
 * text. Create empties the file and gives a handle, Write appends through it, Close forgets it,
 * and Rename moves the contents to another name. Read sees bytes as soon as they are written, so
 * the two sync calls have nothing to do.
 */
#pragma once

#include "engine/stores/StoreIo.h"

#include <map>
#include <string>

namespace tl::fuzz
{

/// Files held in memory, so that a fuzz run exercises the stores' whole read and write path without
/// touching the disk.
class MemoryStoreIo final : public StoreIo
{
public:
    ReadResult Read(const std::filesystem::path& file) override
    {
        auto it = files.find(file.string());
        if (it == files.end())
            return {ReadStatus::Missing, {}, {}};
        return {ReadStatus::Ok, it->second, {}};
    }
    bool Exists(const std::filesystem::path& file) override { return files.count(file.string()) > 0; }
    std::error_code Create(const std::filesystem::path& file, int& handle) override
    {
        handle = ++m_LastHandle;
        m_Open[handle] = file.string();
        files[file.string()].clear();
        return {};
    }
    std::error_code Write(int handle, std::string_view bytes) override
    {
        // A handle that is not open makes at() throw std::out_of_range instead of writing to a
        // file with an empty name.
        files[m_Open.at(handle)].append(bytes);
        return {};
    }
    std::error_code Sync(int) override { return {}; }
    std::error_code Close(int handle) override
    {
        m_Open.erase(handle);
        return {};
    }
    std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        auto it = files.find(from.string());
        if (it == files.end())
            return std::make_error_code(std::errc::no_such_file_or_directory);
        // Taken out before the erase, which would destroy it; an existing target is overwritten.
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[to.string()] = std::move(bytes);
        return {};
    }
    std::error_code SyncFolder(const std::filesystem::path&) override { return {}; }
    std::error_code Remove(const std::filesystem::path& file) override
    {
        files.erase(file.string());
        return {};
    }

    std::map<std::string, std::string> files;

private:
    int m_LastHandle = 0;
    std::map<int, std::string> m_Open;
};

} // namespace tl::fuzz
