// Walks the chunks of a RIFF file held in memory: find a chunk by its code, read its data.
#include "platform/audio/RiffReader.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Finds chunks by stepping from header to header through a block in memory. Descend searches one
// level, and the chunk it returns serves as the parent for the next level or as the argument of
// Available and Read. Word checks no bounds, so a caller must first know that four bytes lie at
// the offset.
std::uint32_t RiffReader::Word(std::size_t offset) const {
    return static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
}

std::optional<RiffChunk> RiffReader::Descend(const RiffChunk* parent, std::uint32_t id,
                                             std::uint32_t form) const {
    std::uint64_t offset = 0;
    std::uint64_t end = size_;
    if (parent != nullptr) {
        if (parent->form == 0) {
            return std::nullopt; // only "RIFF" and "LIST" chunks hold chunks
        }
        offset = parent->dataBegin;
        end = std::min<std::uint64_t>(parent->declaredEnd, size_);
    }
    // A whole 8-byte header must fit before Word reads it. The sums are 64-bit, so a huge declared
    // size moves the offset past the end instead of wrapping round.
    while (offset + 8 <= end) {
        RiffChunk chunk;
        chunk.id = Word(static_cast<std::size_t>(offset));
        chunk.size = Word(static_cast<std::size_t>(offset + 4));
        const std::uint64_t dataBegin = offset + 8;
        const std::uint64_t declaredEnd = dataBegin + chunk.size;
        const bool isList = chunk.id == FourCC("RIFF") || chunk.id == FourCC("LIST");
        // A list too short to hold its form type keeps form 0, and Descend then refuses it as a
        // parent.
        if (isList && chunk.size >= 4 && dataBegin + 4 <= size_) {
            chunk.form = Word(static_cast<std::size_t>(dataBegin));
            chunk.dataBegin = static_cast<std::size_t>(dataBegin + 4);
        } else {
            chunk.dataBegin = static_cast<std::size_t>(std::min<std::uint64_t>(dataBegin, size_));
        }
        chunk.declaredEnd = static_cast<std::size_t>(std::min<std::uint64_t>(declaredEnd, SIZE_MAX));
        if (chunk.id == id && (!isList || form == 0 || chunk.form == form)) {
            return chunk;
        }
        // Odd data has a pad byte: size 5 with data at 20 ends at 25, so the next header is at 26.
        offset = declaredEnd + (chunk.size & 1u);
    }
    return std::nullopt;
}

std::size_t RiffReader::Available(const RiffChunk& chunk) const {
    const std::size_t end = std::min(chunk.declaredEnd, size_);
    return end > chunk.dataBegin ? end - chunk.dataBegin : 0;
}

std::size_t RiffReader::Read(const RiffChunk& chunk, std::size_t offset, void* dest,
                             std::size_t count) const {
    const std::size_t available = Available(chunk);
    if (offset >= available) {
        return 0;
    }
    // The early return above keeps this subtraction from wrapping.
    const std::size_t n = std::min(count, available - offset);
    std::memcpy(dest, data_ + chunk.dataBegin + offset, n);
    return n;
}

} // namespace platform
