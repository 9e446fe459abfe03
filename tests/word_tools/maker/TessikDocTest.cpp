// The word list maker's document: the edit history, undo and redo, new, open and save, and word
// lists going through the maker unchanged.
#include "word_tools/maker/TessikDoc.h"

#include "tests/support/ChooseFile.h"
#include "tests/support/PermissionBitsHold.h"
#include "tests/word_tools/maker/TessikTestSupport.h"
#include "word_tools/maker/history_stack.h"

#include <QFileDialog>

#include <sys/stat.h>

namespace {

using namespace tessik_test;

// ---- history_stack ----

struct HistoryStep {
    char operation; // 'a' add a group numbered by `group`, 'u' undo, 'r' redo, 'c' clear
    int group;
    std::size_t position; // after the step
    std::size_t size;
    int undoGroup; // the group Undo would take back next, -1 when none
    int redoGroup; // the group Redo would do next, -1 when none
};

TEST(HistoryStack, KeepsItsPositionBetweenTheDoneAndTheUndoneGroups) {
    const std::vector<HistoryStep> steps = {
        {'a', 1, 1, 1, 1, -1},
        {'a', 2, 2, 2, 2, -1},
        {'a', 3, 3, 3, 3, -1},
        {'u', 0, 2, 3, 2, 3},
        {'u', 0, 1, 3, 1, 2},
        {'r', 0, 2, 3, 2, 3},
        // A new group after undoing drops what could have been redone.
        {'a', 4, 3, 3, 4, -1},
        {'r', 0, 3, 3, 4, -1},
        {'u', 0, 2, 3, 2, 4},
        {'u', 0, 1, 3, 1, 2},
        {'u', 0, 0, 3, -1, 1},
        {'u', 0, 0, 3, -1, 1},
        {'a', 5, 1, 1, 5, -1},
        {'c', 0, 0, 0, -1, -1},
    };
    history_stack<int> history;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const HistoryStep& step = steps[i];
        switch (step.operation) {
        case 'a':
            history.Add(step.group);
            break;
        case 'u':
            history.StepBack();
            break;
        case 'r':
            history.StepForward();
            break;
        case 'c':
            history.Clear();
            break;
        }
        SCOPED_TRACE(testing::Message() << "step " << i << " '" << step.operation << "'");
        EXPECT_EQ(history.GetPosition(), step.position);
        EXPECT_EQ(history.GetSize(), step.size);
        EXPECT_EQ(history.CanUndo(), step.undoGroup != -1);
        EXPECT_EQ(history.CanRedo(), step.redoGroup != -1);
        if (history.CanUndo()) {
            EXPECT_EQ(history.UndoGroup(), step.undoGroup);
        }
        if (history.CanRedo()) {
            EXPECT_EQ(history.RedoGroup(), step.redoGroup);
        }
    }
}

// ---- the document and its hints ----

// Records every hint with the group it carried, but for the status bar's word count queries.
class HintRecorder : public DocumentView {
public:
    void OnUpdate(DocumentView*, int hint, const UpdateHint& argument) override {
        if (hint == kHintWordCount) {
            return;
        }
        hints.push_back(hint);
        groups.push_back(argument.group != nullptr ? *argument.group : EditGroup{});
        parts.push_back(argument.part);
    }
    std::vector<int> hints;
    std::vector<EditGroup> groups;
    std::vector<int> parts;
};

EditGroup Added(const std::u16string& text) {
    return {EditInfo{AddWord, 0, text, u"よみ"}};
}

TEST(TessikDoc, UndoAndRedoHandTheRightGroupsToTheViewsAndNeverClearTheModifiedFlag) {
    CTessikDoc doc;
    HintRecorder views;
    doc.AddView(&views);
    doc.AddHistory(Added(u"一"));
    doc.AddHistory(Added(u"二"));
    doc.SetModifiedFlag(false); // as after a save

    doc.Undo();
    doc.Undo();
    EXPECT_EQ(views.hints, (std::vector<int>{kHintUndo, kHintUndo}));
    EXPECT_EQ(views.groups, (std::vector<EditGroup>{Added(u"二"), Added(u"一")}));
    EXPECT_FALSE(doc.CanUndo());
    // Back at the start of the history the content still differs from the file just saved.
    EXPECT_FALSE(doc.IsModified());
    doc.SetModifiedFlag(); // what the word view does for each undo
    EXPECT_TRUE(doc.IsModified());

    doc.Redo();
    EXPECT_EQ(views.hints.back(), kHintRedo);
    EXPECT_EQ(views.groups.back(), Added(u"一"));
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());
    EXPECT_TRUE(doc.IsModified());

    // Nothing to undo or redo: no hint.
    doc.Redo();
    doc.Redo();
    doc.Undo();
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(views.hints.size(), 6u);
    doc.RemoveView(&views);
}

class TessikDocFile : public TessikTest {};

