// The word list maker's document: the word store of the open word list and the history of word edits.
#pragma once

#include "common/wordstore/WordProducerFile.h"
#include "word_tools/maker/DocumentView.h"
#include "word_tools/maker/EditInfo.h"
#include "word_tools/maker/history_stack.h"
#include "word_tools/shell/CDocument.h"

#include <string>
#include <vector>

// The document does not change words itself: the views change the store, record what they did as
// edit groups (AddHistory) and set the modified flag; Undo and Redo hand the groups back to the
// views as hints, and the word view applies them. It lives as long as the program; user-interface
// thread only. Failures of opening and saving are shown in a message box here.
class CTessikDoc final : public CDocument {
public:
    // The warning after an open whose reading stopped early: the stop's own description, then this.
    static constexpr char16_t kReadStopWarning[] =
        u"このまま上書き保存すると、ファイルのそこから後の内容は失われます。";

    CTessikDoc() = default;

    WordProducerFile& GetStore() { return store_; }
    const WordProducerFile& GetStore() const { return store_; }

    // The views that receive hints, in the order added; not owned (a view removes itself when it goes).
    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    // Sends the hint to every view but `sender` (null: every view).
    void UpdateAllViews(DocumentView* sender, int hint, const UpdateHint& argument = {});

    // Records one user action: drops what could be redone, appends the group.
    void AddHistory(EditGroup group);
    // Hands the group just before the position to the views (kHintUndo), then moves the position
    // back. The modified flag stays set (the views set it): the content is again not what was
    // last saved or opened. Nothing when there is nothing to undo.
    void Undo();
    // Moves the position on, then hands the group at the old position to the views (kHintRedo).
    // Nothing when there is nothing to redo.
    void Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    const history_stack<EditGroup>& GetHistory() const { return history_; }

    // Empties the history and the store (no parts at all), then kHintReset.
    bool OnNewDocument() override;
    // Empties the store and the history and reads the file, whatever its extension; then
    // kHintReset and kHintShowPart with part 0. A file that cannot be read shows its failure, leaves the
    // document empty (kHintReset sent) and marked modified, so that the frame makes it a new
    // document. A reading that stopped early opens what was read and warns that a save drops the rest.
    bool OnOpenDocument(const std::u16string& path) override;
    // Saves the store to `path`; clears the modified flag. A failure is shown and keeps the flag.
    bool OnSaveDocument(const std::u16string& path) override;

private:
    WordProducerFile store_;
    history_stack<EditGroup> history_;
    std::vector<DocumentView*> views_;
};
