// The settings file format: exact bytes written, and how every kind of line reads.
#include "common/foundation/IniFile.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/exec_error.h"
#include "platform/Utf8.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Drives IniFile through in-memory streams and checks either the exact bytes it writes or the
// section map it holds after a read. ReadText turns UTF-16 text into UTF-16LE bytes and parses
// them into a fresh object, while Written collects the output bytes for comparison or for a second
// read. Tests that vary the encoding build their own byte strings and call Read directly. Most
// tests walk a local table whose label is printed on a mismatch, with a new IniFile for each row
// so that no entry leaks into the next one.
IniFile ReadText(const std::u16string& text, bool bom = true) {
    std::istringstream in(Utf16Le(text, bom));
    IniFile file;
    file.Read(in);
    return file;
}

// The result is raw bytes with the leading FF FE still in place, so it can be fed straight back
// into Read.
std::string Written(const IniFile& file) {
    std::ostringstream out;
    file.Write(out);
    return out.str();
}

} // namespace

// Entries go in out of order, and the output must come out by code unit value: capitals sort
// before small letters, so Empty and Settings precede a and b, and Name precedes name as a
// separate key.
TEST(IniFile, WritesSortedSectionsAndKeysAndQuotesValuesWithSemicolons) {
    IniFile file;
    file.SetValue(u"b", u"z", u"1");
    file.SetValue(u"Settings", u"name", u"[abc]");
    file.SetValue(u"Settings", u"Name", u"漢字");
    file.SetValue(u"Settings", u"server", u"host;port");
    file.SetValue(u"a", u"k", u"");
    file.SetValue(u"Empty", u"x", u"old");
    // Setting the same key again replaces the value, so the output holds x=new once and no trace
    // of old.
    file.SetValue(u"Empty", u"x", u"new");
    EXPECT_EQ(Written(file), Utf16Le(u"[Empty]\r\nx=new\r\n"
                                     u"[Settings]\r\nName=漢字\r\nname=[abc]\r\nserver=\"host;port\"\r\n"
                                     u"[a]\r\nk=\r\n"
                                     u"[b]\r\nz=1\r\n"));
}

TEST(IniFile, WhatIsWrittenReadsBackTheSame) {
    IniFile file;
    // Most of these would be misread if written carelessly: a bare semicolon starts a comment,
    // brackets look like a section, and a leading equals sign sits right behind the separator. The
    // LF inside the last value survives because the written file uses CR LF, where LF alone is
    // text.
    const std::u16string values[] = {u"plain",
                                     u"with blank",
                                     u"a;b;c",
                                     u"[abc]",
                                     u"x[y",
                                     u"]",
                                     u"漢字かな",
                                     u"trailing  ",
                                     u"=starts with equals",
                                     u"",
                                     u"a pasted\nline break"};
    int n = 0;
    for (const std::u16string& v : values) {
        std::u16string section = u"S";
        // Spreads the eleven values over sections S0 to S2 under keys keya to keyk. With n = 4,
        // x[y lands in S1 as keye, so each section holds several neighbouring entries.
        section.push_back(static_cast<char16_t>(u'0' + n % 3));
        std::u16string key = u"key";
        key.push_back(static_cast<char16_t>(u'a' + n));
        file.SetValue(section, key, v);
        ++n;
    }
    std::istringstream in(Written(file));
    IniFile again;
    again.Read(in);
    // Comparing whole maps also catches a stray section or key that a check of each value would
    // miss.
    EXPECT_EQ(again.GetSections(), file.GetSections());
}

