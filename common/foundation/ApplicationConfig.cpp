// The one interface through which the programs read and write their settings.
#include "common/foundation/ApplicationConfig.h"

#include "common/foundation/ApplicationConfigIni.h"
#include "common/foundation/ApplicationConfigMFC.h"
#include "common/foundation/SystemPath.h"

#include <sys/stat.h>

namespace {

// Picks the settings store by which files exist. Only a plain .ini without a _u.ini selects the
// profile store; with both files or neither, the .ini store is used. The writable opener makes no
// such test.
bool FileExists(const std::u16string& path) {
    struct stat st {};
    return ::stat(ToSystemPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace

std::unique_ptr<ApplicationConfig> OpenApplicationConfig(const std::u16string& base) {
    if (!FileExists(base + u"_u.ini") && FileExists(base + u".ini")) {
        // The base is not passed on: this store works on whatever file ApplicationProfile points
        // to.
        return std::make_unique<ApplicationConfigMFC>();
    }
    return std::make_unique<ApplicationConfigIni>(base + u"_u", false);
}

std::unique_ptr<ApplicationConfig> OpenApplicationConfigWritable(const std::u16string& base) {
    return std::make_unique<ApplicationConfigIni>(base + u"_u", true);
}
