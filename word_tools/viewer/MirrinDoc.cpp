// The word list viewer's document: the groups of a word list and the sample lines drawn from them.
#include "word_tools/viewer/MirrinDoc.h"

#include "common/foundation/FilePath.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/myexception.h"
#include "word_tools/viewer/MirrinView.h"
#include "word_tools/viewer/MirrinWordList.h"

#include <fstream>
#include <iterator>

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
    return MirrinWordList::Read(bytes);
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
