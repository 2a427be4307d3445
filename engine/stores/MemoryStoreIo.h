#pragma once

#include "engine/stores/StoreIo.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tl
{

/// Files kept in memory: the stores' own code, crash-safe steps included, with nothing on disk. For
/// worlds that must leave no trace (tests, benchmarks) and that a restart need not find again.
class MemoryStoreIo final : public StoreIo
{
public:
    ReadResult Read(const std::filesystem::path& file) override;
    void ReadInto(const std::filesystem::path& file, ReadResult& result) override;
    bool Exists(const std::filesystem::path& file) override;
    std::error_code Create(const std::filesystem::path& file, int& handle) override;
    std::error_code Write(int handle, std::string_view bytes) override;
    std::error_code Sync(int) override { return {}; }
    std::error_code Close(int handle) override;
    std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code SyncFolder(const std::filesystem::path&) override { return {}; }
    std::error_code Remove(const std::filesystem::path& file) override;

private:
    /// A name once used keeps its entry and its buffer: a store's saves, which create, rename and
    /// remove the same few names again and again, allocate nothing once the buffers have grown.
    struct File
    {
        bool exists = false;
        std::string bytes;
    };
    File* Find(const std::filesystem::path& file);
    std::vector<std::pair<int, File*>>::iterator OpenOf(int handle);

    std::map<std::filesystem::path, File> m_Files;
    std::vector<std::pair<int, File*>> m_Open;
    int m_NextHandle = 1;
};

} // namespace tl
