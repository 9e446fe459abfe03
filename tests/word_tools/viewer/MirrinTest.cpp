// The word list viewer: its reading rules, the lines it composes, the line count and Shuffle
// commands, selecting and copying with the keyboard, printing to a PDF file, and the program on a
// real X display.
#include "word_tools/viewer/MirrinDoc.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"
#include "common/wordstore/WordProducerFile.h"
#include "platform/Random.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"
#include "word_tools/shell/RecentFileList.h"
#include "word_tools/viewer/MainFrm.h"
#include "word_tools/viewer/MirrinView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Groups = std::vector<std::vector<std::pair<std::u16string, std::u16string>>>;

Groups EntriesOf(const std::vector<CMirrinDoc::Group>& groups) {
    Groups entries;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].id, static_cast<int>(i));
        entries.push_back(groups[i].entries);
    }
    return entries;
}

std::string S(const std::u16string& text) {
    return ToNarrow(text, true);
}

// The texts of every message box shown while it lives, each answered with OK.
class MessageCatcher {
public:
    MessageCatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    texts_.push_back(box->text().toStdU16String());
                    box->done(QMessageBox::Ok);
                    return;
                }
            }
        });
        timer_.start(10);
    }
    const std::vector<std::u16string>& Texts() const { return texts_; }

private:
    std::vector<std::u16string> texts_;
    QTimer timer_;
};

// ---- reading ----

TEST(MirrinRead, ReadsGroupsByTheViewersOwnRules) {
    const std::u16string long300(300, u'あ');
    const std::u16string long255(255, u'い');
    const std::u16string long510(510, u'う');
    struct Case {
        const char* name;
        std::string bytes;
        Groups groups;
    };
    const std::vector<Case> cases = {
        {"empty file", "", {{}}},
        {"two groups, CR LF",
         S(u"犬\r\nいぬ\r\n\r\n猫\r\nねこ\r\n"),
         {{{u"犬", u"いぬ"}}, {{u"猫", u"ねこ"}}}},
        {"LF alone", S(u"犬\nいぬ\n\n猫\nねこ\n"), {{{u"犬", u"いぬ"}}, {{u"猫", u"ねこ"}}}},
        {"empty middle group", S(u"A\r\na\r\n\r\n\r\nB\r\nb\r\n"), {{{u"A", u"a"}}, {}, {{u"B", u"b"}}}},
        // An empty line after a display text is its (empty) reading, and reading goes on.
        {"empty reading", S(u"犬\r\n\r\n猫\r\nねこ\r\n"), {{{u"犬", u""}, {u"猫", u"ねこ"}}}},
        {"display text at the end", S(u"犬\r\nいぬ\r\n猫\r\n"), {{{u"犬", u"いぬ"}}}},
        {"no final line end", S(u"犬\r\nいぬ"), {{{u"犬", u"いぬ"}}}},
        {"end-of-file mark", S(u"犬\r\nいぬ\r\n") + "\x1A" + S(u"猫\r\nねこ\r\n"), {{{u"犬", u"いぬ"}}}},
        {"not Shift-JIS", S(u"犬\r\nいぬ\r\n") + "\xFF\xFE\r\n" + S(u"猫\r\nねこ\r\n"), {{{u"犬", u"いぬ"}}}},
        // Lines are read in pieces of 255 characters, each piece a line of its own.
        {"300 characters",
         S(long300 + u"\r\n犬\r\nいぬ\r\n"),
         {{{long300.substr(0, 255), long300.substr(255)}, {u"犬", u"いぬ"}}}},
        {"exactly 255 characters", S(long255 + u"\r\nいい\r\n"), {{{long255, u"いい"}}}},
        {"510 characters", S(long510 + u"\r\n"), {{{long510.substr(0, 255), long510.substr(255)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntriesOf(CMirrinDoc::ReadGroups(c.bytes)), c.groups);
    }
}

// ---- the document and its view ----

class MirrinFrame : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::current_path(dir_.Path());
        ApplicationProfile::GetInstance().SetPath(FromUtf8(dir_ / "Mirrin_u.ini"));
        frame_ = std::make_unique<CMainFrame>(doc_, recent_);
        frame_->OnFileNew();
    }
    void TearDown() override {
        frame_.reset();
        std::filesystem::current_path(old_);
    }
    std::u16string Write(const std::string& name, const std::u16string& text) {
        TempDir::WriteFile(dir_ / name, S(text));
        return FromUtf8(dir_ / name);
    }
    std::vector<std::u16string> Lines() {
        std::vector<std::u16string> lines;
        const std::u16string text = frame_->GetView()->GetText();
        std::size_t start = 0;
        for (std::size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        EXPECT_EQ(text.substr(start), u""); // every line ends with its line end
        return lines;
    }
    void Run(int command) { frame_->GetAction(command)->trigger(); }

    std::filesystem::path old_ = std::filesystem::current_path();
    TempDir dir_;
    CMirrinDoc doc_;
    RecentFileList recent_{4};
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MirrinFrame, LinesJoinOneRandomDisplayTextOfEveryGroup) {
    ASSERT_TRUE(frame_->OpenDocumentFile(
        Write("l.txt", u"A\r\na\r\nB\r\nb\r\n\r\n\r\nx\r\nX\r\ny\r\nY\r\nz\r\nZ\r\n")));
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"l.txt - Mirrin");
    // The classic generator seeded with 1 gives 41, 18467, 6334, 26500, 19169, 15724.
    platform::SeedRandom(1);
    Run(CMainFrame::kShuffle);
    const std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::u16string>{u"Bz", u"Ay", u"By"}));

    // Space in the text shuffles too.
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    frame_->GetView()->setFocus();
    frame_->GetView()->Clear();
    platform::SeedRandom(1);
    QTest::keyClick(frame_->GetView(), Qt::Key_Space);
    EXPECT_EQ(Lines(), lines);
}

