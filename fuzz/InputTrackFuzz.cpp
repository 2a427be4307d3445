// The input-track reader under libFuzzer: any text is read or refused with a message, and a track
// that reads writes out as text that reads back to the same track.
#include "platform/input/InputTrack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tl::InputTrackResult read = tl::InputTrack::Parse(text, "fuzz.json");
    if (!read.Ok())
    {
        if (!read.track.inputs.empty())
        {
            std::fprintf(stderr, "a refused track kept inputs\n");
            std::abort();
        }
        return 0;
    }
    const std::string written = read.track.ToJson();
    const tl::InputTrackResult again = tl::InputTrack::Parse(written, "written.json");
    if (!again.Ok() || !(again.track == read.track))
    {
        std::fprintf(stderr, "a track wrote out as one that reads differently: %s\n%s\n", again.error.c_str(),
                     written.c_str());
        std::abort();
    }
    return 0;
}
