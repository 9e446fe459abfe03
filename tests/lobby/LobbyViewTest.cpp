// The chat view: colours kept through a font change, the reader's place and selection kept while
// lines arrive, whole long lines, and links that open only as web or mail addresses.
#include "lobby/LobbyView.h"
#include "lobby/LobbyConfig.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <vector>

namespace {

// Receives the addresses that the desktop would open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // Registers the slot Open by its name for every scheme tested here, so
    // QDesktopServices::openUrl calls it instead of the desktop. The schemes the view must refuse
    // are caught as well: a wrong opening then shows up in urls and starts no program. A renamed
    // slot needs its new name in the string too.
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "mailto", "ftp", "file", "javascript"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
        }
    }
    // Handlers hold for the whole process, so each scheme taken in the constructor is given back
    // here; the two lists must stay the same.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "mailto", "ftp", "file", "javascript"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

class ChatView : public ::testing::Test {
protected:
    // The font settings live in a singleton. They are set before the body of a test builds its
    // view, so each test starts from the same known font.
    void SetUp() override {
        LobbyConfig& config = LobbyConfig::GetInstance();
        config.SetFontName(u"IPAGothic");
        config.fontSize = 10;
    }
    // Drops the settings so that a font changed by one test, such as the bold 14 point one, does
    // not reach the next.
    void TearDown() override { LobbyConfig::DeleteInstance(); }

    // The text colour and font of the first character of each non-empty line.
    struct Line {
        QString text;
        QColor colour;
        QTextCharFormat format;
    };
    static std::vector<Line> Lines(const CLobbyView& view) {
        std::vector<Line> lines;
        // Each line added to the view ends in a newline, so the document closes with an empty
        // block. That block has no fragment to read a format from and is skipped.
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty()) {
                continue;
            }
            // Only the first fragment is read. A line with links in it has several, with formats
            // of their own.
            const QTextCharFormat format = block.begin().fragment().charFormat();
            lines.push_back({block.text(), format.foreground().color(), format});
        }
        return lines;
    }
};

TEST_F(ChatView, LinesKeepTheirColoursThroughAFontChange) {
    CLobbyView view(nullptr);
    view.OnAddString(0x0000FF, u"[あき] 赤");      // 0x00BBGGRR: red
    view.OnAddString(0xFF0000, u"[はる] 青");      // blue
    view.OnAddString(0x808080, u"[message] 灰色"); // the system lines' grey
    // OnChangeFont takes no arguments, so the settings have to hold the new font before it is
    // called.
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.SetFontName(u"IPAMincho");
    config.fontSize = 14;
    config.fontBold = true;
    config.fontItalic = true;
    view.OnChangeFont();

    const std::vector<Line> lines = Lines(view);
    ASSERT_EQ(lines.size(), 3u);
    // The low byte of the colour is red: 0x0000FF gives (255, 0, 0), 0xFF0000 gives (0, 0, 255),
    // and 0x808080 has 128 in every part.
    const QColor expected[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(128, 128, 128)};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].colour, expected[i]) << lines[i].text.toStdString();
        EXPECT_EQ(lines[i].format.fontFamilies().toStringList(), QStringList{QStringLiteral("IPAMincho")});
        EXPECT_EQ(lines[i].format.fontPointSize(), 14.0);
        EXPECT_EQ(lines[i].format.fontWeight(), QFont::Bold);
        EXPECT_TRUE(lines[i].format.fontItalic());
    }
    // A line after the change comes in the new font too.
    view.OnAddString(0x00FF00, u"[なつ] 緑");
    // Lines returns a snapshot, so it is called again to see the line just added.
    EXPECT_EQ(Lines(view).back().format.fontPointSize(), 14.0);
    EXPECT_EQ(Lines(view).back().colour, QColor(0, 255, 0));
}

