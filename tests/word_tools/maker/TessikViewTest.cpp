// The word list maker's views: adding, changing, deleting, cutting, copying and pasting words,
// adding and deleting parts, and undo and redo carried out by the word view.
#include "word_tools/maker/TessikView.h"

#include "tests/word_tools/maker/TessikTestSupport.h"
#include "word_tools/maker/LeftView.h"
#include "word_tools/maker/TessikCommands.h"

#include <QApplication>
#include <QClipboard>

namespace {

using namespace tessik_test;
using Words = std::vector<std::pair<std::u16string, std::u16string>>;

// ---- pasted text ----

struct PasteCase {
    const char* name;
    std::u16string text;
    Words words;
    // Counts the pairs dropped because one of their halves is empty. A last line that has no
    // partner is dropped too, but does not count: the three-line case expects one word and 0 here.
    int leftOut;
};

// PastedWords takes lines two at a time, display text then reading, so an empty line still fills
// its place in a pair. In "second of four lines empty" the pairs are (犬, empty) and (猫, ねこ): the
// first is dropped and counted, and the second is not shifted. Four empty lines make two pairs,
// hence 2 left out.
TEST(TessikPaste, ClipboardTextSplitsIntoPairsOfLines) {
    const std::vector<PasteCase> cases = {
        {"two words", u"犬\r\nいぬ\r\n猫\r\nねこ\r\n", {{u"犬", u"いぬ"}, {u"猫", u"ねこ"}}, 0},
        {"three lines, no end after the third", u"犬\r\nいぬ\r\n猫", {{u"犬", u"いぬ"}}, 0},
        {"one line", u"犬\r\n", {}, 0},
        {"nothing", u"", {}, 0},
        {"last line without its end", u"犬\r\nいぬ", {{u"犬", u"いぬ"}}, 0},
        // An empty reading or display text cannot be saved: that pair is left out, the rest kept.
        {"second of four lines empty", u"犬\r\n\r\n猫\r\nねこ\r\n", {{u"猫", u"ねこ"}}, 1},
        {"empty display text", u"\r\nいぬ\r\n猫\r\nねこ", {{u"猫", u"ねこ"}}, 1},
        {"empty lines only", u"\r\n\r\n\r\n\r\n", {}, 2},
        // Text copied from programs that end lines with LF alone.
        {"LF line ends", u"犬\nいぬ\n猫\nねこ\n", {{u"犬", u"いぬ"}, {u"猫", u"ねこ"}}, 0},
        {"blanks belong to the text", u" 犬 \r\nい ぬ\r\n", {{u" 犬 ", u"い ぬ"}}, 0},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a call that never set the count would fail instead
        // of passing as 0.
        int leftOut = -1;
        Words words;
        // The call runs once, before the first pass of the loop, and fills leftOut by reference;
        // the count is therefore ready even when no word comes back.
        for (const EditInfo& word : CTessikView::PastedWords(c.text, leftOut)) {
            words.emplace_back(word.text, word.reading);
        }
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(leftOut, c.leftOut);
    }
}

TEST(TessikPaste, CopiedWordsPasteBackAsTheSameWords) {
    // AddWord is here the kind of edit, and 0 the part. Inside the TessikViews tests the same name
    // means the fixture's helper.
    const std::vector<EditInfo> words = {{AddWord, 0, u"犬", u"いぬ"}, {AddWord, 0, u"猫", u"ねこ"}};
    const std::u16string text = CTessikView::ClipboardText(words);
    EXPECT_EQ(text, u"犬\r\nいぬ\r\n猫\r\nねこ\r\n");
    int leftOut = -1;
    EXPECT_EQ(CTessikView::PastedWords(text, leftOut), words);
}

// ---- the views over a document ----

class TessikViews : public TessikTest {
protected:
    // Asked of the frame at each use, so the reference is right even after MakeFrame has replaced
    // the frame and its views.
    CTessikView& WordView() { return *frame_->GetWordView(); }
    CLeftView& PartList() { return *frame_->GetLeftView(); }

