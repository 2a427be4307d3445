// The settings-file reader under libFuzzer: any bytes give settings (defaults where a value is
// missing or of the wrong form) and a description of them, never a crash.
#include "engine/services/SettingsFile.h"
#include "fuzz/ScratchFile.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tl::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = tl::fuzz::WriteScratchFile("settings.json", bytes);
    const tl::LoadedSettings settings = tl::LoadSettings(file, [](const char*) { return std::nullopt; });
    (void)tl::DescribeSettings(settings.services);
    tl::Log::Clear();
    return 0;
}
