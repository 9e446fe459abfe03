// The word list viewer's document: the groups of a word list and the sample lines drawn from them.
#pragma once

#include "word_tools/shell/CDocument.h"
#include "word_tools/viewer/MirrinWordList.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CMirrinView;

// Reads a word list by the viewer's own rules (ReadGroups) and fills the view with N lines, each
// made of one random display text of every group, as the game composes its words. It never
// writes the file and is never modified. User-interface thread only; the lines use the classic
// generator of that thread, which the constructor seeds with the millisecond clock.
class CMirrinDoc final : public CDocument {
public:
    using Group = MirrinWordList::Group;

    // Lines of the file longer than this are read as several lines of at most this many characters.
    static constexpr std::size_t kPieceLength = MirrinWordList::kPieceLength;
    // A composed line holds at most this many characters; the rest of it is cut off.
    static constexpr std::size_t kLineLength = 255;
    // The view is emptied before an append when it holds more lines than this.
    static constexpr int kMaximumViewLines = 1000;

    CMirrinDoc();

    // The view the lines go to (not owned; null: none).
    void SetView(CMirrinView* view) { view_ = view; }

    // How many lines a fill shows: 10 at first, then 10, 30 or 50.
    int GetLineCount() const { return lineCount_; }
    void SetLineCount(int count) { lineCount_ = count; }
    // True from the first successful open on.
    bool IsLoaded() const { return loaded_; }
    const std::vector<Group>& GetGroups() const { return groups_; }

    // The base, then the view's text emptied. The groups stay.
    bool OnNewDocument() override;
    // The groups become one empty group and the file is read, whatever its extension; then the
    // view is filled. A file that cannot be read fails with the message "<path> がありません。",
    // the view keeping its text. A list whose reading ended at a line that is not Shift-JIS, or
    // that holds no word at all, opens (its lines are what the game would compose from it) and
    // says so in a message box: the line where the reading ended, then WordProducer::kNoWords.
    bool OnOpenDocument(const std::u16string& path) override;

    // The groups of a word list file's bytes, read by the viewer's own rules (MirrinWordList::Read).
    static std::vector<Group> ReadGroups(std::string_view bytes, int* undecodableLine = nullptr);

    // One line: for every group with entries, the display text of entry NextRandom() % count,
    // joined with nothing between; at most kLineLength characters.
    std::u16string ComposeLine() const;
    // Empties the view, then appends N lines, each followed by a line end.
    void FillView();

private:
    CMirrinView* view_ = nullptr;
    int lineCount_ = 10;
    std::vector<Group> groups_;
    bool loaded_ = false;
};
