// The word list viewer's own reading of a word list file into groups of entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Pure functions; no Qt, any thread.
class MirrinWordList final {
public:
    // One group of the file: its number in reading order (0 for the first) and its entries,
    // each a display text and its reading.
    struct Group {
        int id = 0;
        std::vector<std::pair<std::u16string, std::u16string>> entries;
        bool operator==(const Group& other) const = default;
    };

    // Lines of the file longer than this are read as several lines of at most this many characters.
    static constexpr std::size_t kPieceLength = 255;

    // The groups of a word list file's bytes: read as text (CR LF as LF, ending at a byte 0x1A),
    // line by line, each line in pieces of at most kPieceLength characters (the last piece keeps
    // the line end, so a line of exactly kPieceLength characters is one piece). A line that is
    // only a line end starts a new group; any other is a display text whose reading is the next
    // line, whatever it holds (an empty line is an empty reading). A display text with no line
    // after it is dropped; a line that is not Shift-JIS ends the reading before it. Always at
    // least one group. When given, `undecodableLine` gets the line (from 1) that is not Shift-JIS,
    // where the reading ended, or 0 when every line was read.
    static std::vector<Group> Read(std::string_view bytes, int* undecodableLine = nullptr);
};
