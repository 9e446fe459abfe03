// The word list viewer's document: the groups of a word list and the sample lines drawn from them.
#include "word_tools/viewer/MirrinDoc.h"

#include "common/foundation/file_error.h"
#include "common/wordstore/WordProducerFile.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "word_tools/shell/MessageBox.h"
#include "word_tools/viewer/MirrinView.h"
#include "word_tools/viewer/MirrinWordList.h"

#include <algorithm>

// Turns a word list into random sample lines and pushes them to the view. OnOpenDocument replaces
// the groups and calls FillView, which asks ComposeLine for each line; later fills reuse the same
// groups with new random picks. Without a view, the groups are still read but nothing is shown.
CMirrinDoc::CMirrinDoc() : groups_(1) {
    platform::SeedRandom(platform::NowMs());
}

bool CMirrinDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) {
        return false;
    }
    // The loaded flag stays as it was, like the groups, so Shuffle after New still draws from the
    // last list.
    if (view_ != nullptr) {
        view_->Clear();
    }
    return true;
}

bool CMirrinDoc::OnOpenDocument(const std::u16string& path) {
    groups_.assign(1, Group{});
    std::string bytes;
    try {
        bytes = WordProducerFile::ReadBytes(path);
    } catch (const file_error& error) {
        // The text the game and the word list maker give for a list they cannot read.
        ShowMessageBox(error.what());
        return false;
    }
    int undecodableLine = 0;
    groups_ = ReadGroups(bytes, &undecodableLine);
    loaded_ = true;
    // The view is filled before any message box opens, so the lines are already in place while the
    // notice is shown.
    FillView();

    std::u16string notice;
    if (undecodableLine != 0) {
        notice =
            WordProducerFile::ReadStop{WordProducerFile::ReadStop::kUndecodable, undecodableLine}.Describe();
    }
    const bool noWord =
        std::all_of(groups_.begin(), groups_.end(), [](const Group& group) { return group.entries.empty(); });
    // Both notices can apply, as when the first line cannot be decoded; they then share one box,
    // separated by a line break.
    if (noWord) {
        if (!notice.empty()) {
            notice += u'\n';
        }
        notice += WordProducer::kNoWords;
    }
    if (!notice.empty()) {
        ShowMessageBox(notice);
    }
    return true;
}

std::vector<CMirrinDoc::Group> CMirrinDoc::ReadGroups(std::string_view bytes, int* undecodableLine) {
    return MirrinWordList::Read(bytes, undecodableLine);
}

std::u16string CMirrinDoc::ComposeLine() const {
    std::u16string line;
    for (const Group& group : groups_) {
        // An empty group is skipped before the draw, as there is no entry to index and no random
        // number is needed.
        if (group.entries.empty()) {
            continue;
        }
        const std::size_t index = platform::NextRandomIndex(group.entries.size());
        line += group.entries[index].first;
    }
    // The limit applies to the joined line: three texts of 100 characters make 300, and the last
    // 45 are cut.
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
            // The check runs before the text and again before its line end. An empty view counts
            // as one line, so a fill of 50 ends at 51, well below the limit.
            if (view_->GetLineCount() > kMaximumViewLines) {
                view_->Clear();
            }
            view_->AppendText(text);
        }
    }
}