// A group larger than one draw of the classic generator (32,768) is drawn from whole: the words
// past the first 32,768 come up too.
TEST_F(MirrinFrame, EveryWordOfALargeGroupCanComeUp) {
    constexpr int kWords = 40000;
    std::u16string text;
    for (int i = 0; i < kWords; ++i) {
        text += u"w" + IntToString(i) + u"\r\nよみ\r\n";
    }
    ASSERT_TRUE(frame_->OpenDocumentFile(Write("large.txt", text)));
    platform::SeedRandom(1);
    int highest = -1;
    for (int shuffle = 0; shuffle < 5; ++shuffle) {
        Run(CMainFrame::kShuffle);
        for (const std::u16string& line : Lines()) {
            ASSERT_EQ(line.substr(0, 1), u"w");
            highest = std::max(highest, StringToInt(line.substr(1)));
        }
    }
    EXPECT_GE(highest, 32768);
    EXPECT_LT(highest, kWords);
}

TEST_F(MirrinFrame, ALineStopsAt255Characters) {
    std::u16string text;
    for (int group = 0; group < 30; ++group) {
        text += u"あいうえおかきくけこ\r\nよみ\r\n\r\n";
    }
    ASSERT_TRUE(frame_->OpenDocumentFile(Write("long.txt", text)));
    for (const std::u16string& line : Lines()) {
        EXPECT_EQ(line.size(), 255u);
    }
}

TEST_F(MirrinFrame, TheLineCountCommandsFillTheViewAndShowTheirCheck) {
    // Before any file: empty lines, and Shuffle is off.
    Run(CMainFrame::kCount30);
    EXPECT_EQ(Lines(), std::vector<std::u16string>(30, u""));
    EXPECT_TRUE(frame_->GetAction(CMainFrame::kCount30)->isChecked());
    EXPECT_FALSE(frame_->GetAction(CMainFrame::kCount10)->isChecked());
    EXPECT_FALSE(frame_->GetAction(CMainFrame::kShuffle)->isEnabled());

    // N stays across opens; Shuffle stays on after New, which empties the text but keeps the groups.
    ASSERT_TRUE(frame_->OpenDocumentFile(Write("l.txt", u"犬\r\nいぬ\r\n")));
    EXPECT_EQ(Lines(), std::vector<std::u16string>(30, u"犬"));
    Run(CMainFrame::kCount50);
    EXPECT_EQ(Lines().size(), 50u);
    EXPECT_TRUE(frame_->GetAction(CMainFrame::kCount50)->isChecked());
    EXPECT_FALSE(frame_->GetAction(CMainFrame::kCount30)->isChecked());
    ASSERT_TRUE(frame_->OnFileNew());
    EXPECT_EQ(frame_->GetView()->GetText(), u"");
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"無題 - Mirrin");
    EXPECT_TRUE(frame_->GetAction(CMainFrame::kShuffle)->isEnabled());
    Run(CMainFrame::kShuffle);
    EXPECT_EQ(Lines(), std::vector<std::u16string>(50, u"犬"));
}

