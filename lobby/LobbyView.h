// The lobby's chat view: every chat and system line in its colour, in the chat font, with web
// addresses that open when clicked.
#pragma once

#include "lobby/LobbyDocView.h"

#include <QTextBrowser>
#include <QUrl>

class CFindDialog;
class LobbyCommandTarget;

// A read-only rich text view that wraps lines at its width (no horizontal scroll bar). New lines
// scroll into view while the reader is at the bottom; a reader who scrolled up or selected text
// keeps place and selection. Web addresses in the lines (http://, https://, mailto: and www.) are
// shown as links; a click opens one with the desktop's handler, and only as http, https or
// mailto. The font is the chat font of the settings (LobbyConfig); a font change applies to every
// line and keeps each line's colour. User-interface thread only.
class CLobbyView final : public QTextBrowser, public LobbyDocView {
    Q_OBJECT

public:
    // The longest link that is opened, in characters.
    static constexpr int kMaxLinkLength = 4095;

    // `commands` (not owned, may be null) gives the context menu its frame commands.
    explicit CLobbyView(LobbyCommandTarget* commands, QWidget* parent = nullptr);
    ~CLobbyView() override;

    // LobbyDocView.
    void OnAddString(int colour, const std::u16string& line) override;
    void OnChangeFont() override;
    void ClearText() override;

    // Shows the find dialog of the view (the Find command).
    void Find();
    // Stores the view's width as the first column's width ("SplitterWidth").
    void StoreSettings() const;

    // The address that clicking the link text `text` opens: http, https or mailto (an address
    // starting with "www." is taken as http); an empty address for anything else or for a text
    // longer than kMaxLinkLength.
    static QUrl OpenableLink(const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The character format of the settings' chat font (face, size, bold, italic; no colour).
    QTextCharFormat FontFormat() const;
    void OpenLink(const QUrl& link);

    LobbyCommandTarget* commands_;
    CFindDialog* findDialog_ = nullptr;
};
