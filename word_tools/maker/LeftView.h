// The word list maker's part list: one item "Part<n>" per part of the open word list.
#pragma once

#include "word_tools/maker/CommandTarget.h"
#include "word_tools/maker/DocumentView.h"

#include <QListWidget>

#include <functional>

class CTessikDoc;

// The left pane. A mouse click on an item shows that part's words in the word view; the part
// commands add a part at the end and delete the selected parts (after a question, and not
// recorded for undo). The part list answers the clipboard commands itself, as disabled. On the
// user-interface thread, for as long as the document lives.
class CLeftView final : public QListWidget, public DocumentView, public CommandTarget {
    Q_OBJECT

public:
    // The question before parts are deleted.
    static constexpr char16_t kDeletePartQuestion[] = u"この操作は元に戻せません。本当に削除しますか？";

    explicit CLeftView(CTessikDoc& document, QWidget* parent = nullptr);
    // Stores the pane's width in TessikConfig as ListWidth, once the pane has been shown (before,
    // its width is not the one the frame gives it, and the width read is kept).
    ~CLeftView() override;

    // Carries out a context menu's command through the main window's routing.
    void SetCommandRunner(std::function<void(int)> runner) { runner_ = std::move(runner); }

    void OnUpdate(DocumentView* sender, int hint, const UpdateHint& argument) override;
    bool OnCmdMsg(int command, CommandState* state) override;

    // A new empty part at the end.
    void OnPartAdd();
    // After the question, every selected part deleted.
    void OnPartDelete();

protected:
    // On an item the menu with "削除(&D)", elsewhere the one with "追加(&A)".
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The clipboard keys do nothing here (the list's own copy of an item's text is not wanted).
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sets the modified flag and lists the parts again; with `notice` the word view then shows part 0.
    void Rebuild(bool notice);
    void FillItems();

    CTessikDoc& document_;
    std::function<void(int)> runner_;
    bool shown_ = false;
};
