// The settings file format: exact bytes written, and how every kind of line reads.
#include "common/foundation/IniFile.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/exec_error.h"
#include "platform/Utf8.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

IniFile ReadText(const std::u16string& text, bool bom = true) {
    std::istringstream in(Utf16Le(text, bom));
    IniFile file;
    file.Read(in);
    return file;
}

std::string Written(const IniFile& file) {
    std::ostringstream out;
    file.Write(out);
    return out.str();
}

} // namespace

TEST(IniFile, WritesSortedSectionsAndKeysAndQuotesValuesWithSemicolons) {
    IniFile file;
    file.SetValue(u"b", u"z", u"1");
    file.SetValue(u"Settings", u"name", u"[abc]");
    file.SetValue(u"Settings", u"Name", u"漢字");
    file.SetValue(u"Settings", u"server", u"host;port");
    file.SetValue(u"a", u"k", u"");
    file.SetValue(u"Empty", u"x", u"old");
    file.SetValue(u"Empty", u"x", u"new");
    EXPECT_EQ(Written(file), Utf16Le(u"[Empty]\r\nx=new\r\n"
                                     u"[Settings]\r\nName=漢字\r\nname=[abc]\r\nserver=\"host;port\"\r\n"
                                     u"[a]\r\nk=\r\n"
                                     u"[b]\r\nz=1\r\n"));
}

TEST(IniFile, WhatIsWrittenReadsBackTheSame) {
    IniFile file;
    const std::u16string values[] = {
        u"plain",      u"with blank",          u"a;b;c", u"[abc]", u"x[y", u"]", u"漢字かな",
        u"trailing  ", u"=starts with equals", u""};
    int n = 0;
    for (const std::u16string& v : values) {
        std::u16string section = u"S";
        section.push_back(static_cast<char16_t>(u'0' + n % 3));
        std::u16string key = u"key";
        key.push_back(static_cast<char16_t>(u'a' + n));
        file.SetValue(section, key, v);
        ++n;
    }
    std::istringstream in(Written(file));
    IniFile again;
    again.Read(in);
    EXPECT_EQ(again.GetSections(), file.GetSections());
}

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
        {"LF alone does not end a line", u"[S]\r\nk=v\nj=w\r\n", {{u"S", {{u"k", u"v\nj=w"}}}}},
        {"the unit after CR is dropped whatever it is", u"[S]\rXk=v\r\n", {{u"S", {{u"k", u"v"}}}}},
        {"a last line without CR counts", u"[S]\r\nk=v", {{u"S", {{u"k", u"v"}}}}},
        {"names are case-sensitive",
         u"[S]\r\nk=1\r\n[s]\r\nK=2\r\n",
         {{u"S", {{u"k", u"1"}}}, {u"s", {{u"K", u"2"}}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(c.text).GetSections(), c.expected) << c.what;
    }
}

TEST(IniFile, TheFirstTwoBytesAreDroppedWhateverTheyAre) {
    // Without a byte-order mark the "[" is lost, so nothing has a section.
    EXPECT_TRUE(ReadText(u"[S]\r\nk=v\r\n", false).GetSections().empty());
    EXPECT_TRUE(ReadText(u"", true).GetSections().empty());
    std::istringstream odd(Utf16Le(u"[S]\r\nk=v") + "\x41");
    IniFile file;
    file.Read(odd);
    EXPECT_EQ(file.GetValue(u"S", u"k", u"-"), u"v");
}

TEST(IniFile, AnOpenBracketWithoutCloseFailsWithTheLine) {
    struct Case {
        std::u16string text;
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
            ADD_FAILURE() << "no error for " << ToUtf8(c.line);
        } catch (const exec_error& e) {
            EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(104) + u"[" + c.line + u"]");
        }
    }
}

TEST(IniFile, GetValueGivesTheDefaultAndCreatesNothing) {
    IniFile file = ReadText(u"[S]\r\nk=v\r\nempty=\r\n");
    EXPECT_EQ(file.GetValue(u"S", u"k", u"d"), u"v");
    EXPECT_EQ(file.GetValue(u"S", u"empty", u"d"), u"");
    EXPECT_EQ(file.GetValue(u"S", u"K", u"d"), u"d");
    EXPECT_EQ(file.GetValue(u"T", u"k", u"d"), u"d");
    EXPECT_EQ(file.GetSections().size(), 1u);
    EXPECT_EQ(file.GetSections().at(u"S").size(), 2u);
}
