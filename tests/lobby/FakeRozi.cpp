// A stand-in of the idle detection library for the loader's tests: counts the hook calls and
// tells them back as its idle time (1 + 1000 per setHook + 1000000 per freeHook).
#include <cstdint>

namespace {
unsigned g_sets = 0;
unsigned g_frees = 0;
} // namespace

extern "C" {

__attribute__((visibility("default"))) void setHook() {
    ++g_sets;
}

#ifndef FAKE_ROZI_WITHOUT_FREE_HOOK
__attribute__((visibility("default"))) void freeHook() {
    ++g_frees;
}
#endif

__attribute__((visibility("default"))) std::uint32_t getIdle() {
    return 1 + g_sets * 1000 + g_frees * 1000000;
}
}
