// CSV reading and writing in the system's own dialect, and what must survive a round trip.
#include "common/foundation/CSVFile.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/KanjiReader.h"
#include "common/foundation/KanjiWriter.h"
#include "common/foundation/file_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Table = std::vector<std::vector<std::u16string>>;

// Asks for the column count row by row, so a table whose rows were not padded shows its uneven
// widths.
Table Cells(const CSVFile& csv) {
    Table table;
    for (unsigned int r = 0; r < csv.GetRowCount(); ++r) {
        table.emplace_back();
        for (unsigned int c = 0; c < csv.GetColumnCount(r); ++c) {
            table.back().push_back(csv.GetCell(r, c));
        }
    }
    return table;
}

// Narrows the text to Shift JIS bytes first, since the reader takes a byte stream.
Table ReadText(const std::u16string& text) {
    CSVFile csv;
    std::istringstream in(ToNarrow(text, true));
    csv.Read(in);
    return Cells(csv);
}

// A row must exist before its fields: AddColumn appends an empty cell, which is then filled
// through the reference GetCell returns. An empty inner vector leaves a row with no columns.
CSVFile Make(const Table& table) {
    CSVFile csv;
    for (const auto& row : table) {
        csv.AddRow();
        const unsigned int r = csv.GetRowCount() - 1;
        for (const auto& field : row) {
            csv.AddColumn(r);
            csv.GetCell(r, csv.GetColumnCount(r) - 1) = field;
        }
    }
    return csv;
}

std::string WriteTable(const Table& table) {
    std::ostringstream out;
    Make(table).Write(out);
    return out.str();
}

TEST(CSVFile, ReadsTheDialect) {
    // Blanks after a comma are skipped, but those at the start of a line or before a comma stay. A
    // quote in the middle of a field is ordinary text. A last comma adds no field, so "a,," has
    // two. Short rows are padded to the widest, as "x" is to three fields.
    struct {
        std::u16string text;
        Table table;
    } const cases[] = {
        {u"a,b,c", {{u"a", u"b", u"c"}}},
        {u"a, b,\t c", {{u"a", u"b", u"c"}}},
        {u"a ,b", {{u"a ", u"b"}}},
        {u"  a,b", {{u"  a", u"b"}}},
        {u"\"a,b\",c", {{u"a,b", u"c"}}},
        {u"\"a\"\"b\"", {{u"a\"b"}}},
        {u"\"a\"  ,b", {{u"a", u"b"}}},
        {u"\"a\"x,b", {{u"a", u"", u"b"}}},
        {u"a,", {{u"a"}}},
        {u"a,,", {{u"a", u""}}},
        {u",a", {{u"", u"a"}}},
        {u"a,\"\"", {{u"a", u""}}},
        {u"   ", {{u"   "}}},
        {u"a\"b,c", {{u"a\"b", u"c"}}},
        {u"a\r\n\r\nb", {{u"a"}}},
        {u"a\r\n   \r\nb", {{u"a"}, {u"   "}, {u"b"}}},
        {u"x\r\na,b,c\r\nd,e", {{u"x", u"", u""}, {u"a", u"b", u"c"}, {u"d", u"e", u""}}},
        {u"漢字,かな\nｶﾅ", {{u"漢字", u"かな"}, {u"ｶﾅ", u""}}},
        {u"\"open", {{u"open"}}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadText(c.text), c.table) << ToNarrow(c.text, true);
    }
}

TEST(CSVFile, EmptyLineEndsTheTableAndTheStreamStaysPastIt) {
    CSVFile csv;
    std::istringstream in("a,b\r\n\r\nnext part");
    csv.Read(in);
    EXPECT_EQ(Cells(csv), Table({{u"a", u"b"}}));
    // The empty line is consumed too, so a caller can go on reading its own data right behind the
    // table.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "next part");

    // Reading again replaces the table.
    std::istringstream second("x");
    csv.Read(second);
    EXPECT_EQ(Cells(csv), Table({{u"x"}}));
    EXPECT_TRUE(second.eof());
}

TEST(CSVFile, BadShiftJISKeepsTheRowsBefore) {
    CSVFile csv;
    std::istringstream in("a\r\nb,c,d\r\n\x82\r\nz\r\n");
    // 0x82 opens a two-byte character and CR cannot be its second byte. The throw comes before any
    // padding, so "a" keeps its single field.
    EXPECT_THROW(csv.Read(in), KanjiReader::cant_convert);
    EXPECT_EQ(Cells(csv), Table({{u"a"}, {u"b", u"c", u"d"}})); // not padded
}

