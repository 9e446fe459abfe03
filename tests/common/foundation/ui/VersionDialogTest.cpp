// The about box link: blue underlined text over the dialog, hand cursor, one browser open per press.
#include "common/foundation/ui/VersionDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kLinkId = 1097;

// A program's about box: two texts, the link control (with text of its own that must never show)
// and an OK button.
void AboutTemplate(QDialog& dialog) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Quellan Version 2.03"), &dialog));
    auto* link = new QLabel(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM"), &dialog);
    link->setObjectName(QString::number(kLinkId));
    link->setMinimumSize(400, 40);
    layout->addWidget(link);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok);
}

// Catches the browser opens: QDesktopServices hands http and https addresses to the browser's
// setSource slot while a test runs.
class OpenedUrls {
public:
    OpenedUrls() {
        QObject::connect(&browser_, &QTextBrowser::sourceChanged,
                         [this](const QUrl& url) { urls.push_back(url); });
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser_, "setSource");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser_, "setSource");
    }
    ~OpenedUrls() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    std::vector<QUrl> urls;

private:
    QTextBrowser browser_;
};

class VersionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        VersionDialog::LinkControlID = kLinkId;
        VersionDialog::LinkText = u"Halvex System";
        VersionDialog::LinkURL = u"https://www.example.com/halvex/";
    }
    void TearDown() override {
        VersionDialog::LinkControlID = 0;
        VersionDialog::LinkText.clear();
        VersionDialog::LinkURL.clear();
    }

    static QWidget* Link(VersionDialog& dialog) {
        return dialog.findChild<QWidget*>(QString::number(kLinkId));
    }

    static void Press(QWidget* widget, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress) {
        const QPointF at(5, 5);
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // What the link shows, painted over the dialog's background colour.
    static QImage Render(QWidget* link) {
        return link->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

bool IsBlue(QRgb p) {
    return qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60;
}

TEST_F(VersionDialogTest, LinkDrawsItsTextInBlueUnderlinedAndNothingElse) {
    VersionDialog dialog(AboutTemplate);
    QWidget* link = Link(dialog);
    ASSERT_NE(link, nullptr);
    const QImage image = Render(link);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);

    QFont font = link->font();
    font.setUnderline(true);
    const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("Halvex System"));
    int rightmostInk = -1;
    int longestBlueRun = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != background) {
                // Anything drawn is the blue text or its smoothed edge, never the control's own text.
                ASSERT_GT(qBlue(p), qRed(p)) << x << "," << y;
                rightmostInk = std::max(rightmostInk, x);
            }
            run = IsBlue(p) ? run + 1 : 0;
            longestBlueRun = std::max(longestBlueRun, run);
        }
    }
    EXPECT_GE(rightmostInk, 0) << "nothing drawn";
    EXPECT_LE(rightmostInk, textWidth + 2);
    // The underline: one unbroken blue line under most of the text.
    EXPECT_GE(longestBlueRun, textWidth * 8 / 10);
}

TEST_F(VersionDialogTest, LinkShowsAtMostThirteenCharacters) {
    struct Case {
        std::u16string text;
        QString shown;
    };
    const Case cases[] = {
        {u"Halvex System and friends", QStringLiteral("Halvex System")},
        {u"Hal", QStringLiteral("Hal")},
    };
    for (const Case& c : cases) {
        VersionDialog::LinkText = c.text;
        VersionDialog dialog(AboutTemplate);
        QWidget* link = Link(dialog);
        const QImage image = Render(link);
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        QFont font = link->font();
        font.setUnderline(true);
        const int limit = QFontMetrics(font).horizontalAdvance(c.shown) + 2;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = limit + 1; x < image.width(); ++x) {
                ASSERT_EQ(image.pixel(x, y), background) << c.shown.toStdString() << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(VersionDialogTest, HandCursorOverTheLinkOnly) {
    VersionDialog dialog(AboutTemplate);
    EXPECT_EQ(Link(dialog)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(dialog.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(VersionDialogTest, EachLeftPressOpensTheAddressOnce) {
    OpenedUrls opened;
    VersionDialog dialog(AboutTemplate);
    QWidget* link = Link(dialog);
    Press(link, Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("https://www.example.com/halvex/")));

    Press(link, Qt::LeftButton, QEvent::MouseButtonRelease);
    Press(link, Qt::RightButton);
    Press(link, Qt::MiddleButton);
    EXPECT_EQ(opened.urls.size(), 1u);

    // A double click is two presses.
    Press(link, Qt::LeftButton);
    Press(link, Qt::LeftButton, QEvent::MouseButtonDblClick);
    EXPECT_EQ(opened.urls.size(), 3u);

    // The address is read at the press: the about command may change it between showings.
    VersionDialog::LinkURL = u"http://other.example.com/";
    Press(link, Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 4u);
    EXPECT_EQ(opened.urls[3], QUrl(QStringLiteral("http://other.example.com/")));
}

TEST_F(VersionDialogTest, PressesElsewhereOpenNothing) {
    OpenedUrls opened;
    VersionDialog dialog(AboutTemplate);
    Press(&dialog, Qt::LeftButton);
    Press(dialog.findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(opened.urls.empty());
}

TEST_F(VersionDialogTest, TemplateWithoutTheLinkControlIsAPlainDialog) {
    OpenedUrls opened;
    VersionDialog::LinkControlID = 4242;
    VersionDialog dialog(AboutTemplate);
    QWidget* control = Link(dialog);
    ASSERT_NE(control, nullptr);
    EXPECT_NE(control->cursor().shape(), Qt::PointingHandCursor);
    Press(control, Qt::LeftButton);
    EXPECT_TRUE(opened.urls.empty());
}

TEST_F(VersionDialogTest, DoModalGivesOneForOkAndTwoForCancel) {
    {
        VersionDialog dialog(AboutTemplate);
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QPushButton*>()->click(); });
        EXPECT_EQ(dialog.DoModal(), 1);
    }
    {
        VersionDialog dialog(AboutTemplate);
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        EXPECT_EQ(dialog.DoModal(), 2);
    }
}

} // namespace
