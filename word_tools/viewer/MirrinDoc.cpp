// The word list viewer's document: the groups of a word list and the sample lines drawn from them.
#include "word_tools/viewer/MirrinDoc.h"

#include "common/foundation/FilePath.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/myexception.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "word_tools/store/WordProducerFile.h"
#include "word_tools/viewer/MirrinView.h"

#include <fstream>
#include <iterator>

namespace {

// One line as the reader takes it: its text, and whether the line end came with it.
struct Piece {
    std::u16string text;
    bool lineEnd = false;
    bool LineEndAlone() const { return lineEnd && text.empty(); }
};

// The pieces of the text-mode bytes, up to the first line that is not Shift-JIS.
std::vector<Piece> ReadPieces(const std::string& text) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const bool lineEnd = end != std::string::npos;
        const std::size_t stop = lineEnd ? end : text.size();
        std::u16string line;
        try {
            line = ToWide(text.substr(start, stop - start), true);
        } catch (const myexception&) {
            break;
        }
        if (line.empty()) {
            pieces.push_back(Piece{std::u16string(), lineEnd});
        }
        for (std::size_t at = 0; at < line.size(); at += CMirrinDoc::kPieceLength) {
            const bool last = at + CMirrinDoc::kPieceLength >= line.size();
            pieces.push_back(Piece{line.substr(at, CMirrinDoc::kPieceLength), last && lineEnd});
        }
        start = stop + 1;
    }
    return pieces;
}

} // namespace

CMirrinDoc::CMirrinDoc() : groups_(1) {
    platform::SeedRandom(platform::NowMs());
}

bool CMirrinDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) {
        return false;
    }
    if (view_ != nullptr) {
        view_->Clear();
    }
    return true;
}

bool CMirrinDoc::OnOpenDocument(const std::u16string& path) {
    if (ToUpper(FilePath(path).GetExtension()) != u"TXT") {
        return false;
    }
    groups_.assign(1, Group{});
    std::ifstream in(ToSystemPath(path), std::ios::binary);
    if (!in) {
        return false;
    }
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return false; // a folder or a failing disk
    }
    if (in.bad()) {
        return false;
    }
    groups_ = ReadGroups(bytes);
    loaded_ = true;
    FillView();
    return true;
}

std::vector<CMirrinDoc::Group> CMirrinDoc::ReadGroups(std::string_view bytes) {
    std::vector<Group> groups(1);
    const std::vector<Piece> pieces = ReadPieces(WordProducerFile::TextModeBytes(bytes));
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

std::u16string CMirrinDoc::ComposeLine() const {
    std::u16string line;
    for (const Group& group : groups_) {
        if (group.entries.empty()) {
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(platform::NextRandom()) % group.entries.size();
        line += group.entries[index].first;
    }
    if (line.size() > kLineLength) {
        line.resize(kLineLength);
    }
    return line;
}

void CMirrinDoc::FillView() {
    if (view_ == nullptr) {
        return;
    }
    view_->Clear();
    for (int i = 0; i < lineCount_; ++i) {
        const std::u16string line = ComposeLine();
        for (const std::u16string& text : {line, std::u16string(u"\r\n")}) {
            if (view_->GetLineCount() > kMaximumViewLines) {
                view_->Clear();
            }
            view_->AppendText(text);
        }
    }
}
