// A path taken apart: file name, base name, extension and folder.
#include "common/foundation/FilePath.h"

namespace {

size_t LastSeparator(const std::u16string& path) {
    return path.find_last_of(u"\\/");
}

} // namespace

std::u16string FilePath::GetFileName() const {
    const size_t sep = LastSeparator(path_);
    return sep == std::u16string::npos ? path_ : path_.substr(sep + 1);
}

std::u16string FilePath::GetBaseName() const {
    std::u16string name = GetFileName();
    // Only the last dot cuts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) {
        name.resize(dot);
    }
    return name;
}

std::u16string FilePath::GetExtension() const {
    // A dot in a folder name counts too: "v1.2\readme" gives "2\readme".
    const size_t dot = path_.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : path_.substr(dot + 1);
}

std::u16string FilePath::GetDirectory() const {
    const size_t sep = LastSeparator(path_);
    // Keeping the separator means this result followed by GetFileName gives back the original
    // path.
    return sep == std::u16string::npos ? std::u16string() : path_.substr(0, sep + 1);
}
