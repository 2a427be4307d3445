/*
 * Wraps a payload in a checksummed envelope and keeps it as a main file with one earlier good
 * copy. Save writes the new envelope to a scratch file and renames it into place, first turning
 * the current file into the backup if that file still checks out. Load tries the main file, then
 * the backup, and puts a good backup back as the main file. Both write through Replace, whose
 * order of steps means that a stop between its two renames still leaves the backup to load.
 */
#include "engine/stores/StoreFile.h"

#include "engine/stores/Crc32.h"
#include "engine/stores/StoreJson.h"
#include "platform/core/Ascii.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <iterator>

namespace tl
{
namespace
{

constexpr std::string_view Version = "1";
constexpr std::string_view DataTag = "\",\"data\":";
constexpr std::string_view Ending = "}\n";
constexpr size_t CrcDigits = 8;

/// The envelope up to the checksum's digits, written into `out` (its inline storage holds any
/// format name of ours: reading and writing envelopes allocates nothing for it).
std::string_view Header(fmt::memory_buffer& out, std::string_view format)
{
    out.clear();
    fmt::format_to(std::back_inserter(out), "{{\"format\":\"{}\",\"version\":{},\"crc32\":\"", format,
                   Version);
    return {out.data(), out.size()};
}

struct Candidate
{
    bool present = false;
    bool damaged = false; ///< Present and readable, but not a good store file.
    std::string bytes;
    std::string problem;
};

} // namespace

std::string EncodeStoreFile(std::string_view format, std::string_view payload)
{
    std::string out;
    EncodeStoreFileInto(out, format, payload);
    return out;
}

// `payload` must not point into `out`, which is overwritten before the payload is added. The
// checksum covers the payload alone; decoding checks the header by comparing its text.
void EncodeStoreFileInto(std::string& out, std::string_view format, std::string_view payload)
{
    fmt::memory_buffer header;
    out.assign(Header(header, format));
    fmt::format_to(std::back_inserter(out), "{:08x}", Crc32(payload));
    out += DataTag;
    out += payload;
    out += Ending;
}

// The result is a view into `bytes` and is valid only as long as they are.
std::optional<std::string_view> DecodeStoreFile(std::string_view bytes, std::string_view format,
                                                std::string* why)
{
    if (bytes.empty())
    {
        SetWhy(why, "is empty");
        return std::nullopt;
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; }))
    {
        SetWhy(why, "is zero-filled");
        return std::nullopt;
    }
    fmt::memory_buffer headerText;
    const std::string_view header = Header(headerText, format);
    // For the format "timberloop-save" the header is 49 characters, so the minimum is 49 + 8 + 9 +
    // 2 = 68 bytes and the payload starts at offset 66.
    const size_t minimum = header.size() + CrcDigits + DataTag.size() + Ending.size();
    if (bytes.size() < minimum)
    {
        // A cut-off file still agrees with the header as far as it goes. When the file is longer
        // than the header, substr stops at the header's end.
        SetWhy(why,
               bytes.starts_with(header.substr(0, bytes.size())) ? "is truncated" : "has no valid header");
        return std::nullopt;
    }
    if (!bytes.starts_with(header))
    {
        SetWhy(why, "has no valid header");
        return std::nullopt;
    }
    const std::string_view digits = bytes.substr(header.size(), CrcDigits);
    // The digits must be in the form that {:08x} writes. Once they pass, from_chars cannot fail,
    // and eight hex digits fit a uint32_t.
    if (!std::all_of(digits.begin(), digits.end(), IsLowerHex) ||
        bytes.substr(header.size() + CrcDigits, DataTag.size()) != DataTag)
    {
        SetWhy(why, "has no valid header");
        return std::nullopt;
    }
    if (!bytes.ends_with(Ending))
    {
        SetWhy(why, "is truncated");
        return std::nullopt;
    }
    uint32_t stored = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), stored, 16);
    const size_t start = header.size() + CrcDigits + DataTag.size();
    const std::string_view payload = bytes.substr(start, bytes.size() - start - Ending.size());
    if (Crc32(payload) != stored)
    {
        SetWhy(why, "fails its checksum (torn or damaged)");
        return std::nullopt;
    }
    return payload;
}

// The other paths are built from m_Path because `file` has been moved from, so m_Path must be
// declared before them. They share its folder, which keeps the renames within one file system.
StoreFile::StoreFile(std::filesystem::path file, std::string label, std::string format, StoreOptions options)
    : m_Path(std::move(file)), m_Label(std::move(label)), m_Format(std::move(format)),
      m_Durable(options.durable), m_Io(options.io != nullptr ? *options.io : PosixStoreIo::Instance()),
      m_Backup(m_Path.string() + ".bak"), m_Scratch(m_Path.string() + ".tmp"), m_Folder(m_Path.parent_path())
{
}

std::filesystem::path StoreFile::BackupPath() const
{
    return m_Backup;
}
std::filesystem::path StoreFile::ScratchPath() const
{
    return m_Scratch;
}
std::filesystem::path StoreFile::CorruptPath() const
{
    return m_Path.string() + ".corrupt";
}

