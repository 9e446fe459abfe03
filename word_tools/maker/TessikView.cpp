// The word list maker's word view: the words of the current part in the columns "漢字" and "ひらがな".
#include "word_tools/maker/TessikView.h"

#include "common/desktop/CacheText.h"
#include "common/foundation/StringHelper.h"
#include "platform/myexception.h"
#include "word_tools/maker/EditDialog.h"
#include "word_tools/maker/TessikCommands.h"
#include "word_tools/maker/TessikConfig.h"
#include "word_tools/maker/TessikDoc.h"
#include "word_tools/shell/MessageBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <memory>

// Shows one part of the store as rows and turns user actions into store changes. An action changes
// the store and records an edit group; Refresh then marks the document modified, sorts the parts
// and sends kHintShowPart, which comes back through OnUpdate to ShowPart and rebuilds the rows.
// Undo and redo arrive as hints and replay the recorded groups the same way. Rows stand in the
// order of the store's words, so a row number serves as a word index until the store changes.
CTessikView::CTessikView(CTessikDoc& document, QWidget* parent) : QTreeWidget(parent), document_(document) {
    setObjectName(QStringLiteral("TessikView"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("漢字"), QStringLiteral("ひらがな")});
    const TessikConfig* config = TessikConfig::GetInstance();
    // The settings must be loaded before the view is made; until then both widths are 0.
    setColumnWidth(0, config->Column1);
    setColumnWidth(1, config->Column2);
    // A stretched last column would take its width from the window, and the destructor would then
    // store that instead of the user's width.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting by the widget would break the match between row numbers and word indexes; SortParts
    // orders the words in the store instead.
    setSortingEnabled(false);
    document_.AddView(this);
}

CTessikView::~CTessikView() {
    document_.RemoveView(this);
    // The widths go only into the settings object, not to the file. The view must therefore go
    // before the settings are saved and deleted.
    TessikConfig* config = TessikConfig::GetInstance();
    config->Column1 = columnWidth(0);
    config->Column2 = columnWidth(1);
}

void CTessikView::OnUpdate(DocumentView*, int hint, const UpdateHint& argument) {
    switch (hint) {
    case kHintShowPart:
        // ShowPart falls back to part 0, which must exist; with no parts the rows are just
        // cleared.
        if (document_.GetStore().GetPartCount() > 0) {
            ShowPart(argument.part);
        } else {
            clear();
        }
        break;
    case kHintReset:
        // currentPart_ keeps its old number here, so code that uses it checks HasCurrentPart
        // first.
        clear();
        break;
    case kHintChanged:
        // Refresh sends kHintShowPart and not kHintChanged, so this does not call itself again.
        Refresh();
        break;
    case kHintUndo:
        if (argument.group != nullptr) {
            ApplyUndo(*argument.group);
        }
        break;
    case kHintRedo:
        if (argument.group != nullptr) {
            ApplyRedo(*argument.group);
        }
        break;
    case kHintWordCount:
        // The sender gets its answer through the pointer in the hint: the word count of the
        // current part, or 0 when there is none.
        if (argument.wordCount != nullptr) {
            *argument.wordCount =
                HasCurrentPart()
                    ? static_cast<int>(
                          document_.GetStore().GetPart(static_cast<std::size_t>(currentPart_)).size())
                    : 0;
        }
        break;
    default:
        break;
    }
}

bool CTessikView::OnCmdMsg(int command, CommandState* state) {
    using namespace TessikCommands;
    const bool selected = !selectedItems().isEmpty();
    switch (command) {
    case kWordAdd:
        // Adding is enabled even without parts, because OnWordAdd makes the first one.
        return HandleCommand(state, true, [this] { OnWordAdd(); });
    case kWordEdit:
        return HandleCommand(state, selected, [this] { OnWordEdit(); });
    case kWordDelete:
        return HandleCommand(state, selected, [this] { OnWordDelete(); });
    case kEditCopy:
        return HandleCommand(state, selected, [this] { OnEditCopy(); });
    case kEditCut:
        return HandleCommand(state, selected, [this] { OnEditCut(); });
    case kEditPaste: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Any text on the clipboard enables pasting; whether it holds usable pairs is found out
        // only in PastedWords.
        return HandleCommand(state, data != nullptr && data->hasText(), [this] { OnEditPaste(); });
    }
    case kEditSelectAll:
        return HandleCommand(state, true, [this] { OnEditSelectAll(); });
    default:
        return false;
    }
}

