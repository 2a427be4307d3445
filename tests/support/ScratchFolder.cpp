/*
 * Creates a randomly named temporary folder for a test, and reads and writes whole files as raw
 * bytes. Both file helpers open in binary mode, so line endings pass through unchanged.
 */
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace tl::test
{

ScratchFolder::ScratchFolder()
{
    std::random_device device;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::filesystem::path candidate = base / ("timberloop-test-" + std::to_string(device()));
        // False means the folder already exists, so another name is drawn; taking it over would
        // let the destructor delete files that are not this object's.
        if (std::filesystem::create_directory(candidate))
        {
            m_Path = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be created under " + base.string());
}

ScratchFolder::~ScratchFolder()
{
    // With an error code, remove_all does not throw on file system errors; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace tl::test
