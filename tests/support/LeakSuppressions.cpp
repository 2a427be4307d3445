// What libraries below us keep for the life of the process, for the leak checker of the sanitizer
// build (one list for every test program). Nothing of ours is named.
//
// - A locale loaded through LOCPATH makes glibc keep one search-list allocation (built by
//   argz_add_sep, whose symbol some glibc builds show as __argz_add_sep).
// - Mesa's software GL driver and the LLVM it compiles shaders with keep allocations per process;
//   D-Bus, which SDL's video start-up opens, keeps one. The window tests keep the driver loaded
//   (KeepGlDriverLoaded) so that its frames still carry its name when the leaks are reported.
extern "C" const char* __lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:argz_add_sep\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM-15.so\n"
           "leak:libdbus-1.so\n";
}
