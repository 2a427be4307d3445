// Fuzzes the preferences reader: the bytes as a file found on disk, and the same bytes as the payload
// of a file whose checksum holds (so the JSON reader behind the checksum is reached). Whatever the
// store accepts must write out and read back to the same values, bit for bit.
#include "engine/stores/FilePreferences.h"
#include "fuzz/MemoryStoreIo.h"
#include "platform/core/Log.h"

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace
{

bool SameBits(const tl::PreferenceValues& a, const tl::PreferenceValues& b)
{
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
    {
        if (ia->first != ib->first || ia->second.index() != ib->second.index())
            return false;
        if (const float* f = std::get_if<float>(&ia->second))
        {
            if (std::bit_cast<uint32_t>(*f) != std::bit_cast<uint32_t>(std::get<float>(ib->second)))
                return false;
        }
        else if (ia->second != ib->second)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tl::Log::SetEcho(false);
    tl::Log::Clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    (void)tl::DecodePreferences(bytes);

    tl::fuzz::MemoryStoreIo io;
    const std::string file = "/data/preferences.json";
    io.files[file] = std::string(bytes);
    io.files[file + ".bak"] = tl::EncodeStoreFile("timberloop-preferences", bytes);
    tl::FilePreferences prefs(file, {true, &io});

    const tl::PreferenceValues loaded = prefs.Values();
    const std::optional<tl::PreferenceValues> again = tl::DecodePreferences(tl::EncodePreferences(loaded));
    if (!again || !SameBits(*again, loaded))
        std::abort();

    prefs.SetInt("fuzz", 1);
    tl::FilePreferences reopened(file, {true, &io});
    if (reopened.LoadedFrom() != tl::StoreSource::Main || reopened.GetInt("fuzz") != 1)
        std::abort();
    return 0;
}