// Some results are easy to break by tidying the parser: a key ends at its first blank, so "two
// words=v" yields the key two with an empty value, and a comment is cut off without trimming the
// blank before it.
TEST(IniFile, ReadsEveryKindOfLine) {
    using Entries = IniFile::Sections;
    struct Case {
        const char* what;
        std::u16string text;
        Entries expected;
    } const cases[] = {
        {"blanks around = and a comment keep the trailing blank",
         u"[S]\r\nkey = value ; note\r\n",
         {{u"S", {{u"key", u"value "}}}}},
        {"a quoted value keeps its semicolon",
         u"[S]\r\nkey = \"a;b\" ; note\r\n",
         {{u"S", {{u"key", u"a;b"}}}}},
        {"an unclosed quote reads to the end", u"[S]\r\nkey=\"abc\r\n", {{u"S", {{u"key", u"abc"}}}}},
        {"an unquoted value stops at a quote", u"[S]\r\nkey=ab\"cd\r\n", {{u"S", {{u"key", u"ab"}}}}},
        {"a key with a blank inside", u"[S]\r\ntwo words=v\r\n", {{u"S", {{u"two", u""}}}}},
        {"a word alone", u"[S]\r\nword\r\n", {{u"S", {{u"word", u""}}}}},
        {"a second = stays in the value", u"[S]\r\nk==v\r\n", {{u"S", {{u"k", u"=v"}}}}},
        {"a value in brackets is a value",
         u"[S]\r\nname=[abc]\r\nafter=1\r\n",
         {{u"S", {{u"name", u"[abc]"}, {u"after", u"1"}}}}},
        {"text after ] is ignored and blanks may lead", u"  [S]junk\r\nk=v\r\n", {{u"S", {{u"k", u"v"}}}}},
        {"text before [ makes a key line", u"[S]\r\nx[T]y\r\n", {{u"S", {{u"x[T]y", u""}}}}},
        {"[] is a key", u"[S]\r\n[]\r\n", {{u"S", {{u"[]", u""}}}}},
        {"keys before the first section are dropped", u"k=v\r\n[S]\r\nj=w\r\n", {{u"S", {{u"j", u"w"}}}}},
        {"a section seen twice is merged, the later value winning",
         u"[S]\r\na=1\r\nb=2\r\n[T]\r\n[S]\r\na=3\r\n",
         {{u"S", {{u"a", u"3"}, {u"b", u"2"}}}}},
        {"comment lines and empty lines", u"[S]\r\n\r\n; note\r\n;x\r\nk=v\r\n", {{u"S", {{u"k", u"v"}}}}},
        {"in a file with CR LF, LF alone is text", u"[S]\r\nk=v\nj=w\r\n", {{u"S", {{u"k", u"v\nj=w"}}}}},
        {"in a file with CR LF, the unit after CR is dropped whatever it is",
         u"[S]\rXk=v\r\n",
         {{u"S", {{u"k", u"v"}}}}},
        {"a last line without CR counts", u"[S]\r\nk=v", {{u"S", {{u"k", u"v"}}}}},
        {"names are case-sensitive",
         u"[S]\r\nk=1\r\n[s]\r\nK=2\r\n",
         {{u"S", {{u"k", u"1"}}}, {u"s", {{u"K", u"2"}}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(c.text).GetSections(), c.expected) << c.what;
    }
}

// Line ends of files saved by hand: LF, a lone CR and CR LF each end a line, and nothing after a
// line end is lost. A UTF-16LE file counts as saved by hand when it holds no CR LF at all.
TEST(IniFile, EveryLineEndEndsALineInAFileSavedByHand) {
    using Entries = IniFile::Sections;
    // One map serves all rows. If the character after a lone CR were dropped here, as it is in a
    // UTF-16LE file containing CR LF, the k of "k=v" would vanish and the comparison would fail.
    const Entries two = {{u"S", {{u"j", u"w"}, {u"k", u"v"}}}};
    struct Case {
        const char* what;
        std::string bytes;
        Entries expected;
    } const cases[] = {
        {"UTF-16LE with LF", Utf16Le(u"[S]\nk=v\nj=w\n"), two},
        {"UTF-16LE with a lone CR: the next character stays", Utf16Le(u"[S]\rk=v\rj=w"), two},
        {"UTF-8 with a lone CR: the next character stays", "[S]\rk=v\rj=w\r", two},
        {"UTF-8 with the three ends mixed", "[S]\rk=v\nj=w\r\n", two},
        {"UTF-8: CR CR LF is a line end and an empty line", "[S]\r\r\nk=v\r\nj=w", two},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        IniFile file;
        file.Read(in);
        EXPECT_EQ(file.GetSections(), c.expected) << c.what;
    }
}

// The same settings as a person's text editor may save them: every form gives the same map, which
// is written back in the programs' own form and reads back the same.
TEST(IniFile, ReadsTheSameSettingsWhateverTextFormTheFileWasSavedIn) {
    const std::vector<std::u16string> lines = {
        u"; written by hand",
        u"[Settings]",
        u"PlayerName=ぱるむ",
        u"WinPoint = 500",
        u"WordLocationURL=http://example.org/word_location.pl",
        u"[Mine]",
        u"note=漢字とかな ; kept",
    };
    // The note keeps the blank in front of its semicolon and loses the rest, while the blanks
    // around the equals sign of WinPoint disappear.
    const IniFile::Sections expected = {
        {u"Mine", {{u"note", u"漢字とかな "}}},
        {u"Settings",
         {{u"PlayerName", u"ぱるむ"},
          {u"WinPoint", u"500"},
          {u"WordLocationURL", u"http://example.org/word_location.pl"}}},
    };
    // Appends the line end after the last line too, which is why the row without a final line end
    // cuts two characters off the CR LF text.
    const auto joined = [&lines](const std::u16string& end) {
        std::u16string text;
        for (const std::u16string& line : lines) {
            text += line + end;
        }
        return text;
    };
    const std::string utf8Mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"UTF-16LE with FF FE and CR LF, as the programs write", Utf16Le(joined(u"\r\n"))},
        {"UTF-16LE with FF FE and LF", Utf16Le(joined(u"\n"))},
        {"UTF-16LE with FF FE and a lone CR", Utf16Le(joined(u"\r"))},
        {"UTF-8 with LF", ToUtf8(joined(u"\n"))},
        {"UTF-8 with EF BB BF and CR LF", utf8Mark + ToUtf8(joined(u"\r\n"))},
        {"UTF-8 with EF BB BF and LF", utf8Mark + ToUtf8(joined(u"\n"))},
        {"UTF-8 with a lone CR", ToUtf8(joined(u"\r"))},
        {"UTF-8 with CR LF and no line end after the last line",
         ToUtf8(joined(u"\r\n").substr(0, joined(u"\r\n").size() - 2))},
        {"Shift-JIS with CR LF", ToNarrow(joined(u"\r\n"), true)},
        {"Shift-JIS with LF", ToNarrow(joined(u"\n"), true)},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        IniFile file;
        file.Read(in);
        EXPECT_EQ(file.GetSections(), expected) << c.what;
        const std::string written = Written(file);
        // Whatever encoding was read, the output must start with the UTF-16LE mark; the encoding
        // of the source file is not carried over.
        EXPECT_EQ(written.substr(0, 2), "\xFF\xFE") << c.what;
        std::istringstream back(written);
        IniFile again;
        again.Read(back);
        EXPECT_EQ(again.GetSections(), expected) << c.what;
    }
}

