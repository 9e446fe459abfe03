// The folder of the running program.
#include "game/shell/ProgramFolder.h"

#include "platform/Utf8.h"

#include <filesystem>
#include <system_error>

// Resolves the running program's link under /proc and keeps the directory, ending in one slash so
// that a file name can follow: /opt/game/run gives /opt/game/.
std::u16string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) {
        return u"";
    }
    std::string folder = program.parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return FromUtf8(folder);
}
