/*
 * Performs real file operations, but counts them as steps and throws SimulatedCrash at a chosen
 * one. Along the way it records what a power cut could still undo: files with unsynced contents,
 * and renames made since the last folder sync. After the crash, CutPower uses these records to
 * turn the folder into a state that such a cut could leave.
 */
#include "tests/engine/stores/CrashingStoreIo.h"

#include "tests/support/ScratchFolder.h"

#include <unistd.h>

namespace tl::test
{

CrashingStoreIo::~CrashingStoreIo()
{
    CloseAll();
}

void CrashingStoreIo::Step()
{
    // Counts from 0 and throws before the operation runs: with m_CrashAt at 2, two steps complete
    // and the third does not happen. The count moves past the mark, so later calls go through.
    if (m_Steps++ == m_CrashAt)
        throw SimulatedCrash{};
}

void CrashingStoreIo::CloseAll()
{
    for (const auto& [handle, path] : m_Open)
        ::close(handle);
    m_Open.clear();
}

std::error_code CrashingStoreIo::Create(const std::filesystem::path& file, int& handle)
{
    Step();
    const std::error_code e = PosixStoreIo::Create(file, handle);
    if (!e)
    {
        m_Open[handle] = file;
        m_Unsynced.insert(file);
    }
    return e;
}

std::error_code CrashingStoreIo::Write(int handle, std::string_view bytes)
{
    m_Unsynced.insert(m_Open.at(handle));
    // A crash during a write leaves the first half of the bytes, so 9 bytes become 4.
    if (m_Steps == m_CrashAt)
    {
        PosixStoreIo::Write(handle, bytes.substr(0, bytes.size() / 2));
        ++m_Steps;
        throw SimulatedCrash{};
    }
    Step();
    return PosixStoreIo::Write(handle, bytes);
}

std::error_code CrashingStoreIo::Sync(int handle)
{
    Step();
    const std::error_code e = PosixStoreIo::Sync(handle);
    if (!e)
        m_Unsynced.erase(m_Open.at(handle));
    return e;
}

std::error_code CrashingStoreIo::Close(int handle)
{
    Step();
    m_Open.erase(handle);
    return PosixStoreIo::Close(handle);
}

std::error_code CrashingStoreIo::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    Step();
    RenameRecord record{from, to, std::nullopt};
    if (Exists(to))
        record.overwritten = ReadFileBytes(to);
    const std::error_code e = PosixStoreIo::Rename(from, to);
    if (e)
        return e;
    m_Renames.push_back(std::move(record));
    // Unsynced contents stay unsynced under the new name.
    if (m_Unsynced.erase(from) > 0)
        m_Unsynced.insert(to);
    return e;
}

std::error_code CrashingStoreIo::SyncFolder(const std::filesystem::path& folder)
{
    Step();
    const std::error_code e = PosixStoreIo::SyncFolder(folder);
    if (!e)
        m_Renames.clear();
    return e;
}

void CrashingStoreIo::CutPower(CrashModel model, int renamesLost)
{
    CloseAll();
    if (model == CrashModel::ProcessDies)
        return;
    // Undone from the newest back, since a later rename may have replaced the result of an earlier
    // one.
    for (int i = 0; i < renamesLost && !m_Renames.empty(); ++i)
    {
        const RenameRecord record = m_Renames.back();
        m_Renames.pop_back();
        PosixStoreIo::Rename(record.to, record.from);
        if (record.overwritten)
            WriteFileBytes(record.to, *record.overwritten);
        if (m_Unsynced.erase(record.to) > 0)
            m_Unsynced.insert(record.from);
    }
    for (const std::filesystem::path& file : m_Unsynced)
    {
        if (!Exists(file))
            continue;
        const size_t size = model == CrashModel::PowerCutZeroes ? ReadFileBytes(file).size() : 0;
        WriteFileBytes(file, std::string(size, '\0'));
    }
    m_Unsynced.clear();
}

} // namespace tl::test
