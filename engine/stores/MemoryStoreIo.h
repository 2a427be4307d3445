#pragma once

#include "engine/stores/StoreIo.h"

#include <map>
#include <string>

namespace tl
{

/// Files kept in memory: the stores' own code, crash-safe steps included, with nothing on disk. For
/// worlds that must leave no trace (tests, benchmarks) and that a restart need not find again.
class MemoryStoreIo final : public StoreIo
{
public:
    ReadResult Read(const std::filesystem::path& file) override;
    bool Exists(const std::filesystem::path& file) override;
    std::error_code Create(const std::filesystem::path& file, int& handle) override;
    std::error_code Write(int handle, std::string_view bytes) override;
    std::error_code Sync(int) override { return {}; }
    std::error_code Close(int handle) override;
    std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code SyncFolder(const std::filesystem::path&) override { return {}; }
    std::error_code Remove(const std::filesystem::path& file) override;

private:
    std::map<std::filesystem::path, std::string> m_Files;
    std::map<int, std::filesystem::path> m_Open;
    int m_NextHandle = 1;
};

} // namespace tl