// The read-only text takes the keyboard as a text view does: the caret moves, Shift with the
// caret keys selects, and the copy keys copy the selection.
TEST_F(MirrinFrame, TheKeyboardMovesTheCaretSelectsAndCopies) {
    ASSERT_TRUE(frame_->OpenDocumentFile(Write("l.txt", u"赤い犬\r\nあかいいぬ\r\n")));
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    CMirrinView* view = frame_->GetView();
    view->setFocus();

    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->textCursor().position(), 5); // line 2, after its first character
    EXPECT_FALSE(frame_->GetAction(CMainFrame::kEditCopy)->isEnabled());

    using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    const Key shiftRight{Qt::Key_Right, Qt::ShiftModifier};
    const Key copy{Qt::Key_C, Qt::ControlModifier};
    struct Case {
        const char* name;
        std::vector<Key> keys; // from the start of the text, the last one copies
        std::u16string copied;
    };
    const Case cases[] = {
        {"Shift+Right twice", {shiftRight, shiftRight, copy}, u"赤い"},
        {"Shift+End", {{Qt::Key_End, Qt::ShiftModifier}, copy}, u"赤い犬"},
        {"Shift+Down over the line end",
         {{Qt::Key_Down, Qt::ShiftModifier}, shiftRight, copy},
         u"赤い犬\n赤"},
        {"Ctrl+Insert", {shiftRight, {Qt::Key_Insert, Qt::ControlModifier}}, u"赤"},
        {"Ctrl+Shift+End to the end",
         {{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}, copy},
         frame_->GetView()->GetText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        for (const auto& [key, modifiers] : c.keys) {
            QTest::keyClick(view, key, modifiers);
        }
        EXPECT_EQ(QApplication::clipboard()->text().toStdU16String(), c.copied);
        EXPECT_TRUE(frame_->GetAction(CMainFrame::kEditCopy)->isEnabled());
    }
}

TEST_F(MirrinFrame, AListOpensWhateverItsExtensionAndAFileThatCannotBeReadIsSaid) {
    ASSERT_TRUE(frame_->OpenDocumentFile(Write("l.txt", u"犬\r\nいぬ\r\n")));
    const std::u16string shown = frame_->GetView()->GetText();
    std::filesystem::create_directory(dir_ / "folder.txt");
    for (const char* name : {"missing.txt", "folder.txt"}) {
        SCOPED_TRACE(name);
        MessageCatcher messages;
        EXPECT_FALSE(frame_->OpenDocumentFile(FromUtf8(dir_ / name)));
        EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{FromUtf8(dir_ / name) + u" がありません。"});
    }
    // The groups were emptied before the file failed to open; the text stays.
    EXPECT_EQ(EntriesOf(doc_.GetGroups()), Groups{{}});
    EXPECT_EQ(frame_->GetView()->GetText(), shown);
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"l.txt - Mirrin");
    EXPECT_EQ(doc_.GetPathName(), FromUtf8(dir_ / "l.txt"));

    for (const char* name : {"l.text", "l.TXT", "noextension"}) {
        SCOPED_TRACE(name);
        MessageCatcher messages;
        ASSERT_TRUE(frame_->OpenDocumentFile(Write(name, u"猫\r\nねこ\r\n")));
        EXPECT_EQ(Lines(), std::vector<std::u16string>(10, u"猫"));
        EXPECT_TRUE(messages.Texts().empty());
    }

    // A list the word list maker saved under a name of the user's choosing.
    WordProducerFile saved;
    saved.AddPart(0);
    saved.AddWord(Word(u"鳥", u"とり"), 0);
    saved.SetPath(FromUtf8(dir_ / "単語 リスト.lst"));
    saved.Save();
    ASSERT_TRUE(frame_->OpenDocumentFile(saved.GetPath()));
    EXPECT_EQ(Lines(), std::vector<std::u16string>(10, u"鳥"));
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"単語 リスト.lst - Mirrin");
}

