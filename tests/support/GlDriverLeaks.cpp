/*
 * A function-local static makes dlopen run once, on the first call; RTLD_NODELETE keeps the
 * library mapped.
 */
#include "tests/support/GlDriverLeaks.h"

#include <dlfcn.h>

namespace tl::test
{

void KeepGlDriverLoaded()
{
    static void* const driver =
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    (void)driver;
}

} // namespace tl::test