TEST_F(TessikDocFile, OpenReadsTheFileClearsTheHistoryAndShowsPartZero) {
    const std::u16string path = WriteList("list.txt", {u"犬", u"いぬ", u"", u"猫", u"ねこ"});
    doc_.AddHistory(Added(u"前"));
    HintRecorder views;
    doc_.AddView(&views);
    ASSERT_TRUE(frame_->OpenDocumentFile(path));
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}, {{u"猫", u"ねこ"}}}));
    EXPECT_EQ(views.hints, (std::vector<int>{kHintReset, kHintShowPart}));
    EXPECT_EQ(views.parts.back(), 0);
    EXPECT_FALSE(doc_.CanUndo());
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(doc_.GetPathName(), path);
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"list.txt - Tessik");
    doc_.RemoveView(&views);
}

TEST_F(TessikDocFile, AListOpensWhateverItsExtension) {
    for (const char* name : {"a.txt", "b.TXT", "c.Txt", "単語 リスト.lst", "d.text", "e", "f.txt.bak"}) {
        SCOPED_TRACE(name);
        const std::u16string path = WriteList(name, {u"語", u"ご"});
        frame_->OnFileNew();
        doc_.GetStore().AddPart(0);
        doc_.AddHistory(Added(u"前"));
        EXPECT_TRUE(doc_.OnOpenDocument(path));
        EXPECT_EQ(Parts(), (Pairs{{{u"語", u"ご"}}}));
        EXPECT_FALSE(doc_.CanUndo());
    }
}

// Save As under a name of the user's choosing, then the maker opens what it wrote.
TEST_F(TessikDocFile, AListSavedUnderAnotherExtensionOpensAgain) {
    doc_.GetStore().AddPart(0);
    doc_.GetStore().AddWord(Word(u"犬", u"いぬ"), 0);
    doc_.SetModifiedFlag();
    const std::u16string path = FromUtf8(dir_ / "単語 リスト.lst");
    WhenShown<QFileDialog>([&path](QFileDialog& dialog) {
        ChooseFile(dialog, QString::fromStdU16String(path));
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    ASSERT_TRUE(frame_->OnFileSaveAs());
    EXPECT_EQ(TempDir::ReadFile(dir_ / "単語 リスト.lst"), ListBytes({u"犬", u"いぬ"}));

    ASSERT_TRUE(frame_->OnFileNew());
    ASSERT_TRUE(frame_->OpenDocumentFile(path));
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}}));
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"単語 リスト.lst - Tessik");
    EXPECT_EQ(recent_.GetEntries().front(), path);
}

TEST_F(TessikDocFile, AMissingFileShowsItsTextAndLeavesANewDocumentNotTiedToTheOldFile) {
    const std::u16string first = WriteList("first.txt", {u"犬", u"いぬ"});
    ASSERT_TRUE(frame_->OpenDocumentFile(first));
    const std::u16string missing = FromUtf8(dir_ / "missing.txt");
    MessageCatcher messages;
    EXPECT_FALSE(frame_->OpenDocumentFile(missing));
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{missing + u" がありません。"});
    EXPECT_EQ(doc_.GetStore().GetPartCount(), 0u);
    EXPECT_FALSE(doc_.CanUndo());
    // A save now must not write the empty document over the file that was open before.
    EXPECT_EQ(doc_.GetPathName(), u"");
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"無題 - Tessik");
    EXPECT_EQ(TempDir::ReadFile(dir_ / "first.txt"), ListBytes({u"犬", u"いぬ"}));
}

TEST_F(TessikDocFile, AListWhoseReadingStoppedEarlyWarnsThatASaveDropsTheRest) {
    const std::vector<std::pair<std::string, std::u16string>> files = {
        {"\x8c\xa2\r\n\x82\xa2\x82\xca\r\n\xff\xfe\r\n\x82\xa0\r\n", u"3 行目に"},
        // A bad byte after the reading: the word before it is kept, the maker still warns.
        {"\x8c\xa2\r\n\x82\xa2\x82\xca\xff\r\n\x82\xa0\r\n", u"2 行目に"},
        {ListBytes({u"犬", u"いぬ", u"猫", u"", u"鳥", u"とり"}), u"3 行目のワードに読みがない"},
    };
    for (const auto& [bytes, where] : files) {
        TempDir::WriteFile(dir_ / "stop.txt", bytes);
        MessageCatcher messages;
        ASSERT_TRUE(frame_->OpenDocumentFile(FromUtf8(dir_ / "stop.txt")));
        EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}}));
        ASSERT_EQ(messages.Texts().size(), 1u);
        const std::u16string text = messages.Texts()[0];
        EXPECT_EQ(text.find(where), 0u) << ToUtf8(text);
        EXPECT_NE(text.find(CTessikDoc::kReadStopWarning), std::u16string::npos);
    }
}