    // Reads what the widget shows, not what the document stores. Compare with Parts() to see that
    // the two agree.
    Words Rows() {
        Words rows;
        for (int i = 0; i < WordView().topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = WordView().topLevelItem(i);
            rows.emplace_back(item->text(0).toStdU16String(), item->text(1).toStdU16String());
        }
        return rows;
    }
    // The rows come in ascending order, whatever order they were selected in.
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (int i = 0; i < WordView().topLevelItemCount(); ++i) {
            if (WordView().topLevelItem(i)->isSelected()) {
                rows.push_back(i);
            }
        }
        return rows;
    }
    // setSelected adds to the selection, so the old one is cleared first. The rows must exist:
    // topLevelItem gives null past the end.
    void SelectRows(const std::vector<int>& rows) {
        WordView().clearSelection();
        for (int row : rows) {
            WordView().topLevelItem(row)->setSelected(true);
        }
    }
    void SelectParts(const std::vector<int>& rows) {
        PartList().clearSelection();
        for (int row : rows) {
            PartList().item(row)->setSelected(true);
        }
    }
    std::vector<std::u16string> PartLabels() {
        std::vector<std::u16string> labels;
        for (int i = 0; i < PartList().count(); ++i) {
            labels.push_back(PartList().item(i)->text().toStdU16String());
        }
        return labels;
    }
    // An empty string among the lines ends a part. The file name is the same each time, so a
    // second call overwrites the first list. A failed assertion leaves this helper only; the test
    // that called it goes on.
    void Open(const std::vector<std::u16string>& lines) {
        ASSERT_TRUE(frame_->OpenDocumentFile(WriteList("l.txt", lines)));
    }
    // The answer must be set up before the command, because OnWordAdd does not return until the
    // dialog has closed. This member hides the edit kind of the same name in the tests below.
    void AddWord(const std::u16string& kanji, const std::u16string& hira) {
        AnswerEditDialog(kanji, hira);
        WordView().OnWordAdd();
    }
    void Paste(const std::u16string& text) {
        QApplication::clipboard()->setText(QString::fromStdU16String(text));
        WordView().OnEditPaste();
    }
};

TEST_F(TessikViews, AWordAddedAfterNewMakesTheFirstPartAndIsSelected) {
    AddWord(u"犬", u"いぬ");
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}}));
    EXPECT_EQ(PartLabels(), std::vector<std::u16string>{u"Part1"});
    EXPECT_EQ(Rows(), (Words{{u"犬", u"いぬ"}}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_TRUE(doc_.CanUndo());

    // Added words go to the shown part, sorted by reading; equal words are all selected.
    AddWord(u"亜", u"あ");
    AddWord(u"犬", u"いぬ");
    EXPECT_EQ(Rows(), (Words{{u"亜", u"あ"}, {u"犬", u"いぬ"}, {u"犬", u"いぬ"}}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2}));
}

TEST_F(TessikViews, AnEmptyTextIsRefusedInTheDialogWhichStaysOpen) {
    MessageCatcher messages;
    bool stillOpen = false;
    WhenShown<CEditDialog>([&stillOpen](CEditDialog& dialog) {
        auto* kanji = dialog.findChild<QLineEdit*>(QStringLiteral("1000"));
        auto* hira = dialog.findChild<QLineEdit*>(QStringLiteral("1001"));
        kanji->setText(QStringLiteral("犬"));
        // The reading is still empty, so this click opens the message box. The catcher made above
        // answers it while the click is still running; without it the test would wait here.
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        // Has to be read inside the callback: once OnWordAdd returns, the dialog is closed in
        // either case.
        stillOpen = dialog.isVisible();
        hira->setText(QStringLiteral("いぬ"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    WordView().OnWordAdd();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{CEditDialog::kEmptyRefused});
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}}));
}

TEST_F(TessikViews, CancellingTheDialogChangesNothing) {
    Open({u"犬", u"いぬ"});
    // The button named "2" cancels the dialog, where "1" accepts it.
    WhenShown<CEditDialog>(
        [](CEditDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("2"))->click(); });
    WordView().OnWordAdd();
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}}));
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_FALSE(doc_.CanUndo());
}

// The readings sort as あ, い, え, お. Changing いぬ to おに moves the word from row 1 to row 2 and puts 絵
// at row 1, so an undo that went by the old row would replace the wrong word.
TEST_F(TessikViews, EditingReplacesTheWordAndUndoRestoresItWhereverItSorts) {
    Open({u"亜", u"あ", u"犬", u"いぬ", u"絵", u"え"});
    SelectRows({1});
    // Receives the texts the dialog opened with, before the answer overwrites them; this shows
    // that the selected word was loaded. It is shared so that the callback can hold it too.
    auto shown = std::make_shared<std::pair<std::u16string, std::u16string>>();
    AnswerEditDialog(u"鬼", u"おに", shown);
    WordView().OnWordEdit();
    EXPECT_EQ(*shown, (std::pair<std::u16string, std::u16string>{u"犬", u"いぬ"}));
    EXPECT_EQ(Rows(), (Words{{u"亜", u"あ"}, {u"絵", u"え"}, {u"鬼", u"おに"}}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});

    doc_.Undo();
    EXPECT_EQ(Rows(), (Words{{u"亜", u"あ"}, {u"犬", u"いぬ"}, {u"絵", u"え"}}));
    // Undo brings back the words as they are in the file, yet the document still counts as
    // modified.
    EXPECT_TRUE(doc_.IsModified());
    doc_.Redo();
    EXPECT_EQ(Rows(), (Words{{u"亜", u"あ"}, {u"絵", u"え"}, {u"鬼", u"おに"}}));
}