void CTessikView::OnWordAdd() {
    CEditDialog dialog(this);
    if (dialog.DoModal() != 1) {
        return;
    }
    WordProducerFile& store = document_.GetStore();
    // An empty document gets its first part here, after the dialog was confirmed, so cancelling
    // leaves the store as it was. With parts but no valid current one, the word goes to part 0.
    if (store.GetPartCount() == 0) {
        store.AddPart(0);
        currentPart_ = 0;
    } else if (!HasCurrentPart()) {
        currentPart_ = 0;
    }
    store.AddWord(Word(dialog.m_kanji, dialog.m_hira), static_cast<std::size_t>(currentPart_));
    document_.AddHistory({EditInfo{AddWord, currentPart_, dialog.m_kanji, dialog.m_hira}});
    document_.UpdateAllViews(nullptr, kHintChanged);
    // The hint above has rebuilt the rows and lost the selection, so the new word is looked up by
    // its text; sorting may have put it anywhere.
    SelectWord(dialog.m_kanji, dialog.m_hira);
}

void CTessikView::OnWordEdit() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !HasCurrentPart()) {
        return;
    }
    WordProducerFile& store = document_.GetStore();
    const std::size_t part = static_cast<std::size_t>(currentPart_);
    // With several rows selected, only the topmost is edited.
    const std::size_t row = static_cast<std::size_t>(rows.front());
    if (row >= store.GetPart(part).size()) {
        return;
    }
    // A copy, because the old texts are still needed for the history after the word is deleted
    // from the store.
    const Word old = store.GetWord(part, row);
    CEditDialog dialog(this);
    dialog.m_kanji = old.GetKanji();
    dialog.m_hira = old.GetHira();
    if (dialog.DoModal() != 1) {
        return;
    }
    store.DeleteWord(part, row);
    store.AddWord(Word(dialog.m_kanji, dialog.m_hira), part);
    // Both records form one group, so a single undo takes back the whole edit.
    document_.AddHistory({EditInfo{DeleteWord, currentPart_, old.GetKanji(), old.GetHira()},
                          EditInfo{AddWord, currentPart_, dialog.m_kanji, dialog.m_hira}});
    Refresh();
    SelectWord(dialog.m_kanji, dialog.m_hira);
}

void CTessikView::OnWordDelete() {
    EditGroup group;
    if (HasCurrentPart()) {
        WordProducerFile& store = document_.GetStore();
        const std::size_t part = static_cast<std::size_t>(currentPart_);
        // Each selected word is at the index of the unselected rows before it, once the selected
        // ones before it are gone.
        std::size_t kept = 0;
        // The rows stay unchanged during the loop while the store shrinks. With rows 1 and 3 of 0
        // to 3 selected, row 1 deletes index 1, row 2 raises kept to 2, and row 3 deletes index 2,
        // where its word has moved.
        for (int row = 0; row < topLevelItemCount(); ++row) {
            if (!topLevelItem(row)->isSelected()) {
                ++kept;
            } else if (kept < store.GetPart(part).size()) {
                // Copied before the deletion, since the record needs its texts afterwards.
                const Word word = store.GetWord(part, kept);
                store.DeleteWord(part, kept);
                group.push_back(EditInfo{DeleteWord, currentPart_, word.GetKanji(), word.GetHira()});
            }
        }
    }
    if (!group.empty()) {
        document_.AddHistory(std::move(group));
    }
    Refresh();
}

