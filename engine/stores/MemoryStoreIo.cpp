/*
 * Plays the part of a disk with a map from path to bytes and a list of open handles. Create binds
 * a handle to a map entry, Write appends through it, and Rename moves the finished bytes to
 * another name. Entries are not erased, only marked as not existing, so the File pointers held for
 * open handles stay valid.
 */
#include "engine/stores/MemoryStoreIo.h"

#include <algorithm>

namespace tl
{

MemoryStoreIo::File* MemoryStoreIo::Find(const std::filesystem::path& file)
{
    auto it = m_Files.find(file);
    return it != m_Files.end() && it->second.exists ? &it->second : nullptr;
}

std::vector<std::pair<int, MemoryStoreIo::File*>>::iterator MemoryStoreIo::OpenOf(int handle)
{
    return std::find_if(m_Open.begin(), m_Open.end(),
                        [handle](const std::pair<int, File*>& open) { return open.first == handle; });
}

ReadResult MemoryStoreIo::Read(const std::filesystem::path& file)
{
    ReadResult result;
    ReadInto(file, result);
    return result;
}

void MemoryStoreIo::ReadInto(const std::filesystem::path& file, ReadResult& result)
{
    const File* found = Find(file);
    result.bytes.clear();
    result.error.clear();
    result.status = found != nullptr ? ReadStatus::Ok : ReadStatus::Missing;
    if (found != nullptr)
        result.bytes.assign(found->bytes);
    else
        result.error = std::make_error_code(std::errc::no_such_file_or_directory);
}

bool MemoryStoreIo::Exists(const std::filesystem::path& file)
{
    return Find(file) != nullptr;
}

std::error_code MemoryStoreIo::Create(const std::filesystem::path& file, int& handle)
{
    // Handles count up and are not reused, so a write after Close reports bad_file_descriptor
    // instead of reaching a file opened later.
    handle = m_NextHandle++;
    File& created = m_Files[file];
    created.exists = true;
    created.bytes.clear();
    m_Open.emplace_back(handle, &created);
    return {};
}

std::error_code MemoryStoreIo::Write(int handle, std::string_view bytes)
{
    auto it = OpenOf(handle);
    if (it == m_Open.end())
        return std::make_error_code(std::errc::bad_file_descriptor);
    it->second->bytes.append(bytes);
    return {};
}

std::error_code MemoryStoreIo::Close(int handle)
{
    auto it = OpenOf(handle);
    if (it == m_Open.end())
        return std::make_error_code(std::errc::bad_file_descriptor);
    m_Open.erase(it);
    return {};
}

std::error_code MemoryStoreIo::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    File* source = Find(from);
    if (source == nullptr)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    // This may insert an entry, but std::map does not move its elements, so `source` stays valid.
    File& target = m_Files[to];
    // Renaming a file to itself must stop here, or the steps below would mark it as gone and clear
    // its bytes.
    if (&target == source)
        return {};
    // The buffers change places, so that both keep their capacity.
    std::swap(target.bytes, source->bytes);
    target.exists = true;
    source->exists = false;
    source->bytes.clear();
    return {};
}

// Removing an absent file succeeds, unlike renaming one, so cleaning up a name that is already
// gone is no error.
std::error_code MemoryStoreIo::Remove(const std::filesystem::path& file)
{
    if (File* found = Find(file))
    {
        found->exists = false;
        found->bytes.clear();
    }
    return {};
}

} // namespace tl
