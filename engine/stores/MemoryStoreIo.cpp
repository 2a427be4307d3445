#include "engine/stores/MemoryStoreIo.h"

namespace tl
{

ReadResult MemoryStoreIo::Read(const std::filesystem::path& file)
{
    auto it = m_Files.find(file);
    if (it == m_Files.end())
        return {ReadStatus::Missing, {}, std::make_error_code(std::errc::no_such_file_or_directory)};
    return {ReadStatus::Ok, it->second, {}};
}

bool MemoryStoreIo::Exists(const std::filesystem::path& file)
{
    return m_Files.contains(file);
}

std::error_code MemoryStoreIo::Create(const std::filesystem::path& file, int& handle)
{
    handle = m_NextHandle++;
    m_Open[handle] = file;
    m_Files[file].clear();
    return {};
}

std::error_code MemoryStoreIo::Write(int handle, std::string_view bytes)
{
    auto it = m_Open.find(handle);
    if (it == m_Open.end())
        return std::make_error_code(std::errc::bad_file_descriptor);
    m_Files[it->second].append(bytes);
    return {};
}

std::error_code MemoryStoreIo::Close(int handle)
{
    return m_Open.erase(handle) == 1 ? std::error_code{}
                                     : std::make_error_code(std::errc::bad_file_descriptor);
}

std::error_code MemoryStoreIo::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    auto it = m_Files.find(from);
    if (it == m_Files.end())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    std::string bytes = std::move(it->second);
    m_Files.erase(it);
    m_Files[to] = std::move(bytes);
    return {};
}

std::error_code MemoryStoreIo::Remove(const std::filesystem::path& file)
{
    m_Files.erase(file);
    return {};
}

} // namespace tl