StoreSource StoreFile::Load(const PayloadReader& read)
{
    auto examine = [&](const std::filesystem::path& path)
    {
        Candidate c;
        ReadResult result = m_Io.Read(path);
        if (result.status == ReadStatus::Missing)
        {
            c.problem = "is missing";
            return c;
        }
        c.present = true;
        if (result.status == ReadStatus::Failed)
        {
            c.problem = fmt::format("cannot be read ({})", result.error.message());
            return c;
        }
        std::string why;
        const std::optional<std::string_view> payload = DecodeStoreFile(result.bytes, m_Format, &why);
        // The reader runs before the bytes are moved, since `payload` points into them. It can
        // still refuse a file whose checksum holds.
        if (payload && read(*payload, why))
        {
            c.bytes = std::move(result.bytes);
            return c;
        }
        if (payload)
            why = "holds unexpected content: " + why;
        c.damaged = true;
        c.problem = std::move(why);
        return c;
    };

    const Candidate main = examine(m_Path);
    if (main.present && main.problem.empty())
        return StoreSource::Main;

    // A missing main file is not yet a fresh start: a save stopped between its two renames leaves
    // just the backup.
    const Candidate backup = examine(BackupPath());
    if (!main.present && !backup.present)
        return StoreSource::None;

    if (main.damaged)
        m_Io.Rename(m_Path, CorruptPath());
    if (backup.present && backup.problem.empty())
    {
        Log::Warning(fmt::format("{} file {} {}; restored its previous good copy", m_Label, m_Path.string(),
                                 main.problem));
        // Passing false leaves the backup where it is, as there is no good main file to take its
        // place. The load succeeds whatever this returns, because `read` has already accepted the
        // values.
        Replace(backup.bytes, false);
        return StoreSource::Backup;
    }
    Log::Warning(fmt::format("{} file {} {} and its previous copy {}; starting from defaults", m_Label,
                             m_Path.string(), main.problem, backup.problem));
    if (backup.damaged)
        m_Io.Rename(BackupPath(), BackupPath().string() + ".corrupt");
    return StoreSource::None;
}

bool StoreFile::Save(std::string_view payload)
{
    const bool keepCurrent = CurrentFileIsGood();
    EncodeStoreFileInto(m_Encoded, m_Format, payload);
    return Replace(m_Encoded, keepCurrent);
}

// Checks the envelope only, not whether a reader would accept the payload.
bool StoreFile::CurrentFileIsGood()
{
    m_Io.ReadInto(m_Path, m_Current);
    return m_Current.status == ReadStatus::Ok && DecodeStoreFile(m_Current.bytes, m_Format).has_value();
}

bool StoreFile::Replace(std::string_view bytes, bool keepCurrentAsBackup)
{
    const std::filesystem::path& scratch = m_Scratch;
    int handle = -1;
    if (std::error_code e = m_Io.Create(scratch, handle))
        return Fail("create its scratch file", e);
    std::error_code e = m_Io.Write(handle, bytes);
    // The bytes must be on disk before the rename is, or a power cut could leave the final name on
    // an incomplete file.
    if (!e && m_Durable)
        e = m_Io.Sync(handle);
    const std::error_code closed = m_Io.Close(handle);
    if (e || closed)
    {
        m_Io.Remove(scratch);
        return Fail("write its scratch file", e ? e : closed);
    }
    // The current file becomes the good copy only when it checks out, so a damaged file can never
    // push out the last good one.
    if (keepCurrentAsBackup)
    {
        if (std::error_code r = m_Io.Rename(m_Path, m_Backup))
        {
            m_Io.Remove(scratch);
            return Fail("keep its previous copy", r);
        }
    }
    // If this fails after the backup rename, no main file is left. The next Load restores the
    // backup, and the next Save finds no good current file and so leaves the backup alone.
    if (std::error_code r = m_Io.Rename(scratch, m_Path))
    {
        m_Io.Remove(scratch);
        return Fail("rename its scratch file over it", r);
    }
    if (m_Durable)
    {
        // The renames are sure to outlast a power cut only once the folder is synced. On failure
        // the new file is already in place, though the call returns false.
        if (std::error_code s = m_Io.SyncFolder(m_Folder))
            return Fail("sync its folder", s);
    }
    if (m_Failing)
        Log::Info(fmt::format("{} file {} written again", m_Label, m_Path.string()));
    m_Failing = false;
    return true;
}

// Logs only the first failure of a run: three failed saves and then a good one give one error and
// one "written again".
bool StoreFile::Fail(std::string_view step, const std::error_code& error)
{
    if (!m_Failing)
        Log::Error(fmt::format("{} file {}: cannot {}: {}", m_Label, m_Path.string(), step, error.message()));
    m_Failing = true;
    return false;
}

// The backup has to go too, or the next Load would bring the removed values back. One failure does
// not stop the remaining removals.
bool StoreFile::Remove()
{
    bool ok = true;
    for (const std::filesystem::path& path : {m_Path, BackupPath(), ScratchPath()})
    {
        if (std::error_code e = m_Io.Remove(path))
        {
            Log::Error(fmt::format("{} file {}: cannot remove {}: {}", m_Label, m_Path.string(),
                                   path.string(), e.message()));
            ok = false;
        }
    }
    if (m_Durable)
        m_Io.SyncFolder(m_Path.parent_path());
    return ok;
}

// A backup alone counts, since Load can restore from it.
bool StoreFile::Exists() const
{
    return m_Io.Exists(m_Path) || m_Io.Exists(BackupPath());
}

} // namespace tl