// The three rows are identical, so the check shows that one of them went and the other two stayed;
// it cannot show which one.
TEST_F(TessikViews, UndoOfAnAddedWordRemovesOnlyTheFirstEqualWord) {
    Open({u"犬", u"いぬ", u"犬", u"いぬ"});
    AddWord(u"犬", u"いぬ");
    EXPECT_EQ(Rows().size(), 3u);
    doc_.Undo();
    EXPECT_EQ(Rows(), (Words{{u"犬", u"いぬ"}, {u"犬", u"いぬ"}}));
}

TEST_F(TessikViews, DeletingSelectedWordsFollowsTheShrinkingPart) {
    Open({u"亜", u"あ", u"犬", u"いぬ", u"絵", u"え", u"鬼", u"おに", u"蚊", u"か"});
    // Each deletion moves the later rows up. With the numbers used as they stand, removing row 0
    // and then row 2 would take 鬼 instead of 絵, and row 3 would no longer exist.
    SelectRows({0, 2, 3});
    WordView().OnWordDelete();
    EXPECT_EQ(Rows(), (Words{{u"犬", u"いぬ"}, {u"蚊", u"か"}}));
    ASSERT_TRUE(doc_.CanUndo());
    // One command makes one group, with its records in row order, so the single undo below brings
    // all three words back.
    EXPECT_EQ(doc_.GetHistory().UndoGroup(), (EditGroup{{DeleteWord, 0, u"亜", u"あ"},
                                                        {DeleteWord, 0, u"絵", u"え"},
                                                        {DeleteWord, 0, u"鬼", u"おに"}}));
    doc_.Undo();
    EXPECT_EQ(Rows().size(), 5u);
    doc_.Redo();
    EXPECT_EQ(Rows(), (Words{{u"犬", u"いぬ"}, {u"蚊", u"か"}}));
}

TEST_F(TessikViews, DeletingWithNothingSelectedRecordsNothingButMarksTheDocumentModified) {
    Open({u"犬", u"いぬ"});
    WordView().OnWordDelete();
    EXPECT_FALSE(doc_.CanUndo());
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}}));
}

TEST_F(TessikViews, CutPutsTheSelectedWordsOnTheClipboardAndDeletesThem) {
    Open({u"亜", u"あ", u"犬", u"いぬ", u"絵", u"え"});
    SelectRows({0, 2});
    WordView().OnEditCut();
    EXPECT_EQ(QApplication::clipboard()->text().toStdU16String(), u"亜\r\nあ\r\n絵\r\nえ\r\n");
    EXPECT_EQ(Rows(), (Words{{u"犬", u"いぬ"}}));
    // Pasted into another part, in one group that one undo takes back.
    frame_->GetLeftView()->OnPartAdd();
    // Parts are numbered from 0, so this shows the part just added. Paste goes into the shown part
    // and would otherwise land beside 犬.
    doc_.UpdateAllViews(nullptr, kHintShowPart, UpdateHint{1});
    WordView().OnEditPaste();
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}, {{u"亜", u"あ"}, {u"絵", u"え"}}}));
    doc_.Undo();
    // Undo takes back the words but not the part, since adding a part is not recorded.
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}, {}}));
}

TEST_F(TessikViews, PasteAddsOneUndoableGroupAndTellsOfLeftOutWords) {
    MessageCatcher messages;
    // Three pairs, of which the first has no reading: one is left out and two are added. They are
    // stored by reading, とり before ねこ, not in the order pasted.
    Paste(u"犬\r\n\r\n猫\r\nねこ\r\n鳥\r\nとり\r\n");
    EXPECT_EQ(Parts(), (Pairs{{{u"鳥", u"とり"}, {u"猫", u"ねこ"}}}));
    EXPECT_EQ(PartLabels(), std::vector<std::u16string>{u"Part1"});
    EXPECT_EQ(messages.Texts(),
              std::vector<std::u16string>{u"1" + std::u16string(CTessikView::kPasteLeftOut)});
    // Unlike a word added through the dialog, pasted words are not selected.
    EXPECT_TRUE(SelectedRows().empty());
    doc_.Undo();
    // One empty part, not an empty list of parts: the part that the paste had to make outlives the
    // undo.
    EXPECT_EQ(Parts(), (Pairs{{}}));
    EXPECT_FALSE(doc_.CanUndo());
}

TEST_F(TessikViews, APasteWithoutWordsStillMarksTheDocumentModified) {
    Open({u"犬", u"いぬ"});
    // A single line makes no pair and does not count as left out, so no message box is expected
    // and no catcher is set up.
    Paste(u"ひとつだけ");
    EXPECT_FALSE(doc_.CanUndo());
    EXPECT_TRUE(doc_.IsModified());
}

