#pragma once

#include "engine/stores/StoreIo.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tl::test
{

/// Thrown out of a store operation to stand for the process dying at that step.
struct SimulatedCrash
{
};

/// What the disk keeps of a crash.
enum class CrashModel
{
    ProcessDies,       ///< Everything written reached the page cache and survives.
    PowerCutZeroes,    ///< Unsynced file data comes back as zeros of the same length.
    PowerCutTruncates, ///< Unsynced file data is gone: the file is empty.
};

/// The real file system, except that the step numbered `crashAt` (counting Create, Write, Sync, Close,
/// Rename and SyncFolder calls from 0) crashes: a write stores half of its bytes first, every other
/// step crashes before it acts. Afterwards `CutPower` makes the disk look as a power cut would.
class CrashingStoreIo : public PosixStoreIo
{
public:
    explicit CrashingStoreIo(int crashAt = -1) : m_CrashAt(crashAt) {}
    ~CrashingStoreIo() override;

    std::error_code Create(const std::filesystem::path& file, int& handle) override;
    std::error_code Write(int handle, std::string_view bytes) override;
    std::error_code Sync(int handle) override;
    std::error_code Close(int handle) override;
    std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code SyncFolder(const std::filesystem::path& folder) override;

    int Steps() const { return m_Steps; }
    /// Renames made since the last folder sync: a power cut may lose the latest of them.
    int UnsyncedRenames() const { return static_cast<int>(m_Renames.size()); }
    /// Applies `model` to the unsynced data and undoes the latest `renamesLost` unsynced renames.
    void CutPower(CrashModel model, int renamesLost);

private:
    struct RenameRecord
    {
        std::filesystem::path from;
        std::filesystem::path to;
        std::optional<std::string> overwritten; ///< What `to` held before, if it existed.
    };

    void Step();
    void CloseAll();

    int m_CrashAt;
    int m_Steps = 0;
    std::map<int, std::filesystem::path> m_Open;
    std::set<std::filesystem::path> m_Unsynced;
    std::vector<RenameRecord> m_Renames;
};

} // namespace tl::test
