// The word list viewer's view: the sample lines as read-only text on white.
#include "word_tools/viewer/MirrinView.h"

#include "common/foundation/StringHelper.h"
#include "word_tools/viewer/MirrinDoc.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

// Shows the lines that the document pushes in and passes the fill commands back to it. The
// constructor registers the view with the document and the destructor withdraws it, so the
// document must live longer than the view. A fill arrives as Clear followed by repeated AppendText
// calls, with GetLineCount telling the document when to empty the text early.
CMirrinView::CMirrinView(CMirrinDoc& document, QWidget* parent)
    : QPlainTextEdit(parent), document_(document) {
    setObjectName(QStringLiteral("MirrinView"));
    setReadOnly(true);
    // Read-only, but with a caret: the keyboard moves it and selects, as the mouse does.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    document_.SetView(this);
}

CMirrinView::~CMirrinView() {
    // With the pointer null, later fills and new documents skip the view.
    document_.SetView(nullptr);
}

void CMirrinView::Clear() {
    clear();
}

void CMirrinView::AppendText(const std::u16string& text) {
    // A separate cursor inserts at the end wherever the user's caret or selection is;
    // setTextCursor then moves the caret there and drops the selection.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdU16String(ReplaceAll(text, u"\r\n", u"\n")));
    setTextCursor(end);
    ensureCursorVisible();
}

int CMirrinView::GetLineCount() const {
    // Each line end starts a new block, so "ab" with a line end counts as 2 and an empty text as
    // 1.
    return document()->blockCount();
}

std::u16string CMirrinView::GetText() const {
    return toPlainText().toStdU16String();
}

void CMirrinView::OnLineCount(int count) {
    // The count is stored first because FillView reads it. Before a file is loaded, the single
    // empty group gives that many blank lines.
    document_.SetLineCount(count);
    document_.FillView();
}

void CMirrinView::OnShuffle() {
    if (document_.IsLoaded()) {
        document_.FillView();
    }
}

void CMirrinView::OnFilePrint() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        Print(printer);
    }
}

void CMirrinView::Print(QPrinter& printer) const {
    document()->print(&printer);
}
