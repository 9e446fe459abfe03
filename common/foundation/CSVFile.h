// A table of wide-text fields read from and written to comma-separated Shift-JIS lines.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The dialect is the system's own:
// - A field is quoted when it starts with a double quote; inside quotes "" is one double quote,
//   and after the closing quote blanks (space, tab) and then one separator character are skipped.
// - Blanks after a comma are skipped; other blanks belong to the field.
// - A line ending with a comma has no empty last field; a line of blanks is one field.
// - A line ending inside quotes continues the field on the next line, with a CR LF between the
//   two parts.
// - An empty line (outside quotes) ends the table: the lines after it are not read.
// - After reading, every row is padded with empty fields to the width of the widest row.
// Writing quotes a field that holds a double quote, a comma, a CR or a LF, or that starts with a
// blank and is not its row's first field (so that it reads back unchanged, line breaks coming back
// as CR LF), leaves out the trailing empty fields of a row, and writes a row without any non-empty
// field as "" so that it reads back as a row instead of ending the table. Every line ends with
// CR LF.
//
// One thread at a time. Row and column indexes are checked (std::out_of_range).
class CSVFile {
public:
    CSVFile() = default;
    virtual ~CSVFile() = default;

    // Clears the table and reads rows until the end of the stream or the first empty line (the
    // stream is left just past it). Throws KanjiReader::cant_convert for bytes that are not
    // Shift-JIS; the table then holds the rows read before the failing line, unpadded.
    void Read(std::istream& input);

    // Writes every row as one line. Throws KanjiWriter::cant_convert for text that Shift-JIS cannot
    // hold and file_error "File Error." when the stream refuses a write; the rows before stay
    // written.
    void Write(std::ostream& output) const;

    unsigned int GetRowCount() const { return static_cast<unsigned int>(table_.size()); }
    // Appends a row without fields.
    void AddRow() { table_.emplace_back(); }
    // Appends an empty field to the row.
    void AddColumn(unsigned int row) { table_.at(row).emplace_back(); }
    // The number of fields of the row; 0 when the table has no rows, whatever the index.
    unsigned int GetColumnCount(unsigned int row) const {
        return table_.empty() ? 0 : static_cast<unsigned int>(table_.at(row).size());
    }
    std::u16string& GetCell(unsigned int row, unsigned int column) { return table_.at(row).at(column); }
    const std::u16string& GetCell(unsigned int row, unsigned int column) const {
        return table_.at(row).at(column);
    }
    // Removes every row.
    void Clear() { table_.clear(); }

private:
    std::vector<std::vector<std::u16string>> table_;
};
