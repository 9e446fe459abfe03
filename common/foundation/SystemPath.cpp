// A path as the programs write it ("\" or "/" between parts) in the form the system takes, and the
// running program's own path.
#include "common/foundation/SystemPath.h"

#include "platform/Utf8.h"

#include <unistd.h>

#include <climits>

std::string ToSystemPath(const std::u16string& path) {
    std::string result = ToUtf8(path);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

std::u16string GetProgramPath() {
    std::string exe(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0) {
        return {};
    }
    exe.resize(static_cast<size_t>(n));
    return FromUtf8(exe);
}

std::u16string GetProgramFolder() {
    const std::u16string program = GetProgramPath();
    const size_t slash = program.rfind(u'/');
    return slash == std::u16string::npos ? std::u16string() : program.substr(0, slash + 1);
}
