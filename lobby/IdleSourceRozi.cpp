// The idle source of the Rozi library (libRozi.so), loaded at run time by its full path.
#include "lobby/IdleSourceRozi.h"

#include "common/foundation/FilePath.h"
#include "common/foundation/SystemPath.h"

#include <dlfcn.h>

namespace {

// The function `name` of the library as a pointer of type T, or null.
template <typename T> T Function(void* library, const char* name) {
    return reinterpret_cast<T>(::dlsym(library, name));
}

} // namespace

IdleSourceRozi::IdleSourceRozi(const std::u16string& path) {
    const std::string file = ToSystemPath(path);
    // Only a full path: a bare name would make dlopen search the library path.
    if (file.empty() || file.front() != '/') {
        return;
    }
    library_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        return;
    }
    setHook_ = Function<void (*)()>(library_, "setHook");
    freeHook_ = Function<void (*)()>(library_, "freeHook");
    getIdle_ = Function<uint32_t (*)()>(library_, "getIdle");
}

IdleSourceRozi::IdleSourceRozi() : IdleSourceRozi(FilePath(GetProgramPath()).GetDirectory() + kLibraryName) {}

IdleSourceRozi::~IdleSourceRozi() {
    if (library_ != nullptr) {
        ::dlclose(library_);
    }
}

void IdleSourceRozi::SetHook() {
    if (setHook_ != nullptr) {
        setHook_();
    }
}

void IdleSourceRozi::FreeHook() {
    if (freeHook_ != nullptr) {
        freeHook_();
    }
}

std::optional<uint32_t> IdleSourceRozi::GetIdle() {
    if (getIdle_ == nullptr) {
        return std::nullopt;
    }
    return getIdle_();
}
