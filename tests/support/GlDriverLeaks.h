#pragma once

namespace tl::test
{

/// Keeps Mesa's software GL driver mapped until the process ends. The driver keeps a few allocations
/// for the life of the process and is unloaded when the last window closes; loaded, its frames keep
/// their library's name, so the leak checker's suppressions (LeakSuppressions.cpp) can name them.
void KeepGlDriverLoaded();

} // namespace tl::test
