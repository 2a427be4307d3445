#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tl
{

enum class ReadStatus
{
    Ok,
    Missing,
    Failed,
};

struct ReadResult
{
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::error_code error; ///< Set when `status` is Failed.
};

/// The file-system steps a store uses, one call per step, so that tests can stop a save at any step
/// the way a crash or a power cut would. Every operation returns an empty error code on success.
class StoreIo
{
public:
    virtual ~StoreIo() = default;

    /// Reads the whole file.
    virtual ReadResult Read(const std::filesystem::path& file) = 0;
    /// Reads the whole file into `result`, reusing the capacity of its bytes: a store that checks its
    /// file at every save allocates nothing for it. By default a Read.
    virtual void ReadInto(const std::filesystem::path& file, ReadResult& result) { result = Read(file); }
    virtual bool Exists(const std::filesystem::path& file) = 0;
    /// Creates or truncates `file` for writing; `handle` receives a handle for the calls below.
    virtual std::error_code Create(const std::filesystem::path& file, int& handle) = 0;
    /// Writes all of `bytes`.
    virtual std::error_code Write(int handle, std::string_view bytes) = 0;
    /// Forces the written bytes to the disk.
    virtual std::error_code Sync(int handle) = 0;
    virtual std::error_code Close(int handle) = 0;
    /// Atomically replaces `to` with `from`.
    virtual std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    /// Forces the folder's entries (names created, renamed, removed) to the disk.
    virtual std::error_code SyncFolder(const std::filesystem::path& folder) = 0;
    /// Removes `file`; a missing file is not an error.
    virtual std::error_code Remove(const std::filesystem::path& file) = 0;
};

/// The real file system, through POSIX calls.
class PosixStoreIo : public StoreIo
{
public:
    ReadResult Read(const std::filesystem::path& file) override;
    void ReadInto(const std::filesystem::path& file, ReadResult& result) override;
    bool Exists(const std::filesystem::path& file) override;
    std::error_code Create(const std::filesystem::path& file, int& handle) override;
    std::error_code Write(int handle, std::string_view bytes) override;
    std::error_code Sync(int handle) override;
    std::error_code Close(int handle) override;
    std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code SyncFolder(const std::filesystem::path& folder) override;
    std::error_code Remove(const std::filesystem::path& file) override;

    /// The process-wide instance the stores use unless told otherwise.
    static PosixStoreIo& Instance();
};

} // namespace tl
