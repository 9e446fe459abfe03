// The idle source of the Rozi library (libRozi.so), loaded at run time by its full path.
#pragma once

#include "lobby/IdleSource.h"

#include <string>

// Loads the library with dlopen by full path (never through a search path) and fetches its three
// functions by name: "setHook", "freeHook", "getIdle". A missing library or function leaves that
// operation doing nothing, silently. The library stays loaded until the object goes.
class IdleSourceRozi final : public IdleSource {
public:
    // The library's file name, looked for in the lobby program's own folder.
    static constexpr char16_t kLibraryName[] = u"libRozi.so";

    // Loads the library from `path` (in the programs' path form).
    explicit IdleSourceRozi(const std::u16string& path);
    // Loads kLibraryName from the folder of the running program.
    IdleSourceRozi();
    ~IdleSourceRozi() override;

    bool IsLoaded() const override { return library_ != nullptr; }
    void SetHook() override;
    void FreeHook() override;
    std::optional<uint32_t> GetIdle() override;

private:
    void* library_ = nullptr;
    void (*setHook_)() = nullptr;
    void (*freeHook_)() = nullptr;
    uint32_t (*getIdle_)() = nullptr;
};