// Removing part 0 first turns part 2 into part 1. Going on with the old number 2 would delete 四
// and keep 三.
TEST_F(TessikViews, DeletingTheFirstAndThirdOfFourPartsKeepsTheOthers) {
    Open({u"一", u"いち", u"", u"二", u"に", u"", u"三", u"さん", u"", u"四", u"よん"});
    // Shows the last part, whose number is gone after the deletion; the view then has to fall back
    // to part 0.
    doc_.UpdateAllViews(&PartList(), kHintShowPart, UpdateHint{3});
    SelectParts({0, 2});
    {
        MessageCatcher question(QMessageBox::Cancel);
        PartList().OnPartDelete();
        EXPECT_EQ(question.Texts(), std::vector<std::u16string>{CLeftView::kDeletePartQuestion});
    }
    EXPECT_EQ(doc_.GetStore().GetPartCount(), 4u);
    EXPECT_FALSE(doc_.IsModified());
    {
        MessageCatcher question(QMessageBox::Ok);
        // The parts are not selected again: the selection survived the cancelled question. A
        // catcher answers one box, so this second question needs its own.
        PartList().OnPartDelete();
    }
    EXPECT_EQ(Parts(), (Pairs{{{u"二", u"に"}}, {{u"四", u"よん"}}}));
    EXPECT_EQ(PartLabels(), (std::vector<std::u16string>{u"Part1", u"Part2"}));
    EXPECT_EQ(Rows(), (Words{{u"二", u"に"}}));
    EXPECT_EQ(WordView().GetCurrentPart(), 0);
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_FALSE(doc_.CanUndo()); // part edits are not recorded
}

TEST_F(TessikViews, UndoWorksOnTheRecordedPartWhileTheViewShowsAnother) {
    Open({u"一", u"いち", u"", u"二", u"に"});
    AddWord(u"犬", u"いぬ"); // into part 0, which the open showed
    doc_.UpdateAllViews(&PartList(), kHintShowPart, UpdateHint{1});
    doc_.Undo();
    EXPECT_EQ(Parts(), (Pairs{{{u"一", u"いち"}}, {{u"二", u"に"}}}));
    // Undo changes part 0 without bringing the view back to it.
    EXPECT_EQ(WordView().GetCurrentPart(), 1);
    EXPECT_EQ(Rows(), (Words{{u"二", u"に"}}));
}

TEST_F(TessikViews, UndoAndRedoOfAPartThatNoLongerExistsDoNothing) {
    Open({u"一", u"いち", u"", u"二", u"に"});
    doc_.UpdateAllViews(&PartList(), kHintShowPart, UpdateHint{1});
    AddWord(u"犬", u"いぬ"); // into part 1
    SelectParts({1});
    {
        MessageCatcher question(QMessageBox::Ok);
        PartList().OnPartDelete();
    }
    // The steps below mean something only if part 1 is really gone, so the test stops here
    // otherwise.
    ASSERT_EQ(Parts(), (Pairs{{{u"一", u"いち"}}}));
    doc_.Undo();
    EXPECT_EQ(Parts(), (Pairs{{{u"一", u"いち"}}}));
    // The group moves to the redo side even though its part is missing and no word changed, so it
    // does not block older edits.
    EXPECT_TRUE(doc_.CanRedo());
    doc_.Redo();
    EXPECT_EQ(Parts(), (Pairs{{{u"一", u"いち"}}}));
    // An edit recorded on part 0 still applies to the part now at 0.
    SelectRows({0});
    AnswerEditDialog(u"壱", u"いち");
    WordView().OnWordEdit();
    doc_.Undo();
    EXPECT_EQ(Parts(), (Pairs{{{u"一", u"いち"}}}));
}

TEST_F(TessikViews, TheWordCountIsThatOfTheShownPart) {
    // Asks the views through an update: the word view writes its count through the pointer, which
    // need only stay valid during the call. A result of -1 means that no view answered.
    const auto count = [this] {
        int words = -1;
        UpdateHint argument;
        argument.wordCount = &words;
        doc_.UpdateAllViews(nullptr, kHintWordCount, argument);
        return words;
    };
    // With no part at all the view still answers, with 0.
    EXPECT_EQ(count(), 0);
    // Parts of one and two words, so that neither count can be mistaken for the other or for the
    // total of 3.
    Open({u"一", u"いち", u"", u"二", u"に", u"三", u"さん"});
    EXPECT_EQ(count(), 1);
    doc_.UpdateAllViews(&PartList(), kHintShowPart, UpdateHint{1});
    EXPECT_EQ(count(), 2);
    frame_->OnFileNew();
    EXPECT_EQ(count(), 0);
}

} // namespace