TEST(CSVFile, WritesQuotingOnlyWhereNeeded) {
    // Trailing empty fields are dropped. A row with nothing in it is written as a pair of quotes,
    // because a bare empty line would end the table on reading. A leading blank needs quotes only
    // after a comma, where the reader would skip it.
    struct {
        Table table;
        std::string bytes;
    } const cases[] = {
        {{{u"a", u"", u""}, {u"", u"b"}}, "a\r\n,b\r\n"},
        {{{u"a,b", u"say \"hi\"", u"plain"}}, "\"a,b\",\"say \"\"hi\"\"\",plain\r\n"},
        {{{u"  first", u"x ", u" second"}}, "  first,x ,\" second\"\r\n"},
        {{{u"漢字", u"ｶﾅ"}}, "\x8A\xBF\x8E\x9A,\xB6\xC5\r\n"},
        {{}, ""},
        {{{u"", u""}, {}, {u"a"}}, "\"\"\r\n\"\"\r\na\r\n"},
        {{{u"line\nbreak"}}, "\"line\nbreak\"\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteTable(c.table), c.bytes);
    }
}

// Whatever is written reads back as the same table (trailing empty fields aside, which the reader
// pads back to the widest row; line breaks in fields come back as CR LF).
TEST(CSVFile, WrittenTablesReadBack) {
    const Table tables[] = {
        {{u"a", u"b"}, {u"", u""}, {u"c", u"d"}},
        {{u"a"}, {}, {u"b"}},
        {{u"1", u"name, with comma", u"\"quoted\""}, {u"2", u"  blanks  ", u"\t tab"}},
        {{u"multi\r\nline", u"x"}, {u"\r\n", u"y"}, {u"two\r\n\r\nbreaks", u"z"}, {u"after", u"w"}},
        {{u"\"", u"\"\"", u","}, {u" ", u"", u"\" "}},
        {{u"名前", u"スコア"}, {u"ﾀﾛｳ", u"１２３"}},
    };
    for (const auto& table : tables) {
        const std::string bytes = WriteTable(table);
        CSVFile csv;
        std::istringstream in(bytes);
        csv.Read(in);
        // The reader pads to the widest row, so the expected table is widened the same way: with
        // rows of 1, 0 and 1 fields the middle one comes back as one empty field.
        Table expected = table;
        std::size_t width = 0;
        for (const auto& row : expected) {
            width = std::max(width, row.size());
        }
        for (auto& row : expected) {
            row.resize(width);
        }
        EXPECT_EQ(Cells(csv), expected) << bytes;
    }
    // A lone LF inside a field comes back as CR LF, and the rows after it are kept.
    std::istringstream in(WriteTable({{u"a\nb"}, {u"c"}}));
    CSVFile csv;
    csv.Read(in);
    EXPECT_EQ(Cells(csv), Table({{u"a\r\nb"}, {u"c"}}));
}

TEST(CSVFile, TableAccess) {
    CSVFile csv;
    EXPECT_EQ(csv.GetRowCount(), 0u);
    // Counting the columns of a missing row gives 0, while GetCell and AddColumn throw
    // out_of_range for an index past the end.
    EXPECT_EQ(csv.GetColumnCount(5), 0u);
    csv.AddRow();
    EXPECT_EQ(csv.GetColumnCount(0), 0u);
    csv.AddColumn(0);
    csv.AddColumn(0);
    csv.GetCell(0, 1).push_back(u'x'); // the new cell is empty
    EXPECT_EQ(csv.GetColumnCount(0), 2u);
    EXPECT_EQ(csv.GetCell(0, 0), u"");
    EXPECT_EQ(std::as_const(csv).GetCell(0, 1), u"x");
    EXPECT_THROW(csv.GetCell(0, 2), std::out_of_range);
    EXPECT_THROW(csv.AddColumn(1), std::out_of_range);
    csv.Clear();
    EXPECT_EQ(csv.GetRowCount(), 0u);
}

TEST(CSVFile, WriteFailures) {
    const CSVFile csv = Make({{u"a"}, {u"b"}});
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_THROW(csv.Write(failed), file_error);

    // The euro sign cannot be converted. The first row is already in the stream when the second
    // throws, and nothing of the failed row follows it.
    const CSVFile euro = Make({{u"ok"}, {u"€"}});
    std::ostringstream out;
    EXPECT_THROW(euro.Write(out), KanjiWriter::cant_convert);
    EXPECT_EQ(out.str(), "ok\r\n");
}

} // namespace
