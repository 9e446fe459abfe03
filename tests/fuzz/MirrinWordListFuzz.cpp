// Fuzz target: word list files as the word list viewer reads them. Any bytes give at least one
// group, numbered in order, and no entry text longer than one piece.
#include "word_tools/viewer/MirrinWordList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<MirrinWordList::Group> groups = MirrinWordList::Read(bytes);
    if (groups.empty()) {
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