// A list that is not Shift-JIS opens with the lines read before it and says where the reading
// ended; a list without a word says that no word can be made of it.
TEST_F(MirrinFrame, AListThatStopsEarlyOrHoldsNoWordSaysSo) {
    const std::u16string stop2 =
        u"2 行目に Shift-JIS として読めない文字があるため、そこから後のワードを読み込めませんでした。";
    const std::u16string stop4 =
        u"4 行目に Shift-JIS として読めない文字があるため、そこから後のワードを読み込めませんでした。";
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string line; // every line shown
        std::u16string message;
    };
    const Case cases[] = {
        // Its first line happens to be Shift-JIS (迥ｬ), its second is not.
        {"UTF-8", "\xE7\x8A\xAC\n\xE3\x81\x84\xE3\x81\xAC\n", u"", stop2 + u"\n" + WordProducer::kNoWords},
        {"UTF-8 after Shift-JIS", S(u"猫\r\nねこ\r\n") + "\xE7\x8A\xAC\n\xE3\x81\x84\xE3\x81\xAC\n", u"猫",
         stop4},
        {"empty", "", u"", WordProducer::kNoWords},
        {"empty groups only", "\r\n\r\n", u"", WordProducer::kNoWords},
        {"a display text alone", S(u"猫\r\n"), u"", WordProducer::kNoWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::WriteFile(dir_ / "l.txt", c.bytes);
        MessageCatcher messages;
        ASSERT_TRUE(frame_->OpenDocumentFile(FromUtf8(dir_ / "l.txt")));
        EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{c.message});
        EXPECT_EQ(Lines(), std::vector<std::u16string>(10, c.line));
        EXPECT_TRUE(frame_->GetAction(CMainFrame::kShuffle)->isEnabled());
    }
    // A list that ends with a display text and no reading drops it without a word said.
    MessageCatcher messages;
    ASSERT_TRUE(frame_->OpenDocumentFile(Write("l.txt", u"犬\r\nいぬ\r\n猫\r\n")));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(MirrinFrame, PrintsTheLinesToAPdfFile) {
    ASSERT_TRUE(frame_->OpenDocumentFile(Write("l.txt", u"犬\r\nいぬ\r\n\r\n小屋\r\nこや\r\n")));
    Run(CMainFrame::kCount50);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir_ / "lines.pdf"));
    frame_->GetView()->Print(printer);
    const std::string pdf = TempDir::ReadFile(dir_ / "lines.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    // The text was laid out in a Japanese font on at least one page.
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
    EXPECT_NE(pdf.find("IPA"), std::string::npos);
}

// ---- the program ----

TEST(MirrinProgram, ShowsLinesOfTheDefaultWordList) {
    XvfbServer display;
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    TempDir dir;
    std::filesystem::copy_file(QUELLAN_SOURCE_DIR "/assets/word/word.txt", dir.Path() / "word.txt");
    const std::string log = dir / "mirrin.log";
    const auto mirrin = display.Start({MIRRIN_PROGRAM, "word.txt"}, dir.Path().string(), log);
    ASSERT_TRUE(mirrin->Started()) << mirrin->Failure();
    const std::string window = xdotool.WaitForWindow("^word\\.txt - Mirrin$");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(log);
    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    // Thirty lines, then Space for new ones.
    ASSERT_EQ(xdotool.Run({"key", "alt+v"}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Down", "Return"}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "space"}).exitCode, 0);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/mirrin.png", window));
    // A selection made with the keyboard: the caret to the second line, then two lines selected.
    ASSERT_EQ(xdotool.Run({"key", "ctrl+Home", "Down", "shift+Down", "shift+End"}).exitCode, 0);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/mirrin-selection.png", window));
}

// A list saved as UTF-8 by a text editor, given on the command line: the message box names the
// line where the reading ended before the window shows its (empty) lines.
TEST(MirrinProgram, SaysWhereAUtf8ListStopped) {
    XvfbServer display;
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    TempDir dir;
    TempDir::WriteFile(dir / "utf8.txt", "\xE7\x8A\xAC\n\xE3\x81\x84\xE3\x81\xAC\n");
    const std::string log = dir / "mirrin.log";
    const auto mirrin = display.Start({MIRRIN_PROGRAM, "utf8.txt"}, dir.Path().string(), log);
    ASSERT_TRUE(mirrin->Started()) << mirrin->Failure();
    const std::string box = xdotool.WaitForWindow("^Mirrin$");
    ASSERT_FALSE(box.empty()) << TempDir::ReadFile(log);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/mirrin-utf8.png", box));
    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", box}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
    EXPECT_FALSE(xdotool.WaitForWindow("^utf8\\.txt - Mirrin$").empty()) << TempDir::ReadFile(log);
}

} // namespace