TEST_F(ChatView, ReaderAtTheBottomFollowsAndAReaderAboveKeepsPlaceAndSelection) {
    CLobbyView view(nullptr);
    // A small window that is really shown gets a layout, and its 100 lines are far more than 200
    // pixels can hold.
    view.resize(300, 200);
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i < 100; ++i) {
        view.OnAddString(0, u"line " + std::u16string(1, char16_t(u'0' + i % 10)));
    }
    // Without a scroll range every position would be both top and bottom, and the checks below
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "at the bottom, new lines scroll into view";

    // One page up: new lines arrive without moving the view.
    bar->setValue(bar->maximum() - bar->pageStep());
    // The place is the scroll value, not the distance from the end: lines added below raise the
    // maximum and must leave this value alone.
    const int place = bar->value();
    for (int i = 0; i < 20; ++i) {
        view.OnAddString(0, u"more");
    }
    EXPECT_EQ(bar->value(), place);
    EXPECT_LT(bar->value(), bar->maximum());

    // Back at the bottom with a selection: the selection survives and the view stays put.
    bar->setValue(bar->maximum());
    QTextCursor selection(view.document());
    selection.setPosition(5);
    selection.setPosition(9, QTextCursor::KeepAnchor);
    view.setTextCursor(selection);
    // Read after setTextCursor, which may itself scroll to the caret, so that the comparison below
    // sees the effect of the new line alone.
    const int selectedPlace = bar->value();
    view.OnAddString(0, u"after the selection");
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("0\u2029li"));
    EXPECT_EQ(bar->value(), selectedPlace);

    // Without a selection at the bottom, the caret goes to the end.
    view.setTextCursor(QTextCursor(view.document()));
    // The new cursor stands at position 0 with nothing selected, which ends the earlier selection.
    // The bar is moved after it, because placing the caret may scroll the view away from the
    // bottom.
    bar->setValue(bar->maximum());
    view.OnAddString(0, u"last");
    // characterCount includes the final paragraph separator, so the last caret position is one
    // less; an empty document has count 1 and position 0.
    EXPECT_EQ(view.textCursor().position(), view.document()->characterCount() - 1);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ChatView, LongLineIsShownWholeAndWrapped) {
    CLobbyView view(nullptr);
    // Four code units of prefix and 5000 of text make one line of 5004 units without a space to
    // break at.
    const std::u16string line = u"[長] " + std::u16string(5000, u'あ');
    view.OnAddString(0, line);
    // Comparing the whole text shows that nothing is cut and that wrapping puts no newline into
    // the document; the one at the end is the view's own.
    EXPECT_EQ(view.document()->toPlainText(), QString::fromStdU16String(line) + QChar(u'\n'));
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::WidgetWidth);
}

TEST_F(ChatView, AddressesBecomeLinksAndOpenOnlyAsWebOrMail) {
    CLobbyView view(nullptr);
    // The full stop after b=2 and the comma after /x belong to the sentence, not to the addresses,
    // so the links must end before them. The last three addresses must stay plain text.
    view.OnAddString(0x0000FF,
                     u"[a] see https://example.org/q?a=1&b=2. or www.example.jp/x, "
                     u"mailto:a@example.org ftp://example.org/f javascript:alert(1) file:///etc/passwd");
    std::vector<QString> links;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text in one format, so a link comes out apart from the plain
        // words around it.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor()) {
                links.push_back(format.anchorHref());
                EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0)) << "links keep the line's colour";
            }
        }
    }
    EXPECT_EQ(links, (std::vector<QString>{QStringLiteral("https://example.org/q?a=1&b=2"),
                                           QStringLiteral("www.example.jp/x"),
                                           QStringLiteral("mailto:a@example.org")}));

    // Created before the first click, so that no address in the loop can reach the real desktop.
    OpenedUrls opened;
    for (const char* clicked : {"https://example.org/q?a=1&b=2", "www.example.jp/x", "mailto:a@example.org",
                                "ftp://example.org/f", "javascript:alert(1)", "file:///etc/passwd"}) {
        // Puts the caret at the start, so that the check after the click proves it was moved to
        // the end, for refused addresses too.
        view.setTextCursor(QTextCursor(view.document()));
        // The signal is emitted by hand because the view makes no links of the last three
        // addresses; this tests the refusal at the click apart from the one at link making.
        emit view.anchorClicked(QUrl(QString::fromLatin1(clicked)));
        EXPECT_EQ(view.textCursor().position(), view.document()->characterCount() - 1) << clicked;
    }
    // Three of the six clicks may open something. The assertion stops the test before the indexing
    // below could run past a shorter list.
    ASSERT_EQ(opened.urls.size(), 3u);
    EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("https://example.org/q?a=1&b=2")));
    EXPECT_EQ(opened.urls[1], QUrl(QStringLiteral("http://www.example.jp/x")));
    EXPECT_EQ(opened.urls[2], QUrl(QStringLiteral("mailto:a@example.org")));
}

TEST_F(ChatView, OpenableLinkTable) {
    const struct {
        QString text;
        QString opened; // empty: not opened
    } cases[] = {
        {QStringLiteral("http://example.org/"), QStringLiteral("http://example.org/")},
        {QStringLiteral("HTTPS://Example.org/A"), QStringLiteral("https://example.org/A")},
        {QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")},
        {QStringLiteral("mailto:x@example.org"), QStringLiteral("mailto:x@example.org")},
        {QStringLiteral("http://"), QString()},
        {QStringLiteral("file:///etc/passwd"), QString()},
        {QStringLiteral("ftp://example.org/"), QString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("smb://host/share"), QString()},
        {QStringLiteral("http://example.org/") + QString(CLobbyView::kMaxLinkLength, QChar(u'a')), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CLobbyView::OpenableLink(c.text).toString(), c.opened) << c.text.left(40).toStdString();
    }
}

} // namespace

#include "LobbyViewTest.moc"
