// Walks the chunks of a RIFF file held in memory: find a chunk by its code, read its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// A four-character chunk code, first character in the lowest byte (as the file stores it).
constexpr std::uint32_t FourCC(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24);
}

// One chunk found in the block.
struct RiffChunk {
    std::uint32_t id = 0;        // its code
    std::uint32_t size = 0;      // its size as declared (for "RIFF" and "LIST" the form type counts)
    std::uint32_t form = 0;      // the form type of a "RIFF" or "LIST" chunk, 0 for others
    std::size_t dataBegin = 0;   // offset of its data (after the form type of a "RIFF" or "LIST")
    std::size_t declaredEnd = 0; // where its data ends by its size; may lie past the block's end
};

// Reads a block it does not own; the block must outlive the reader. Chunks are laid out as the RIFF
// rules say: a code, a little-endian 32-bit size, the data, and one pad byte after data of odd size.
// Nothing here reads outside the block, whatever the sizes declare.
class RiffReader final {
public:
    RiffReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    // The first chunk with code `id` among the chunks directly inside `parent` (a "RIFF" or "LIST"
    // chunk), or among the top-level chunks of the block when `parent` is null; for "RIFF" and "LIST"
    // the form type must equal `form` as well unless `form` is 0. Empty when there is none.
    std::optional<RiffChunk> Descend(const RiffChunk* parent, std::uint32_t id, std::uint32_t form = 0) const;

    // The bytes of the chunk's data that the block really holds (fewer than its size when the file
    // was cut short).
    std::size_t Available(const RiffChunk& chunk) const;

    // Copies up to `count` bytes of the chunk's data from `offset` into `dest`; returns how many it
    // copied, fewer when the chunk or the block ends first.
    std::size_t Read(const RiffChunk& chunk, std::size_t offset, void* dest, std::size_t count) const;

private:
    std::uint32_t Word(std::size_t offset) const;

    const unsigned char* data_;
    std::size_t size_;
};

} // namespace platform
