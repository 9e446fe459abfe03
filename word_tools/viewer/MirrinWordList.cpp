// The word list viewer's own reading of a word list file into groups of entries.
#include "word_tools/viewer/MirrinWordList.h"

#include "common/foundation/KanjiConvert.h"
#include "common/wordstore/WordProducerFile.h"
#include "platform/myexception.h"

namespace {

// One line as the reader takes it: its text, and whether the line end came with it.
struct Piece {
    std::u16string text;
    bool lineEnd = false;
    bool LineEndAlone() const { return lineEnd && text.empty(); }
};

// The pieces of the text-mode bytes, up to the first line that is not Shift-JIS; that line's
// number (from 1) goes to `undecodableLine`, 0 when there is none.
std::vector<Piece> ReadPieces(const std::string& text, int& undecodableLine) {
    std::vector<Piece> pieces;
    undecodableLine = 0;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        const std::size_t end = text.find('\n', start);
        const bool lineEnd = end != std::string::npos;
        const std::size_t stop = lineEnd ? end : text.size();
        std::u16string line;
        try {
            line = ToWide(text.substr(start, stop - start), true);
        } catch (const myexception&) {
            undecodableLine = lineNumber;
            break;
        }
        if (line.empty()) {
            pieces.push_back(Piece{std::u16string(), lineEnd});
        }
        for (std::size_t at = 0; at < line.size(); at += MirrinWordList::kPieceLength) {
            const bool last = at + MirrinWordList::kPieceLength >= line.size();
            pieces.push_back(Piece{line.substr(at, MirrinWordList::kPieceLength), last && lineEnd});
        }
        start = stop + 1;
    }
    return pieces;
}

} // namespace

std::vector<MirrinWordList::Group> MirrinWordList::Read(std::string_view bytes, int* undecodableLine) {
    std::vector<Group> groups(1);
    int stopLine = 0;
    const std::vector<Piece> pieces = ReadPieces(WordProducerFile::TextModeBytes(bytes), stopLine);
    if (undecodableLine != nullptr) {
        *undecodableLine = stopLine;
    }
    int nextId = 1;
    for (std::size_t i = 0; i < pieces.size();) {
        if (pieces[i].LineEndAlone()) {
            groups.push_back(Group{nextId++, {}});
            ++i;
            continue;
        }
        if (i + 1 >= pieces.size()) {
            break; // a display text without a line after it
        }
        groups.back().entries.emplace_back(pieces[i].text, pieces[i + 1].text);
        i += 2;
    }
    return groups;
}
