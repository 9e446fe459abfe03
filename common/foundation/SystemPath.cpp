// A path as the programs write it ("\" or "/" between parts) in the form the system takes.
#include "common/foundation/SystemPath.h"

#include "platform/Utf8.h"

std::string ToSystemPath(const std::u16string& path) {
    std::string result = ToUtf8(path);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}