// Files at the edges of the forms read without a crash, without an error and without stray text.
TEST(IniFile, FilesAtTheEdgesOfTheFormsReadQuietly) {
    using Entries = IniFile::Sections;
    // The literal with FD FF is split before its b because b is a hex digit and would otherwise be
    // taken into the escape. In the lead byte row, 82 cannot pair with LF, so it alone becomes
    // U+FFFD and the next line still yields j.
    struct Case {
        const char* what;
        std::string bytes;
        Entries expected;
    } const cases[] = {
        {"an empty file", "", {}},
        {"FF FE alone", "\xFF\xFE", {}},
        {"EF BB BF alone", "\xEF\xBB\xBF", {}},
        {"one byte", "k", {}},
        {"one byte that is no text", "\xFF", {}},
        {"UTF-16LE: a lone last byte is dropped", Utf16Le(u"[S]\r\nk=v") + "\x41", {{u"S", {{u"k", u"v"}}}}},
        {"plain ASCII without a mark, a backslash and a tilde in it",
         "[S]\nPath=C:\\dir\\~x\n",
         {{u"S", {{u"Path", u"C:\\dir\\~x"}}}}},
        {"bytes neither UTF-8 nor Shift-JIS each stand for U+FFFD",
         "[S]\nk=a\xFD\xFF"
         "b\nj=w\n",
         {{u"S", {{u"j", u"w"}, {u"k", u"a\uFFFD\uFFFDb"}}}}},
        {"a Shift-JIS lead byte before a line end keeps the line end",
         "[S]\nk=\x82\nj=\x82\xA0\n",
         {{u"S", {{u"j", u"あ"}, {u"k", u"\uFFFD"}}}}},
        {"after EF BB BF a malformed sequence stands for U+FFFD",
         "\xEF\xBB\xBF[S]\nk=\xE3\x81\nj=\xE3\x81\x82\n",
         {{u"S", {{u"j", u"あ"}, {u"k", u"\uFFFD"}}}}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        IniFile file;
        // A throw is recorded without ending the loop, so the map is still compared and the
        // remaining rows still run.
        EXPECT_NO_THROW(file.Read(in)) << c.what;
        EXPECT_EQ(file.GetSections(), c.expected) << c.what;
    }
}

TEST(IniFile, AnOpenBracketWithoutCloseFailsWithTheLine) {
    struct Case {
        std::u16string text;
        // The text expected in the error. It stops at the semicolon but keeps leading blanks: in "
        // [a;comment]" the closing bracket belongs to the comment, so the section counts as
        // unclosed and "  [a" is reported.
        std::u16string line;
    } const cases[] = {
        {u"[S]\r\nk=v\r\n[broken\r\n", u"[broken"},
        {u"  [a;comment]\r\n", u"  [a"},
    };
    for (const Case& c : cases) {
        std::istringstream in(Utf16Le(c.text));
        IniFile file;
        try {
            file.Read(in);
            // Reached only when Read returns normally; without it, a missing error would let the
            // test pass.
            ADD_FAILURE() << "no error for " << ToUtf8(c.line);
        } catch (const exec_error& e) {
            // The message is common text 104 followed by the line in brackets, so the first row
            // ends in "[[broken]".
            EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(104) + u"[" + c.line + u"]");
        }
    }
}

TEST(IniFile, GetValueGivesTheDefaultAndCreatesNothing) {
    IniFile file = ReadText(u"[S]\r\nk=v\r\nempty=\r\n");
    EXPECT_EQ(file.GetValue(u"S", u"k", u"d"), u"v");
    // A key that is present with an empty value counts as found, so the default is not used.
    EXPECT_EQ(file.GetValue(u"S", u"empty", u"d"), u"");
    EXPECT_EQ(file.GetValue(u"S", u"K", u"d"), u"d");
    EXPECT_EQ(file.GetValue(u"T", u"k", u"d"), u"d");
    // The lookups of K and T above must not insert anything: there is still one section, holding
    // only k and empty.
    EXPECT_EQ(file.GetSections().size(), 1u);
    EXPECT_EQ(file.GetSections().at(u"S").size(), 2u);
}