bool CTessikView::OnEditCopy() {
    std::vector<EditInfo> words;
    if (HasCurrentPart()) {
        const WordProducerFile& store = document_.GetStore();
        const std::size_t part = static_cast<std::size_t>(currentPart_);
        for (int row : SelectedRows()) {
            if (static_cast<std::size_t>(row) < store.GetPart(part).size()) {
                const Word& word = store.GetWord(part, static_cast<std::size_t>(row));
                words.push_back(EditInfo{AddWord, currentPart_, word.GetKanji(), word.GetHira()});
            }
        }
    }
    try {
        CacheText cache;
        cache.SetText(ClipboardText(words));
        auto data = std::make_unique<QMimeData>();
        cache.CacheData(*data);
        // The clipboard takes ownership of the data, hence the release; if an earlier step throws,
        // the unique_ptr still frees it.
        QGuiApplication::clipboard()->setMimeData(data.release());
    } catch (const myexception& e) {
        ShowMessageBox(e.what());
        return false;
    }
    return true;
}

void CTessikView::OnEditCut() {
    // The words are deleted only once the copy has succeeded, so a clipboard failure loses
    // nothing.
    if (OnEditCopy()) {
        OnWordDelete();
    }
}

void CTessikView::OnEditPaste() {
    CacheText cache;
    cache.GetData(QGuiApplication::clipboard()->mimeData());
    int leftOut = 0;
    const std::vector<EditInfo> words = PastedWords(cache.GetText(), leftOut);
    WordProducerFile& store = document_.GetStore();
    EditGroup group;
    for (const EditInfo& word : words) {
        // Checked inside the loop so that text without a usable pair does not create a part.
        if (store.GetPartCount() == 0) {
            store.AddPart(0);
            currentPart_ = 0;
        } else if (!HasCurrentPart()) {
            currentPart_ = 0;
        }
        store.AddWord(Word(word.text, word.reading), static_cast<std::size_t>(currentPart_));
        // PastedWords leaves the part at 0; the record gets the real one here. All pasted words
        // share one group and are undone together.
        group.push_back(EditInfo{AddWord, currentPart_, word.text, word.reading});
    }
    if (!group.empty()) {
        document_.AddHistory(std::move(group));
    }
    document_.UpdateAllViews(nullptr, kHintChanged);
    if (leftOut > 0) {
        ShowMessageBox(IntToString(leftOut) + kPasteLeftOut);
    }
}

void CTessikView::OnEditSelectAll() {
    selectAll();
}

// Writes each word as two lines, text then reading, the form PastedWords reads back: "A" with
// reading "a" becomes "A\r\na\r\n".
std::u16string CTessikView::ClipboardText(const std::vector<EditInfo>& words) {
    std::u16string text;
    for (const EditInfo& word : words) {
        text += word.text + u"\r\n" + word.reading + u"\r\n";
    }
    return text;
}

std::vector<EditInfo> CTessikView::PastedWords(const std::u16string& text, int& leftOut) {
    // Text from other programs here ends its lines with LF alone; CR LF and LF both end a line.
    std::vector<std::u16string> pieces;
    SplitString(ReplaceAll(text, u"\r\n", u"\n"), u"\n", pieces);
    std::vector<EditInfo> words;
    leftOut = 0;
    // Pieces are taken in pairs, and i + 1 keeps the test valid for an empty list. The pieces "A",
    // "a", "B", "" give one word and leftOut 1; a single piece at the end, without a partner, is
    // passed over uncounted.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        if (pieces[i].empty() || pieces[i + 1].empty()) {
            ++leftOut;
            continue;
        }
        words.push_back(EditInfo{AddWord, 0, pieces[i], pieces[i + 1]});
    }
    return words;
}

void CTessikView::contextMenuEvent(QContextMenuEvent* event) {
    using namespace TessikCommands;
    // itemAt expects viewport coordinates, so the global position is converted first.
    const bool onRow = itemAt(viewport()->mapFromGlobal(event->globalPos())) != nullptr;
    QMenu menu(this);
    std::vector<std::pair<QAction*, int>> entries;
    if (onRow) {
        entries.emplace_back(menu.addAction(QStringLiteral("編集(&E)")), kWordEdit);
        entries.emplace_back(menu.addAction(QStringLiteral("削除(&D)")), kWordDelete);
    } else {
        entries.emplace_back(menu.addAction(QStringLiteral("追加(&A)")), kWordAdd);
    }
    for (const auto& [action, command] : entries) {
        action->setObjectName(QString::number(command));
    }
    QAction* chosen = menu.exec(event->globalPos());
    for (const auto& [action, command] : entries) {
        // A dismissed menu returns null, which matches no entry, so nothing runs.
        if (chosen == action && runner_) {
            runner_(command);
        }
    }
}

