// Fuzz target: word list files. Any bytes read into parts without harm, and a store read from a
// file writes a file that reads back into the same parts.
#include "common/wordstore/WordProducerFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool Same(const std::vector<WordProducerFile::Part>& a, const std::vector<WordProducerFile::Part>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t p = 0; p < a.size(); ++p) {
        if (a[p].size() != b[p].size()) {
            return false;
        }
        for (std::size_t w = 0; w < a[p].size(); ++w) {
            if (!(*a[p][w] == *b[p][w])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<WordProducerFile::Part> parts;
    const WordProducerFile::ReadStop stop = WordProducerFile::Parse(bytes, parts);
    if (parts.empty() || (stop.reason != WordProducerFile::ReadStop::kComplete && stop.line < 1)) {
        std::abort();
    }
    std::string written;
    try {
        written = WordProducerFile::Format(parts);
    } catch (const WordProducerFile::unsavable_text&) {
        return 0; // a text holding a lone CR, which the file cannot hold
    }
    std::vector<WordProducerFile::Part> again;
    const WordProducerFile::ReadStop stopAgain = WordProducerFile::Parse(written, again);
    if (stopAgain.reason != WordProducerFile::ReadStop::kComplete || !Same(parts, again)) {
        std::abort();
    }
    return 0;
}
