// Fuzz target: word list files as the word list viewer reads them. Any bytes give at least one
// group, numbered in order, and no entry text longer than one piece; a reading that ended at a
// line that is not Shift-JIS names a line that the bytes hold.
#include "word_tools/viewer/MirrinWordList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int undecodableLine = -1;
    const std::vector<MirrinWordList::Group> groups = MirrinWordList::Read(bytes, &undecodableLine);
    if (groups.empty()) {
        std::abort();
    }
    if (undecodableLine < 0 ||
        static_cast<std::size_t>(undecodableLine) >
            static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1) {
        std::abort();
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].id != static_cast<int>(i)) {
            std::abort();
        }
        for (const auto& [text, reading] : groups[i].entries) {
            if (text.empty() || text.size() > MirrinWordList::kPieceLength ||
                reading.size() > MirrinWordList::kPieceLength) {
                std::abort();
            }
        }
    }
    return 0;
}
