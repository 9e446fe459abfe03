// A table of wide-text fields read from and written to comma-separated Shift-JIS lines.
#include "common/foundation/CSVFile.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/KanjiLine.h"
#include "common/foundation/KanjiReaderSJIS.h"
#include "common/foundation/KanjiWriterSJIS.h"
#include "common/foundation/file_error.h"

#include <algorithm>

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Splits one line into `row`. `field` and `quoted` carry over between lines: a line that ends
// inside quotes leaves its text in `field` with `quoted` set.
void SplitLine(const std::u16string& text, std::vector<std::u16string>& row, std::u16string& field,
               bool& quoted) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = text[i];
        if (!quoted) {
            if (c == u'"' && field.empty()) {
                quoted = true;
                ++i;
            } else if (c == u',') {
                row.push_back(field);
                field.clear();
                ++i;
                while (i < n && IsBlank(text[i])) {
                    ++i;
                }
            } else {
                field.push_back(c);
                ++i;
            }
        } else if (c == u'"') {
            if (i + 1 < n && text[i + 1] == u'"') {
                field.push_back(u'"');
                i += 2;
                continue;
            }
            // The closing quote: blanks and one separator after it are skipped.
            row.push_back(field);
            field.clear();
            quoted = false;
            ++i;
            while (i < n && IsBlank(text[i])) {
                ++i;
            }
            if (i < n) {
                ++i;
            }
        } else {
            field.push_back(c);
            ++i;
        }
    }
    if (!quoted && !field.empty()) {
        row.push_back(field);
        field.clear();
    }
}

bool NeedsQuotes(const std::u16string& field, bool first) {
    if (field.find_first_of(u"\",\r\n") != std::u16string::npos) {
        return true;
    }
    return !first && !field.empty() && IsBlank(field[0]);
}

} // namespace

void CSVFile::Read(std::istream& input) {
    table_.clear();
    KanjiReaderSJIS reader("");
    KanjiWriterSJIS writer("");
    KanjiLine line;
    std::u16string field;
    bool quoted = false;
    std::string bytes;
    while (line.Read(reader, input)) {
        line.Get(writer, bytes);
        if (quoted) {
            // The line continues a quoted field; even an empty line is part of it.
            field += u"\r\n";
        } else if (bytes.empty()) {
            break;
        } else {
            table_.emplace_back();
        }
        SplitLine(ToWide(bytes, true), table_.back(), field, quoted);
    }
    if (quoted && !field.empty()) {
        table_.back().push_back(field);
    }
    std::size_t width = 0;
    for (const auto& row : table_) {
        width = std::max(width, row.size());
    }
    for (auto& row : table_) {
        row.resize(width);
    }
}

void CSVFile::Write(std::ostream& output) const {
    for (const auto& row : table_) {
        std::size_t count = row.size();
        while (count > 0 && row[count - 1].empty()) {
            --count;
        }
        std::string line;
        if (count == 0) {
            // An empty line would end the table when read back: one empty quoted field instead.
            line = "\"\"";
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                line.push_back(',');
            }
            const std::u16string& field = row[i];
            const bool quote = NeedsQuotes(field, i == 0);
            if (quote) {
                line.push_back('"');
            }
            std::u16string doubled;
            doubled.reserve(field.size());
            for (char16_t c : field) {
                doubled.push_back(c);
                if (c == u'"') {
                    doubled.push_back(u'"');
                }
            }
            line += ToNarrow(doubled, true);
            if (quote) {
                line.push_back('"');
            }
        }
        line += "\r\n";
        output.write(line.data(), static_cast<std::streamsize>(line.size()));
        if (output.fail()) {
            throw file_error();
        }
    }
}
