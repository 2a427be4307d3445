#pragma once

#include "engine/stores/StoreIo.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tl
{

/// How a store writes its file.
struct StoreOptions
{
    /// Sync each write to the disk (file and folder) before it counts as done. Turn off only for
    /// throw-away folders, such as simulations, where a power cut does not matter.
    bool durable = true;
    /// The file system; the real one when null. Tests pass one that fails or stops at a chosen step.
    StoreIo* io = nullptr;
};

/// Wraps `payload` (JSON text) in the store envelope: the format name, the version and the CRC-32 of
/// the payload's exact bytes. The result is itself a JSON document.
std::string EncodeStoreFile(std::string_view format, std::string_view payload);
/// The same, written over `out`: its capacity is reused.
void EncodeStoreFileInto(std::string& out, std::string_view format, std::string_view payload);

/// The payload inside an envelope written by EncodeStoreFile for `format`, or nothing when the bytes
/// are not such an envelope or the checksum does not match; `why` then says what is wrong.
std::optional<std::string_view> DecodeStoreFile(std::string_view bytes, std::string_view format,
                                                std::string* why = nullptr);

enum class StoreSource
{
    Main,   ///< The file itself.
    Backup, ///< Its previous good copy, because the file was missing or damaged.
    None,   ///< Neither exists or loads: the caller starts from defaults.
};

/// One store file on disk with its previous good copy (`<file>.bak`) and its scratch file
/// (`<file>.tmp`). A save writes the scratch file, syncs it, keeps the current file as the good copy
/// when it checks out, renames the scratch file over the file and syncs the folder: a crash at any
/// step leaves the old or the new content loadable. A load that finds the file damaged logs one line
/// naming it and takes the good copy (writing it back as the file), else starts from nothing; a
/// damaged file is kept aside as `<file>.corrupt` for inspection.
class StoreFile
{
public:
    /// Checks a payload's content and takes it into the caller's state; returns false (saying why)
    /// when the content is not what the store writes, leaving the caller's state alone.
    using PayloadReader = std::function<bool(std::string_view payload, std::string& why)>;

    /// `label` names the store in log lines ("preferences"); `format` is the envelope's format name.
    StoreFile(std::filesystem::path file, std::string label, std::string format, StoreOptions options);

    /// Loads the file, falling back to the good copy. `read` is called with each candidate payload
    /// until one is accepted.
    StoreSource Load(const PayloadReader& read);
    /// Replaces the file with `payload`. Returns false when a step failed (logged once per run of
    /// failures); the file on disk is then the old one or its good copy.
    bool Save(std::string_view payload);
    /// Removes the file, its good copy and any scratch file. Returns false when one could not go.
    bool Remove();
    /// True when the file or its good copy is on disk.
    bool Exists() const;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path BackupPath() const;
    std::filesystem::path ScratchPath() const;
    std::filesystem::path CorruptPath() const;

private:
    bool Replace(std::string_view bytes, bool keepCurrentAsBackup);
    bool CurrentFileIsGood();
    bool Fail(std::string_view step, const std::error_code& error);

    std::filesystem::path m_Path;
    std::string m_Label;
    std::string m_Format;
    bool m_Durable;
    StoreIo& m_Io;
    bool m_Failing = false;
    // Kept from save to save, so that a save allocates nothing once they have grown.
    std::filesystem::path m_Backup;
    std::filesystem::path m_Scratch;
    std::filesystem::path m_Folder;
    std::string m_Encoded;
    ReadResult m_Current;
};

} // namespace tl
