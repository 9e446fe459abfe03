// The word list maker's word view: the words of the current part in the columns "漢字" and "ひらがな".
#pragma once

#include "word_tools/maker/CommandTarget.h"
#include "word_tools/maker/DocumentView.h"
#include "word_tools/maker/EditInfo.h"

#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class CTessikDoc;

// The right pane and the place of all word editing: adding, changing and deleting words, the
// clipboard, and carrying out undo and redo. Row i is word i of the current part, so a row is the
// word's index in its part. Every change is recorded in the document's history (except parts
// made for a first word) and sets the modified flag. On the user-interface thread, for as long as
// the document lives.
class CTessikView final : public QTreeWidget, public DocumentView, public CommandTarget {
    Q_OBJECT

public:
    // Told after a paste that left out words with an empty display text or reading.
    static constexpr char16_t kPasteLeftOut[] =
        u" 個のワードは漢字かひらがなが空のため貼り付けませんでした。";

    explicit CTessikView(CTessikDoc& document, QWidget* parent = nullptr);
    // Stores the two columns' widths in TessikConfig as Column1 and Column2.
    ~CTessikView() override;

    // Carries out a context menu's command through the main window's routing.
    void SetCommandRunner(std::function<void(int)> runner) { runner_ = std::move(runner); }

    // The index of the part whose words are shown.
    int GetCurrentPart() const { return currentPart_; }

    void OnUpdate(DocumentView* sender, int hint, const UpdateHint& argument) override;
    bool OnCmdMsg(int command, CommandState* state) override;

    // The edit dialog; the new word goes into the current part (a first part is made when there
    // is none) and is selected.
    void OnWordAdd();
    // The edit dialog on the first selected word; the changed word is selected.
    void OnWordEdit();
    // Deletes the selected words, without a question.
    void OnWordDelete();
    // The selected words on the clipboard as text: display text, CR LF, reading, CR LF for each.
    // False when the clipboard could not take them (the message is shown).
    bool OnEditCopy();
    // Copy, then delete; nothing is deleted when the copy failed.
    void OnEditCut();
    // Adds the words of the clipboard text: lines taken in pairs, display text then reading.
    void OnEditPaste();
    void OnEditSelectAll();

    // The clipboard text of `words`; and the words of a clipboard text, with the number of pairs
    // left out for an empty display text or reading.
    static std::u16string ClipboardText(const std::vector<EditInfo>& words);
    static std::vector<EditInfo> PastedWords(const std::u16string& text, int& leftOut);

protected:
    // On a row the menu with "編集(&E)" and "削除(&D)", elsewhere the one with "追加(&A)".
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Enter edits the first selected word; the clipboard keys are the main window's.
    void keyPressEvent(QKeyEvent* event) override;
    // A double click edits the first selected word.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool HasCurrentPart() const;
    // Lists the words of `part` (when it exists) as the current part.
    void ShowPart(int part);
    // Sorts, sets the modified flag and shows the current part again in every view.
    void Refresh();
    // Selects, focuses and shows every row holding exactly this word.
    void SelectWord(const std::u16string& text, const std::u16string& reading);
    std::vector<int> SelectedRows() const;
    void ApplyUndo(const EditGroup& group);
    void ApplyRedo(const EditGroup& group);
    // Adds or deletes (the first equal word) as the record says; a part that no longer exists is left alone.
    void AddRecorded(const EditInfo& record);
    void DeleteRecorded(const EditInfo& record);

    CTessikDoc& document_;
    std::function<void(int)> runner_;
    int currentPart_ = 0;
};
