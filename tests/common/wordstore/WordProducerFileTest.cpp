// The word list file and word store: reading rules and early stops, the file's id, drawing,
// saving and the editing operations.
#include "common/wordstore/WordProducerFile.h"
#include "common/foundation/CRC.h"
#include "common/foundation/KanjiConvert.h"
#include "common/version/GameFixedValues.h"
#include "platform/Random.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PermissionBitsHold.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::vector<std::pair<std::u16string, std::u16string>>>;
using Stop = WordProducerFile::ReadStop;

// Shift-JIS bytes of a text (the fixtures are written in UTF-16 for readability).
std::string S(const std::u16string& text) {
    return ToNarrow(text, true);
}

// Copies the texts out of the word pointers, so that the tests compare contents and not addresses.
// An empty part stays as an empty inner vector and so differs from a missing part.
Pairs PairsOf(const std::vector<WordProducerFile::Part>& parts) {
    Pairs pairs;
    for (const WordProducerFile::Part& part : parts) {
        pairs.emplace_back();
        for (const auto& word : part) {
            pairs.back().emplace_back(word->GetKanji(), word->GetHira());
        }
    }
    return pairs;
}

// Gives a store the same shape as the parsed parts above, so one form of expected value serves
// both.
Pairs PairsOf(const WordProducerFile& store) {
    Pairs pairs;
    for (std::size_t p = 0; p < store.GetPartCount(); ++p) {
        pairs.emplace_back();
        for (const auto& word : store.GetPart(p)) {
            pairs.back().emplace_back(word->GetKanji(), word->GetHira());
        }
    }
    return pairs;
}

// A store loaded from `bytes` written to a file of the test's folder.
class StoreFile {
public:
    // The constructor writes the file and sets the path but reads nothing, so a test has to call
    // Load before it looks at the store.
    explicit StoreFile(const std::string& bytes, const std::string& name = "list.txt") : path_(dir_ / name) {
        TempDir::WriteFile(path_, bytes);
        store.SetPath(FromUtf8(path_));
    }
    const std::string& Path() const { return path_; }
    // Reads the file anew at each call, so it shows what is on disk, whatever the store holds in
    // memory.
    std::string Saved() const { return TempDir::ReadFile(path_); }

    WordProducerFile store;

private:
    // Has to stay declared before path_: members are initialised in declaration order, and the
    // constructor builds path_ from this folder.
    TempDir dir_;
    std::string path_;
};

