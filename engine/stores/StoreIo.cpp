/*
 * Does a store's file steps as plain POSIX calls and reports failures as error codes built from
 * errno. Create hands out a raw descriptor that Write and Sync use and Close ends; the caller owns
 * it, also after a failed Write or Sync. The class has no fields, so one shared instance serves
 * all stores.
 */
#include "engine/stores/StoreIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tl
{
namespace
{

// Must run right after the failed call, since a later system call may overwrite errno.
std::error_code LastError()
{
    return {errno, std::generic_category()};
}

} // namespace

ReadResult PosixStoreIo::Read(const std::filesystem::path& file)
{
    ReadResult result;
    ReadInto(file, result);
    return result;
}

void PosixStoreIo::ReadInto(const std::filesystem::path& file, ReadResult& result)
{
    // clear() keeps the capacity, and an error from an earlier read must not survive into this
    // one.
    result.bytes.clear();
    result.error.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        // Only ENOENT counts as missing; a file that exists but may not be opened is a failure.
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = LastError();
        return;
    }
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            result.status = ReadStatus::Failed;
            result.error = LastError();
            // Drops the part already read, so that half a file is not taken for a whole one.
            result.bytes.clear();
            ::close(fd);
            return;
        }
        if (n == 0)
            break;
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
}

bool PosixStoreIo::Exists(const std::filesystem::path& file)
{
    struct stat info
    {
    };
    return ::stat(file.c_str(), &info) == 0;
}

std::error_code PosixStoreIo::Create(const std::filesystem::path& file, int& handle)
{
    handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return handle < 0 ? LastError() : std::error_code{};
}

std::error_code PosixStoreIo::Write(int handle, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t n = ::write(handle, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LastError();
        // A write may take fewer bytes than asked: after 4096 of 10000, the next round offers the
        // remaining 5904.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

std::error_code PosixStoreIo::Sync(int handle)
{
    return ::fsync(handle) != 0 ? LastError() : std::error_code{};
}

std::error_code PosixStoreIo::Close(int handle)
{
    return ::close(handle) != 0 ? LastError() : std::error_code{};
}

std::error_code PosixStoreIo::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) != 0 ? LastError() : std::error_code{};
}

std::error_code PosixStoreIo::SyncFolder(const std::filesystem::path& folder)
{
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    std::error_code error;
    // Some file systems cannot sync a folder and say so with EINVAL; their renames are durable already.
    if (::fsync(fd) != 0 && errno != EINVAL)
        error = LastError();
    ::close(fd);
    return error;
}

std::error_code PosixStoreIo::Remove(const std::filesystem::path& file)
{
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        return LastError();
    return {};
}

PosixStoreIo& PosixStoreIo::Instance()
{
    static PosixStoreIo io;
    return io;
}

} // namespace tl
