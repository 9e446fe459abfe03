// The word list maker's part list: one item "Part<n>" per part of the open word list.
#include "word_tools/maker/LeftView.h"

#include "common/foundation/StringHelper.h"
#include "word_tools/maker/TessikCommands.h"
#include "word_tools/maker/TessikConfig.h"
#include "word_tools/maker/TessikDoc.h"
#include "word_tools/shell/MessageBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

// Lists the parts of the document's store and passes part commands on to it. A click sends the row
// through the document to the other views, while reset and change hints from the document refill
// the list. Adding and deleting change the store first and then list the parts again, so a row
// number can serve as the part index. Context menu choices go out through the runner, and routed
// commands come in through OnCmdMsg.
CLeftView::CLeftView(CTessikDoc& document, QWidget* parent) : QListWidget(parent), document_(document) {
    setObjectName(QStringLiteral("LeftView"));
    // Small items in columns, filling downwards and then to the right.
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tied to the click, not to the selection, so moving through the list by keyboard does not
    // change the part shown.
    connect(this, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            UpdateHint show;
            show.part = index.row();
            document_.UpdateAllViews(this, kHintShowPart, show);
        }
    });
    document_.AddView(this);
}

CLeftView::~CLeftView() {
    document_.RemoveView(this);
    if (shown_) {
        TessikConfig::GetInstance()->ListWidth = width();
    }
}

void CLeftView::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    shown_ = true;
}

void CLeftView::OnUpdate(DocumentView*, int hint, const UpdateHint&) {
    switch (hint) {
    case kHintReset:
        FillItems();
        break;
    case kHintChanged:
        // No show hint is sent from here: it would switch the word view to part 0 while it handles
        // the same change itself.
        Rebuild(false);
        break;
    default:
        break;
    }
}

bool CLeftView::OnCmdMsg(int command, CommandState* state) {
    using namespace TessikCommands;
    switch (command) {
    case kPartAdd:
        if (state == nullptr) {
            OnPartAdd();
        }
        return true;
    case kPartDelete:
        if (state != nullptr) {
            state->enabled = !selectedItems().isEmpty();
        } else {
            OnPartDelete();
        }
        return true;
    // Answering true, though disabled, ends the search in CMainFrame::RouteCommand, so a copy with
    // this pane active does not fall through to the word view.
    case kEditCopy:
    case kEditCut:
    case kEditPaste:
        if (state != nullptr) {
            state->enabled = false;
        }
        return true;
    default:
        return false;
    }
}

void CLeftView::OnPartAdd() {
    WordProducerFile& store = document_.GetStore();
    store.AddPart(store.GetPartCount());
    Rebuild(true);
}

void CLeftView::OnPartDelete() {
    if (ShowMessageBox(kDeletePartQuestion, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question) !=
        QMessageBox::Ok) {
        return;
    }
    WordProducerFile& store = document_.GetStore();
    // Each selected part is at the index of the unselected items before it, once the selected
    // ones before it are gone.
    int kept = 0;
    // The items stay untouched during the loop, so rows and selection still describe the old list.
    // With rows 1 and 3 of five selected, row 1 deletes index 1; row 2 raises kept to 2, and row 3
    // deletes index 2, where the old part 3 now stands.
    for (int row = 0; row < count(); ++row) {
        if (!item(row)->isSelected()) {
            ++kept;
        } else if (static_cast<std::size_t>(kept) < store.GetPartCount()) {
            store.DeletePart(static_cast<std::size_t>(kept));
        }
    }
    Rebuild(true);
}

void CLeftView::contextMenuEvent(QContextMenuEvent* event) {
    using namespace TessikCommands;
    const bool onItem = itemAt(viewport()->mapFromGlobal(event->globalPos())) != nullptr;
    QMenu menu(this);
    QAction* action =
        onItem ? menu.addAction(QStringLiteral("削除(&D)")) : menu.addAction(QStringLiteral("追加(&A)"));
    const int command = onItem ? kPartDelete : kPartAdd;
    action->setObjectName(QString::number(command));
    // exec returns null when the menu is dismissed, which matches no action.
    if (menu.exec(event->globalPos()) == action && runner_) {
        runner_(command);
    }
}

void CLeftView::keyPressEvent(QKeyEvent* event) {
    // The main window's clipboard shortcuts are disabled while this pane is active, so the keys
    // can arrive here as plain key presses.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste)) {
        event->ignore();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CLeftView::Rebuild(bool notice) {
    document_.SetModifiedFlag();
    FillItems();
    if (notice) {
        UpdateHint first;
        first.part = 0;
        document_.UpdateAllViews(this, kHintShowPart, first);
    }
}

// Clearing also drops the selection. Labels count from 1: row 0 is "Part1".
void CLeftView::FillItems() {
    clear();
    const std::size_t parts = document_.GetStore().GetPartCount();
    for (std::size_t i = 0; i < parts; ++i) {
        addItem(QString::fromStdU16String(u"Part" + IntToString(static_cast<int>(i + 1))));
    }
}
