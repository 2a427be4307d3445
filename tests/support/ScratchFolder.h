#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tl::test
{

/// A fresh, empty folder under the system's temporary folder, removed with its contents when the
/// object goes away.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(std::string_view name) const { return m_Path / name; }

private:
    std::filesystem::path m_Path;
};

/// The whole content of `file`; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
/// Replaces the content of `file` with `bytes`.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);

} // namespace tl::test