TEST(WordListReading, PartsWordsAndWhereReadingStops) {
    const std::string kanji = S(u"漢字"), kanjiHira = S(u"かんじ");
    struct Case {
        const char* name;
        std::string bytes;
        Pairs parts;
        Stop stop;
    };
    const Case cases[] = {
        {"two parts of one word each, CR LF",
         kanji + "\r\n" + kanjiHira + "\r\n\r\nB\r\nb\r\n",
         {{{u"漢字", u"かんじ"}}, {{u"B", u"b"}}},
         {}},
        {"the same with LF alone",
         kanji + "\n" + kanjiHira + "\n\nB\nb\n",
         {{{u"漢字", u"かんじ"}}, {{u"B", u"b"}}},
         {}},
        {"an empty file is one empty part", "", {{}}, {}},
        {"a leading empty line gives an empty first part", "\r\nA\r\na\r\n", {{}, {{u"A", u"a"}}}, {}},
        {"two empty lines give an empty part between",
         "A\na\n\n\nB\nb\n",
         {{{u"A", u"a"}}, {}, {{u"B", u"b"}}},
         {}},
        {"a trailing empty line gives an empty last part", "A\na\n\n", {{{u"A", u"a"}}, {}}, {}},
        {"the last line needs no line end", "A\na", {{{u"A", u"a"}}}, {}},
        {"blanks and a lone CR belong to the text", " A \r B\n a\n", {{{u" A \r B", u" a"}}}, {}},
        {"a byte 0x1A ends the file",
         "A\na\n\x1A"
         "B\nb\n",
         {{{u"A", u"a"}}},
         {}},
        {"a display text at the end without reading is dropped",
         "A\na\nB\n",
         {{{u"A", u"a"}}},
         {Stop::kMissingReading, 3}},
        {"a display text followed by an empty line ends the reading",
         "A\na\nB\n\nC\nc\n",
         {{{u"A", u"a"}}},
         {Stop::kMissingReading, 3}},
        {"an undecodable display text ends the reading before it",
         "A\na\n\x82\xFF\nb\nC\nc\n",
         {{{u"A", u"a"}}},
         {Stop::kUndecodable, 3}},
        {"an undecodable reading ends the reading at its word",
         "A\na\nB\n\x80\n",
         {{{u"A", u"a"}}},
         {Stop::kUndecodable, 4}},
        {"a lead byte cut off by the line end does not decode",
         "A\n\x82\nB\nb\n",
         {{}},
         {Stop::kUndecodable, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WordProducerFile::Part> parts;
        // Parse returns the stop instead of throwing and leaves in parts what it read before it,
        // so both results are checked for every case.
        const Stop stop = WordProducerFile::Parse(c.bytes, parts);
        EXPECT_EQ(PairsOf(parts), c.parts);
        EXPECT_EQ(stop.reason, c.stop.reason);
        EXPECT_EQ(stop.line, c.stop.line);
        // The description is empty exactly when the reading was complete, so a caller can tell
        // from the text alone whether there is something to report.
        EXPECT_EQ(stop.Describe().empty(), c.stop.reason == Stop::kComplete);
    }
}

// Bytes that do not convert end the reading like the end of the file: what their line holds
// before them is a last line without its line end, and nothing before them is no line at all.
TEST(WordListReading, BadBytesEndTheReadingLikeTheEndOfTheFile) {
    const std::string i = S(u"い"), kanji = S(u"漢字");
    struct Case {
        const char* name;
        std::string bytes;
        Pairs parts;
        int stopLine;
    };
    const Case cases[] = {
        {"at the start of a display text line", "A\na\n\xFF\nB\nb\n", {{{u"A", u"a"}}}, 3},
        {"at the start of a reading line drops its word",
         "A\na\nB\n\x80"
         "b\n",
         {{{u"A", u"a"}}},
         4},
        {"mid-line after a reading keeps the word", "A\n" + i + "\xFF\nB\nb\n", {{{u"A", u"い"}}}, 2},
        {"a lead byte cut off at the end of the file after a reading",
         kanji + "\n" + i + "\x82",
         {{{u"漢字", u"い"}}},
         2},
        {"mid-line after a display text drops that word",
         "A\na\n" + kanji + "\xFF\nb\n",
         {{{u"A", u"a"}}},
         3},
        {"right after a line end adds no empty part", "A\na\n\xFF", {{{u"A", u"a"}}}, 3},
        {"right after an empty line keeps the part it began", "A\na\n\n\xFF", {{{u"A", u"a"}}, {}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WordProducerFile::Part> parts;
        const Stop stop = WordProducerFile::Parse(c.bytes, parts);
        EXPECT_EQ(PairsOf(parts), c.parts);
        // The reason stays kUndecodable even where a display text loses its reading; it does not
        // turn into kMissingReading.
        EXPECT_EQ(stop.reason, Stop::kUndecodable);
        EXPECT_EQ(stop.line, c.stopLine);
    }
}

TEST(WordListReading, LoadKeepsTheStopLogsItAndAppendsToTheStore) {
    StoreFile first("A\na\n");
    first.store.Load();
    StoreFile second("B\nb\n\x82\xFF\nc\n");
    LogCapture log;
    // Load appends: the first file's part stays in front.
    WordProducerFile& store = first.store;
    // The first store is pointed at the second file. The two StoreFile objects have a folder each,
    // so both files can be called list.txt.
    store.SetPath(FromUtf8(second.Path()));
    store.Load();
    EXPECT_EQ(PairsOf(store), (Pairs{{{u"A", u"a"}}, {{u"B", u"b"}}}));
    EXPECT_EQ(store.GetReadStop().reason, Stop::kUndecodable);
    // The line is counted within the file just read: the two lines loaded earlier from the first
    // file do not add to it.
    EXPECT_EQ(store.GetReadStop().line, 3);
    const std::string described = ToUtf8(store.GetReadStop().Describe());
    EXPECT_NE(described.find("3 行目"), std::string::npos) << described;
    const auto failures = log.Texts(kLogFailure, "WordProducerFile: ");
    ASSERT_EQ(failures.size(), 1u);
    // The log entry must contain the same description that the store keeps, so the two reports
    // cannot drift apart.
    EXPECT_NE(failures[0].find(described), std::string::npos);
}

TEST(WordListReading, MissingFileFailsWithThePathAndChangesNothing) {
    TempDir dir;
    WordProducerFile store;
    // The second path is the folder itself. It exists but is not a file that can be read, and it
    // must fail with the same message as an absent one.
    for (const std::string& path : {dir / "absent.txt", dir.Path().string()}) {
        SCOPED_TRACE(path);
        store.SetPath(FromUtf8(path));
        try {
            store.Load();
            FAIL() << "no exception";
        } catch (const file_error& e) {
            EXPECT_EQ(ToUtf8(e.what()), path + " がありません。");
        }
        // After both failures the store still has no parts, not even the single empty part that an
        // empty file would give, and its id is 0.
        EXPECT_EQ(store.GetPartCount(), 0u);
        EXPECT_EQ(store.GetCRC(), 0);
    }
}

TEST(WordListId, CrLfAndLfFilesHaveTheSameIdAndTheIdStopsAt1A) {
    const std::string lf = S(u"漢字\nかんじ\n\n花\nはな\n");
    const std::string crlf = S(u"漢字\r\nかんじ\r\n\r\n花\r\nはな\r\n");
    // The third file has further bytes after 0x1A. They must not enter the id, just as they are
    // not read as words.
    StoreFile withLf(lf), withCrLf(crlf), withEnd(lf + "\x1A" + "trailing junk\r\n");
    withLf.store.Load();
    withCrLf.store.Load();
    withEnd.store.Load();
    // Zero is also the id of a store whose load failed, so without this check the two comparisons
    // below could pass on stores that never computed an id.
    EXPECT_NE(withLf.store.GetCRC(), 0);
    EXPECT_EQ(withCrLf.store.GetCRC(), withLf.store.GetCRC());
    EXPECT_EQ(withEnd.store.GetCRC(), withLf.store.GetCRC());
    // A lone CR is a byte of the text, so it changes the id.
    StoreFile withCr(S(u"漢字\rかんじ\n"));
    withCr.store.Load();
    EXPECT_NE(withCr.store.GetCRC(), withLf.store.GetCRC());
}

TEST(WordListId, TheShippedDefaultListIsTheFirstOfficialList) {
    WordProducerFile store;
    // The list is read from the source tree, so this test needs that tree in place when it runs.
    store.SetPath(FromUtf8(std::string(QUELLAN_SOURCE_DIR) + "/assets/word/word.txt"));
    store.Load();
    EXPECT_EQ(store.GetReadStop().reason, Stop::kComplete);
    EXPECT_EQ(store.GetCRC(), GameFixedValues::kDefaultWordListCrc)
        << "the shipped word list changed: give GameFixedValues its new id";
    // Matching the constant is not enough: the id must also be a member of the set of official
    // lists, which is a separate lookup.
    EXPECT_TRUE(GameFixedValues::IsOfficialWordListCrc(store.GetCRC()));
}

TEST(WordListId, TheAliasIdIsReportedAsItsOfficialList) {
    // A valid list whose text-mode CRC is the alias: its last reading is searched to reach it.
    std::string found;
    const CRC crc;
    // Tries up to 26^4 = 456,976 readings of four letters and stops at the first hit. The letters
    // are the base-26 digits of n, lowest first: n = 27 gives "bbaa".
    for (int n = 0; n < 26 * 26 * 26 * 26 && found.empty(); ++n) {
        const std::string reading = {char('a' + n % 26), char('a' + n / 26 % 26), char('a' + n / 676 % 26),
                                     char('a' + n / 17576)};
        const std::string bytes = "A\r\na\r\n\r\nB\r\n" + reading + "\r\n";
        // The CRC is taken over the text-mode form and not over the raw CR LF bytes, because that
        // is how lists with either line end come to share one id.
        std::istringstream text(WordProducerFile::TextModeBytes(bytes));
        if (crc.Compute(text) == GameFixedValues::kWordListCrcAliasFrom) {
            found = bytes;
        }
    }
    // This has to be an assertion that ends the test: with nothing found, the code below would
    // load an empty file and check its id instead.
    ASSERT_FALSE(found.empty());
    StoreFile alias(found);
    alias.store.Load();
    // The bytes really compute to kWordListCrcAliasFrom, as the search has just shown, yet the
    // store reports the other id.
    EXPECT_EQ(alias.store.GetCRC(), GameFixedValues::kWordListCrcAliasTo);
    EXPECT_TRUE(GameFixedValues::IsOfficialWordListCrc(alias.store.GetCRC()));
    EXPECT_EQ(alias.store.GetPartCount(), 2u);
}

// ---- Saving ----

TEST(WordListSaving, WrittenFilesReadBackAndHaveTheExactLayout) {
    struct Case {
        const char* name;
        std::string file; // as read; Save writes it back byte for byte
    };
    const Case cases[] = {
        {"two parts", S(u"漢字\r\nかんじ\r\n花\r\nはな\r\n\r\nB\r\nb\r\n")},
        {"an empty first part: a leading empty line", "\r\nA\r\na\r\n"},
        {"an empty middle part: two empty lines", "A\r\na\r\n\r\n\r\nB\r\nb\r\n"},
        {"an empty last part: a trailing empty line", "A\r\na\r\n\r\n"},
        {"one empty part: an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFile file(c.file);
        file.store.Load();
        const Pairs read = PairsOf(file.store);
        // The file is overwritten after loading, so Save can only work from memory. The old
        // content is longer than each of the lists, so a save that wrote over it without replacing
        // it whole would leave a visible tail.
        TempDir::WriteFile(file.Path(), "old content that is longer than the new one\r\n\r\n\r\n\r\n");
        file.store.Save();
        // Compares raw bytes, so the CR LF line ends and the empty lines between parts count as
        // well as the texts.
        EXPECT_EQ(file.Saved(), c.file);
        WordProducerFile again;
        again.SetPath(file.store.GetPath());
        again.Load();
        EXPECT_EQ(PairsOf(again), read);
        // The temporary file beside the target must be gone once the save has succeeded.
        EXPECT_FALSE(std::filesystem::exists(file.Path() + ".tmp"));
    }
    // A store without parts and a store with one empty part both give an empty file. Reading that
    // file gives one empty part, so the difference between the two is lost on disk.
    EXPECT_EQ(WordProducerFile::Format({}), "") << "a store without parts is an empty file";
}

TEST(WordListSaving, EmptyTextsWriteEmptyLinesThatReadBackAsTheFormatSays) {
    WordProducerFile store;
    store.AddPart(0);
    store.AddWord(Word(u"A", u"a"), 0);
    store.AddWord(Word(u"", u"b"), 0); // reads back as a part boundary
    store.AddWord(Word(u"C", u""), 0); // its empty reading ends the reading
    store.AddWord(Word(u"D", u"d"), 0);
    // Sorted by reading: "" (C), a, b, d.
    TempDir dir;
    store.SetPath(FromUtf8(dir / "w.txt"));
    store.Save();
    // Empty texts are written as they are, unlike the characters that Save refuses. The empty
    // reading of C sorts first, so its empty line comes second in the file.
    EXPECT_EQ(TempDir::ReadFile(dir / "w.txt"), "C\r\n\r\nA\r\na\r\n\r\nb\r\nD\r\nd\r\n");
    WordProducerFile again;
    again.SetPath(store.GetPath());
    again.Load();
    EXPECT_EQ(PairsOf(again), Pairs{{}});
    EXPECT_EQ(again.GetReadStop().reason, Stop::kMissingReading);
    EXPECT_EQ(again.GetReadStop().line, 1);
}

TEST(WordListSaving, TextsTheFileCannotHoldAreReportedAndNothingIsWritten) {
    struct Case {
        const char* name;
        Word word;
        const char* character; // as the message names it
    };
    // The rows cover two kinds of trouble. Some characters have no Shift-JIS form. Others could be
    // written but would change the structure when read back: a line feed would split the text in
    // two, and 0x1A would end the file there.
    const Case cases[] = {
        {"a character Shift-JIS lacks", Word(u"caf\u00e9", u"かふぇ"), "U+00E9"},
        // A character outside the BMP is named whole, not by the first half of its pair.
        {"a surrogate pair", Word(u"笑\U0001F600", u"わらい"), "U+1F600"},
        {"a surrogate pair in a reading", Word(u"𠮷野家", u"\U00020BB7のや"), "U+20BB7"},
        {"half a pair alone", Word(u"半\xD842", u"はん"), "U+D842"},
        {"a line break in a reading", Word(u"二行", u"に\nぎょう"), "U+000A"},
        {"a CR in a display text", Word(u"二\r行", u"にぎょう"), "U+000D"},
        {"an end-of-file mark", Word(u"終\x1A", u"おわり"), "U+001A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFile file("A\r\na\r\n\r\nB\r\nb\r\n");
        file.store.Load();
        file.store.AddWord(c.word, 1);
        // AddWord places the word by its reading, so its index is asked of the store and not
        // assumed. The readings here sort after "b", which puts the new word at 1.
        const std::size_t at = file.store.GetWord(1, 0) == c.word ? 0 : 1;
        try {
            file.store.Save();
            FAIL() << "no exception";
        } catch (const WordProducerFile::unsavable_text& e) {
            // The exception counts parts from 0 while its message counts from 1, so index 1
            // appears as "Part2" in the text.
            EXPECT_EQ(e.GetPart(), 1u);
            EXPECT_EQ(e.GetWord(), at);
            const std::string text = ToUtf8(e.what());
            // Searching backwards from position 0 can only match at the start, so this checks that
            // the message begins with the general failure sentence.
            EXPECT_EQ(text.rfind("ワードファイルの保存に失敗しました。", 0), 0u) << text;
            EXPECT_NE(text.find("Part2"), std::string::npos) << text;
            EXPECT_NE(text.find(std::string("文字 ") + c.character + " があります。"), std::string::npos)
                << text;
        }
        EXPECT_EQ(file.Saved(), "A\r\na\r\n\r\nB\r\nb\r\n") << "the old file stays";
        EXPECT_EQ(file.store.GetPart(1).size(), 2u) << "the store stays";
    }
}

TEST(WordListSaving, AFileThatCannotBeWrittenFailsAndKeepsTheOldOne) {
    TempDir dir;
    WordProducerFile store;
    store.AddPart(0);
    store.AddWord(Word(u"A", u"a"), 0);
    // Save does not create a missing folder; it fails with the general message and adds no details
    // about a word.
    store.SetPath(FromUtf8(dir / "missing-folder/w.txt"));
    try {
        store.Save();
        FAIL() << "no exception";
    } catch (const file_error& e) {
        EXPECT_EQ(ToUtf8(e.what()), "ワードファイルの保存に失敗しました。");
    }
    // A folder that refuses the temporary file: the old file is left as it was.
    std::filesystem::create_directory(dir / "locked");
    TempDir::WriteFile(dir / "locked/w.txt", "old\r\nold\r\n");
    std::filesystem::permissions(dir / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    store.SetPath(FromUtf8(dir / "locked/w.txt"));
    // Permission bits do not stop root from creating files, so for root the save would succeed and
    // the expected exception would not come.
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_THROW(store.Save(), file_error);
        EXPECT_EQ(TempDir::ReadFile(dir / "locked/w.txt"), "old\r\nold\r\n");
    }
}

TEST(WordListSaving, AFileTheUserMayNotWriteIsNotReplaced) {
    // The loaded file and the word added below differ on purpose: if the refused save got through
    // after all, B would show up in the file.
    StoreFile file("A\r\na\r\n");
    file.store.Load();
    file.store.AddWord(Word(u"B", u"b"), 0);
    const std::filesystem::path path = file.Path();
    // Read-only in a folder the user may write: a new file could be renamed over it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    {
        // The guard lives only for this block, around the save that must be refused. If it reports
        // that it is not holding, the test is skipped, because the refusal could not be shown.
        PermissionBitsHold hold;
        if (!hold.Holding()) {
            GTEST_SKIP() << hold.Failure();
        }
        try {
            file.store.Save();
            // Records the failure without leaving the test, which FAIL would do, so the checks on
            // the file after the block still run.
            ADD_FAILURE() << "no exception";
        } catch (const file_error& e) {
            EXPECT_EQ(ToUtf8(e.what()), "ワードファイルの保存に失敗しました。");
        }
    }
    EXPECT_EQ(file.Saved(), "A\r\na\r\n");
    // The refused save must not have given the owner write permission as a way round the
    // protection.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    // Once the user may write it again, the save replaces it as usual.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // The refusal left the store as it was, so the word added before it is still there and is
    // written now, without being added again.
    file.store.Save();
    EXPECT_EQ(file.Saved(), "A\r\na\r\nB\r\nb\r\n");
}

// ---- Editing ----

TEST(WordStoreEditing, PartsAndWordsAreAddedDeletedAndKeptSortedByReading) {
    WordProducerFile store;
    store.AddPart(0);
    store.AddPart(1);
    // The index is the position to insert at: the part that was at 1 moves to 2, and the new empty
    // part takes its place.
    store.AddPart(1); // between the two
    store.AddWord(Word(u"藍", u"あい"), 0);
    store.AddWord(Word(u"亜", u"あ"), 0);
    store.AddWord(Word(u"B", u"b"), 2);
    store.AddWord(Word(u"A2", u"a"), 2);
    store.AddWord(Word(u"Ab", u"ab"), 2);
    // The words were added out of order and come out sorted by reading, not by display text. A
    // reading that is the start of another comes before it: a, ab, b.
    EXPECT_EQ(PairsOf(store),
              (Pairs{{{u"亜", u"あ"}, {u"藍", u"あい"}}, {}, {{u"A2", u"a"}, {u"Ab", u"ab"}, {u"B", u"b"}}}));

    // The order of the two deletions matters, since removing part 1 moves part 2 down to index 1.
    // Here word 1 of part 2 is Ab.
    store.DeleteWord(2, 1);
    store.DeletePart(1);
    EXPECT_EQ(PairsOf(store), (Pairs{{{u"亜", u"あ"}, {u"藍", u"あい"}}, {{u"A2", u"a"}, {u"B", u"b"}}}));

    // Indexes outside the store are refused and change nothing.
    EXPECT_THROW(store.AddPart(3), std::out_of_range);
    // AddPart also accepts the part count itself, which appends, so with two parts 3 was its first
    // refused index. DeletePart and AddWord need an existing part, so for them it is 2.
    EXPECT_THROW(store.DeletePart(2), std::out_of_range);
    EXPECT_THROW(store.AddWord(Word(u"x", u"x"), 2), std::out_of_range);
    EXPECT_THROW(store.DeleteWord(1, 2), std::out_of_range);
    // Here the part index is the bad one; it has to be checked before the part's words are looked
    // at.
    EXPECT_THROW(store.DeleteWord(5, 0), std::out_of_range);
    EXPECT_EQ(PairsOf(store), (Pairs{{{u"亜", u"あ"}, {u"藍", u"あい"}}, {{u"A2", u"a"}, {u"B", u"b"}}}));

    // Clear leaves no part at all, not one empty part.
    store.Clear();
    EXPECT_EQ(store.GetPartCount(), 0u);
}

TEST(WordStoreEditing, SortComparesReadingsByCodeUnits) {
    // The readings of both parts are given in descending order, so the sort has to move every
    // word. Each part is sorted by itself and no word crosses the boundary.
    StoreFile file(S(u"z\r\nカ\r\ny\r\nか\r\nx\r\nあい\r\nw\r\nあ\r\n\r\nq\r\nb\r\np\r\nB\r\n"));
    file.store.Load();
    file.store.SortParts();
    // Hiragana before katakana, upper-case ASCII before lower-case: code-unit order.
    EXPECT_EQ(PairsOf(file.store), (Pairs{{{u"w", u"あ"}, {u"x", u"あい"}, {u"y", u"か"}, {u"z", u"カ"}},
                                          {{u"p", u"B"}, {u"q", u"b"}}}));
}

// ---- Drawing ----

TEST(WordDrawing, OneEntryOfEachPartJoinedInPartOrderWithTheSeededGenerator) {
    // Parts (A, B) and (x, y, z), an empty part between them.
    StoreFile file("A\na\nB\nb\n\n\nx\nx\ny\ny\nz\nz\n");
    file.store.Load();
    ASSERT_EQ(file.store.GetPartCount(), 3u);
    // The classic generator seeded with 1 gives 41, 18467, 6334, 26500, 19169, 15724...
    platform::SeedRandom(1);
    std::vector<std::u16string> drawn;
    for (int i = 0; i < 3; ++i) {
        // Next takes one number from the generator for each part that has words and joins the
        // chosen texts. The empty part must not use up a number, or the third part would get 6334
        // instead of 18467 in the first round.
        const auto word = file.store.Next();
        drawn.push_back(word->GetKanji() + u"/" + word->GetHira());
    }
    // 41 % 2 = 1, 18467 % 3 = 2; 6334 % 2 = 0, 26500 % 3 = 1; 19169 % 2 = 1, 15724 % 3 = 1.
    EXPECT_EQ(drawn, (std::vector<std::u16string>{u"Bz/bz", u"Ay/ay", u"By/by"}));

    // The same seed on another thread gives the same words there: one generator per thread.
    std::vector<std::u16string> again;
    // The new thread has to seed for itself, because the seed set above applies only to the
    // generator of the thread that set it.
    std::thread other([&] {
        platform::SeedRandom(1);
        for (int i = 0; i < 3; ++i) {
            const auto word = file.store.Next();
            again.push_back(word->GetKanji() + u"/" + word->GetHira());
        }
    });
    // The join must come before the comparison, since the other thread writes to again without a
    // lock.
    other.join();
    EXPECT_EQ(again, drawn);
}

TEST(WordDrawing, TheDrawFilterLeavesWordsOutAndAStoreWithoutWordsGivesAnEmptyWord) {
    StoreFile file("A\na\nB\nb\n\nx\nx\nY\n?\n");
    file.store.Load();
    file.store.SetDrawFilter(
        [](const Word& word) { return word.GetHira() != u"a" && word.GetHira() != u"?"; });
    platform::SeedRandom(7);
    // Without the filter three of the four possible pairs would differ from "bx", so twenty equal
    // draws leave practically no room for chance.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(file.store.Next()->GetHira(), u"bx");
    }
    // A part whose every word is refused contributes nothing, like an empty part.
    file.store.SetDrawFilter(
        [](const Word& word) { return word.GetHira() != u"x" && word.GetHira() != u"?"; });
    // The second part now adds nothing, so the result is a bare reading from the first part.
    // Either one is right, as the draw is not pinned down here.
    const std::u16string hira = file.store.Next()->GetHira();
    EXPECT_TRUE(hira == u"a" || hira == u"b") << ToUtf8(hira);
    // The store still holds every word.
    EXPECT_EQ(file.store.GetPart(1).size(), 2u);

    WordProducerFile empty;
    // Next returns something that can be dereferenced even when there is nothing to draw: an empty
    // word, both without parts and with one part that is empty.
    EXPECT_EQ(*empty.Next(), Word());
    empty.AddPart(0);
    EXPECT_EQ(*empty.Next(), Word());
}

TEST(WordDrawing, AWordBeyondTheFirst32768OfAPartIsDrawnAndAStoreSaysWhetherItCanDraw) {
    // One part of 40,000 words "<n>" read "a", and a second part of one word.
    std::string bytes;
    for (int n = 0; n < 40000; ++n) {
        bytes += std::to_string(n) + "\r\na\r\n";
    }
    // The leading empty line starts the second part. Its only word, x, ends up at the end of each
    // drawn text.
    bytes += "\r\nx\r\nx\r\n";
    StoreFile file(bytes);
    file.store.Load();
    ASSERT_EQ(file.store.GetPart(0).size(), 40000u);
    EXPECT_TRUE(file.store.CanDraw());
    platform::SeedRandom(1);
    int beyond = 0;
    int highest = -1;
    for (int i = 0; i < 2000; ++i) {
        const std::u16string kanji = file.store.Next()->GetKanji();
        // The last letter comes from the second part. It is checked and then cut off, so that the
        // rest can be read as the number of the word drawn from the first part.
        ASSERT_EQ(kanji.back(), u'x');
        const int n = std::stoi(ToUtf8(kanji.substr(0, kanji.size() - 1)));
        beyond += n >= 32768 ? 1 : 0;
        highest = std::max(highest, n);
    }
    // About 18 % of the draws (7,232 of 40,000 words) fall beyond the generator's own range.
    EXPECT_GT(beyond, 250);
    // Reaching the last hundred words shows that the whole part can be drawn, not just a little
    // beyond 32768. About five of 2,000 even draws would land there, and the fixed seed makes the
    // outcome repeatable.
    EXPECT_GT(highest, 39900);

    // A store whose every word the filter refuses, an empty store and one read from an empty file
    // give no word.
    file.store.SetDrawFilter([](const Word&) { return false; });
    EXPECT_FALSE(file.store.CanDraw());
    // An empty function takes the filter away again, so every word can be drawn as before.
    file.store.SetDrawFilter({});
    EXPECT_TRUE(file.store.CanDraw());
    StoreFile empty("");
    empty.store.Load();
    // This store has one part, though an empty one, so CanDraw must look for words and not merely
    // for parts.
    EXPECT_FALSE(empty.store.CanDraw());
    EXPECT_FALSE(WordProducerFile().CanDraw());
}

} // namespace