void CTessikView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Called directly and not through the command route; OnWordEdit itself returns when no row
        // is selected.
        OnWordEdit();
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste)) {
        // The base class would answer the copy key by putting the current cell's text on the
        // clipboard. Ignoring the event passes it on to the parent widget instead.
        event->ignore();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTessikView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    OnWordEdit();
}

// Compares with the store's present part count, because parts can disappear while currentPart_
// keeps its number.
bool CTessikView::HasCurrentPart() const {
    return currentPart_ >= 0 && static_cast<std::size_t>(currentPart_) < document_.GetStore().GetPartCount();
}

// Needs at least one part. A number out of range selects part 0, so asking for part 5 of 3 shows
// the first.
void CTessikView::ShowPart(int part) {
    const WordProducerFile& store = document_.GetStore();
    currentPart_ = part >= 0 && static_cast<std::size_t>(part) < store.GetPartCount() ? part : 0;
    clear();
    QList<QTreeWidgetItem*> rows;
    for (const auto& word : store.GetPart(static_cast<std::size_t>(currentPart_))) {
        rows.append(new QTreeWidgetItem(
            {QString::fromStdU16String(word->GetKanji()), QString::fromStdU16String(word->GetHira())}));
    }
    addTopLevelItems(rows);
}

// To be called after the store has changed. Sorting comes before the hint so that the new rows
// match the final word order; the rebuild drops the selection.
void CTessikView::Refresh() {
    document_.SetModifiedFlag();
    document_.GetStore().SortParts();
    UpdateHint show;
    show.part = currentPart_;
    document_.UpdateAllViews(nullptr, kHintShowPart, show);
}

// Selects every row with both texts, so duplicates are all marked; the first becomes the current
// row and is scrolled into view.
void CTessikView::SelectWord(const std::u16string& text, const std::u16string& reading) {
    const QString kanji = QString::fromStdU16String(text);
    const QString hira = QString::fromStdU16String(reading);
    clearSelection();
    bool first = true;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (item->text(0) == kanji && item->text(1) == hira) {
            if (first) {
                // NoUpdate moves the current row without touching the selection, which is set
                // separately below.
                setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
                scrollToItem(item);
                first = false;
            }
            item->setSelected(true);
        }
    }
}

// Walks the rows from the top, so the numbers are ascending, which selectedItems does not promise.
std::vector<int> CTessikView::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->isSelected()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Reverses each record without adding history. Going forward through the group works because
// records name words by text, not by index: undoing an edit adds the old word, then deletes the
// new one.
void CTessikView::ApplyUndo(const EditGroup& group) {
    for (const EditInfo& record : group) {
        if (record.kind == AddWord) {
            DeleteRecorded(record);
        } else if (record.kind == DeleteWord) {
            AddRecorded(record);
        }
    }
    Refresh();
}

void CTessikView::ApplyRedo(const EditGroup& group) {
    for (const EditInfo& record : group) {
        if (record.kind == AddWord) {
            AddRecorded(record);
        } else if (record.kind == DeleteWord) {
            DeleteRecorded(record);
        }
    }
    Refresh();
}

// A record whose part no longer exists is skipped silently.
void CTessikView::AddRecorded(const EditInfo& record) {
    WordProducerFile& store = document_.GetStore();
    if (record.part < 0 || static_cast<std::size_t>(record.part) >= store.GetPartCount()) {
        return;
    }
    store.AddWord(Word(record.text, record.reading), static_cast<std::size_t>(record.part));
}

void CTessikView::DeleteRecorded(const EditInfo& record) {
    WordProducerFile& store = document_.GetStore();
    if (record.part < 0 || static_cast<std::size_t>(record.part) >= store.GetPartCount()) {
        return;
    }
    const std::size_t part = static_cast<std::size_t>(record.part);
    const WordProducerFile::Part& words = store.GetPart(part);
    // Only the first match goes, so one record removes one copy of a duplicated word; with no
    // match nothing happens.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i]->GetKanji() == record.text && words[i]->GetHira() == record.reading) {
            store.DeleteWord(part, i);
            return;
        }
    }
}
