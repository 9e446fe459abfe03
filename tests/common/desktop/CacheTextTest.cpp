// The clipboard text cache: a text put on the clipboard comes back whole; a clipboard without text
// leaves the cached text as it was.
#include "common/desktop/CacheText.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <memory>

namespace {

// A text is passed from one CacheText through QMimeData and the system clipboard into a second
// one, so that nothing can survive merely by staying in the same object. The other test covers
// clipboard contents that must not replace the cached text.
TEST(CacheText, ATextGoesToTheClipboardAsUnicodeTextAndComesBackWhole) {
    const std::u16string words = u"漢字\r\nかんじ\r\nＱｕｅｌｌａｎ 🎮\r\n";
    CacheText copy;
    copy.SetText(words);
    auto data = std::make_unique<QMimeData>();
    copy.CacheData(*data);
    EXPECT_EQ(data->text().toStdU16String(), words);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/plain")));
    // The clipboard takes ownership of the data, so the unique_ptr has to let go of it.
    QGuiApplication::clipboard()->setMimeData(data.release());

    CacheText paste;
    paste.GetData(QGuiApplication::clipboard()->mimeData());
    EXPECT_EQ(paste.GetText(), words);
}

TEST(CacheText, PastingWithoutTextOnTheClipboardKeepsTheText) {
    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    CacheText paste;
    paste.SetText(u"前のテキスト");
    paste.GetData(QGuiApplication::clipboard()->mimeData());
    EXPECT_EQ(paste.GetText(), u"前のテキスト");
    paste.GetData(nullptr);
    EXPECT_EQ(paste.GetText(), u"前のテキスト");

    // Unlike the image and the null pointer above, this replaces the cached text with an empty
    // one.
    QGuiApplication::clipboard()->setText(QString());
    paste.GetData(QGuiApplication::clipboard()->mimeData());
    EXPECT_EQ(paste.GetText(), u"") << "an empty text is still a text";
}

} // namespace
