// The lobby's chat view: every chat and system line in its colour, in the chat font, with web
// addresses that open when clicked.
#include "lobby/LobbyView.h"

#include "lobby/ColorRef.h"
#include "lobby/FindDialog.h"
#include "lobby/LobbyCommand.h"
#include "lobby/LobbyCommandTarget.h"
#include "lobby/LobbyConfig.h"
#include "lobby/UiText.h"
#include "platform/LogWriter.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// A web address in a chat line: a scheme the view links, or "www.", then the characters an
// address may hold; punctuation at its end belongs to the sentence.
const QRegularExpression& LinkPattern() {
    // Compiled once, on first use, and shared by later calls. The character set also takes closing
    // punctuation, which TrimmedLink removes afterwards.
    static const QRegularExpression pattern(
        QStringLiteral("(?:https?://|mailto:|www\\.)[A-Za-z0-9\\-._~:/?#\\[\\]@!$&'()*+,;=%]+"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString TrimmedLink(QString text) {
    static const QString trailing = QStringLiteral(".,;:!?)]'");
    // Works from the end until a character outside the set is met: "a.html)." loses the full stop,
    // then the bracket, and keeps the inner dot.
    while (!text.isEmpty() && trailing.contains(text.back())) {
        text.chop(1);
    }
    return text;
}

} // namespace

CLobbyView::CLobbyView(LobbyCommandTarget* commands, QWidget* parent)
    : QTextBrowser(parent), commands_(commands) {
    setObjectName(QStringLiteral("LobbyView"));
    // Lines wrap at the view's width.
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setReadOnly(true);
    // With both settings off the browser neither loads a clicked link into itself nor hands it to
    // the desktop. The click only emits anchorClicked, so OpenLink and its scheme check see it
    // first.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Without this, the undo history would grow with each line added.
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse);
    connect(this, &QTextBrowser::anchorClicked, this, &CLobbyView::OpenLink);
    document()->setDefaultFont(FontFormat().font());
}

CLobbyView::~CLobbyView() = default;

QTextCharFormat CLobbyView::FontFormat() const {
    const LobbyConfig& config = LobbyConfig::GetInstance();
    QTextCharFormat format;
    format.setFontFamilies({QString::fromStdU16String(config.GetFontName())});
    // Qt takes only positive point sizes, so a stored size of 0 or less becomes 9.
    // CMainFrame::ApplyChatFont uses the same fallback.
    format.setFontPointSize(config.fontSize > 0 ? config.fontSize : 9);
    format.setFontWeight(config.fontBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(config.fontItalic);
    return format;
}

void CLobbyView::OnAddString(int colour, const std::u16string& line) {
    // The place is read before the insertion, which can raise the bar's maximum and make a reader
    // at the bottom look scrolled up. Anchor and position are kept as numbers because a cursor at
    // the end of the text would be pushed along by the new line.
    QScrollBar* bar = verticalScrollBar();
    const QTextCursor before = textCursor();
    const int anchor = before.anchor();
    const int position = before.position();
    const int scroll = bar->value();
    // A reader who selected text or scrolled up keeps the place.
    const bool keepPlace = before.hasSelection() || scroll < bar->maximum();

    QTextCharFormat format = FontFormat();
    format.setForeground(ColorRef::ToQColor(colour));
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // Groups the pieces of the line into one edit, so the document reports a single change.
    end.beginEditBlock();
    const QString text = QString::fromStdU16String(line);
    qsizetype at = 0;
    for (auto match = LinkPattern().globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString link = TrimmedLink(found.captured());
        if (found.capturedStart() < at || link.size() <= 4) {
            continue;
        }
        end.insertText(text.mid(at, found.capturedStart() - at), format);
        QTextCharFormat linkFormat = format;
        linkFormat.setAnchor(true);
        linkFormat.setAnchorHref(link);
        linkFormat.setFontUnderline(true);
        end.insertText(link, linkFormat);
        // `at` is the first character not yet inserted. A match at 4 of ten characters, trimmed to
        // nine, sets it to 13, so the trimmed full stop follows as plain text.
        at = found.capturedStart() + link.size();
    }
    end.insertText(text.mid(at) + QChar(u'\n'), format);
    end.endEditBlock();

    if (keepPlace) {
        QTextCursor restored(document());
        // Anchor first, then position with KeepAnchor, restores the selection in its original
        // direction. The scroll value comes last because setTextCursor may scroll to show its
        // cursor.
        restored.setPosition(anchor);
        restored.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(restored);
        bar->setValue(scroll);
    } else {
        QTextCursor last(document());
        last.movePosition(QTextCursor::End);
        setTextCursor(last);
        bar->setValue(bar->maximum());
    }
}

void CLobbyView::OnChangeFont() {
    const QTextCharFormat format = FontFormat();
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format); // face, size, bold and italic only: every line keeps its colour
    document()->setDefaultFont(format.font());
    QTextCursor last(document());
    last.movePosition(QTextCursor::End);
    setTextCursor(last);
}

void CLobbyView::ClearText() {
    clear();
}

QUrl CLobbyView::OpenableLink(const QString& text) {
    if (text.isEmpty() || text.size() > kMaxLinkLength) {
        return QUrl();
    }
    QUrl url(text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + text
                                                                          : text,
             QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") &&
                           scheme != QStringLiteral("mailto"))) {
        return QUrl();
    }
    // A mailto address has no host, so only http and https must name one.
    if (scheme != QStringLiteral("mailto") && url.host().isEmpty()) {
        return QUrl();
    }
    return url;
}

void CLobbyView::OpenLink(const QUrl& link) {
    const QUrl url = OpenableLink(link.toString());
    // Done for refused links too: it drops any selection and returns to the newest line, so later
    // lines scroll into view again.
    QTextCursor last(document());
    last.movePosition(QTextCursor::End);
    setTextCursor(last);
    if (url.isEmpty()) {
        LOG_LINE(kLogFailure,
                 u"CLobbyView: link not opened[" + link.toString().left(256).toStdU16String() + u"]");
        return;
    }
    QDesktopServices::openUrl(url);
}

void CLobbyView::Find() {
    // Created on first use and kept for later calls; as a child of the view it is destroyed with
    // it.
    if (findDialog_ == nullptr) {
        findDialog_ = new CFindDialog(*this, this);
    }
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
}

void CLobbyView::StoreSettings() const {
    LobbyConfig::GetInstance().splitterWidth = width();
}

void CLobbyView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(UiText(u"コピー(&C)", u"&Copy"));
    copy->setEnabled(textCursor().hasSelection());
    connect(copy, &QAction::triggered, this, &QTextBrowser::copy);
    if (commands_ != nullptr) {
        menu.addSeparator();
        for (int id : {kCommandLogin, kCommandLogout, kCommandHost, kCommandConnect, kCommandHide,
                       kCommandOption, kCommandCustomize}) {
            // The menu shows the frame's own actions without owning them, so they outlive this
            // local menu. An id without an action is left out.
            if (QAction* action = commands_->CommandAction(id)) {
                menu.addAction(action);
            }
        }
    }
    menu.exec(event->globalPos());
}
