// The scene loader under libFuzzer: any text given as a scene file must be reported on, never crash
// the loader, and whatever loads must write out as a scene that loads again without an error.
// Uses the test component types and the test content (templates, an asset), so that every field
// kind, template instances and asset references are within reach.

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneWriter.h"
#include "tests/platform/data/DataTestTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tl::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tl;
    World world;
    ContentLibrary& content = world.AddSystem<ContentLibrary>(world, test::FixtureRoot());
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SceneLoadResult loaded = content.LoadSceneText(text, "fuzz.json");
    if (loaded.Ok())
    {
        std::string written = WriteData(WriteSceneData(loaded.roots, &content));
        SceneLoadResult again = content.LoadSceneText(written, "written.json");
        if (!again.Ok())
        {
            std::fprintf(stderr, "a loaded scene wrote out as one that does not load:\n%s\n%s",
                         ToString(again.errors).c_str(), written.c_str());
            std::abort();
        }
    }
    world.Tick(1.0f / 60.0f);
    Log::Clear();
    return 0;
}