TEST_F(TessikDocFile, AFailedSaveShowsWhyAndKeepsTheModifiedFlag) {
    doc_.GetStore().AddPart(0);
    doc_.GetStore().AddWord(Word(u"𠮷野家", u"よしのや"), 0);
    doc_.SetModifiedFlag();
    {
        MessageCatcher messages;
        EXPECT_FALSE(doc_.OnSaveDocument(FromUtf8(dir_ / "a.txt")));
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0].find(WordProducerFile::kSaveFailed), 0u);
        EXPECT_NE(messages.Texts()[0].find(u"𠮷野家"), std::u16string::npos);
    }
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));

    doc_.GetStore().DeleteWord(0, 0);
    MessageCatcher messages;
    EXPECT_FALSE(doc_.OnSaveDocument(FromUtf8(dir_ / "no-such-folder/a.txt")));
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{WordProducerFile::kSaveFailed});
    EXPECT_TRUE(doc_.IsModified());
}

TEST_F(TessikDocFile, AFileTheUserMayNotWriteIsNotReplacedAndTheSaveFails) {
    const std::u16string path = WriteList("list.txt", {u"犬", u"いぬ"});
    ASSERT_TRUE(frame_->OpenDocumentFile(path));
    doc_.GetStore().AddWord(Word(u"猫", u"ねこ"), 0);
    doc_.SetModifiedFlag();
    // Read-only in a folder the user may write: a new file could be renamed over it.
    ASSERT_EQ(::chmod((dir_ / "list.txt").c_str(), 0444), 0);
    {
        PermissionBitsHold hold;
        if (!hold.Holding()) {
            GTEST_SKIP() << hold.Failure();
        }
        MessageCatcher messages;
        EXPECT_FALSE(frame_->OnFileSave());
        EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{WordProducerFile::kSaveFailed});
    }
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_EQ(TempDir::ReadFile(dir_ / "list.txt"), ListBytes({u"犬", u"いぬ"}));
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / "list.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "list.txt.tmp"));
    EXPECT_EQ(doc_.GetPathName(), path);
}

TEST_F(TessikDocFile, NewLeavesNoPartsNoHistoryAndAnUnmodifiedUntitledDocument) {
    ASSERT_TRUE(frame_->OpenDocumentFile(WriteList("a.txt", {u"犬", u"いぬ"})));
    doc_.AddHistory(Added(u"前"));
    doc_.SetModifiedFlag(false);
    HintRecorder views;
    doc_.AddView(&views);
    ASSERT_TRUE(frame_->OnFileNew());
    EXPECT_EQ(doc_.GetStore().GetPartCount(), 0u);
    EXPECT_FALSE(doc_.CanUndo());
    EXPECT_EQ(views.hints, std::vector<int>{kHintReset});
    EXPECT_EQ(doc_.GetPathName(), u"");
    EXPECT_EQ(frame_->windowTitle().toStdU16String(), u"無題 - Tessik");
    doc_.RemoveView(&views);
}

// Word lists opened and saved again by the maker come back byte for byte, as far as the file
// format can hold them.
TEST_F(TessikDocFile, WordListsRoundTripThroughTheMaker) {
    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
        std::vector<std::u16string> saved;
        bool warns = false; // the reading stopped early
    };
    const std::vector<Case> cases = {
        {"leading empty part", {u"", u"犬", u"いぬ"}, {u"", u"犬", u"いぬ"}},
        {"consecutive empty lines",
         {u"犬", u"いぬ", u"", u"", u"猫", u"ねこ"},
         {u"犬", u"いぬ", u"", u"", u"猫", u"ねこ"}},
        {"trailing empty part", {u"犬", u"いぬ", u""}, {u"犬", u"いぬ", u""}},
        {"trailing display text", {u"犬", u"いぬ", u"猫"}, {u"犬", u"いぬ"}, true},
        {"sorted by reading", {u"藍", u"あい", u"亜", u"あ"}, {u"亜", u"あ", u"藍", u"あい"}},
        {"blanks kept", {u" 犬 ", u"い ぬ"}, {u" 犬 ", u"い ぬ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MessageCatcher> warning;
        if (c.warns) {
            warning = std::make_unique<MessageCatcher>();
        }
        ASSERT_TRUE(frame_->OpenDocumentFile(WriteList("in.txt", c.lines)));
        EXPECT_EQ(warning != nullptr, c.warns);
        if (warning) {
            EXPECT_EQ(warning->Texts().size(), 1u);
        }
        // The maker sorts when a word is added; a list saved untouched keeps its own order, so
        // sort as an edit would.
        doc_.GetStore().SortParts();
        ASSERT_TRUE(doc_.OnSaveDocument(FromUtf8(dir_ / "out.txt")));
        EXPECT_EQ(TempDir::ReadFile(dir_ / "out.txt"), ListBytes(c.saved));
        ASSERT_TRUE(frame_->OpenDocumentFile(FromUtf8(dir_ / "out.txt")));
        ASSERT_TRUE(doc_.OnSaveDocument(FromUtf8(dir_ / "again.txt")));
        EXPECT_EQ(TempDir::ReadFile(dir_ / "again.txt"), ListBytes(c.saved));
    }
}

} // namespace
