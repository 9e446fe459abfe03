// The settings file of sections and key=value lines, held in memory as sorted maps.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>

// One thread at a time; nothing in it is locked. Names compare by UTF-16 code unit (case-sensitive,
// upper case before lower case).
class IniFile {
public:
    using Keys = std::map<std::u16string, std::u16string>;
    using Sections = std::map<std::u16string, Keys>;

    IniFile() = default;
    virtual ~IniFile() = default;

    // Adds the sections and keys of a file to the map, later lines overwriting earlier values.
    // The file is read whole, in the text form SettingsText tells from its bytes (UTF-16LE after
    // FF FE, as written; else UTF-8, with or without EF BB BF, or Shift-JIS); the mark is not
    // text. Lines end with CR LF, LF or a lone CR in every form, and at the end of the file, with
    // one exception that keeps the programs' own files reading as they always have: in a UTF-16LE
    // file that holds a CR LF, a CR ends the line together with the unit after it and a lone LF is
    // part of the text (a value with a line break reads back whole). ";"
    // outside double quotes starts a comment; a line that starts with "[" (after blanks and tabs)
    // names the section of the lines below it; key lines before the first section are dropped.
    // Throws exec_error (common message 104, "[", the line, "]") for a line that starts with "["
    // and has no "]"; what was read before it stays in the map.
    void Read(std::istream& in);

    // The whole map: FF FE, then per section "[name]" and per key "key=value" (the value in double
    // quotes when it holds ";"), each line ending in CR LF, all UTF-16LE; then flushes the stream.
    void Write(std::ostream& out) const;

    // The stored value, or `defaultValue` when the section or the key is missing. Creates nothing.
    std::u16string GetValue(const std::u16string& section, const std::u16string& key,
                            const std::u16string& defaultValue) const;

    // Stores a value, creating the section and the key when missing.
    void SetValue(const std::u16string& section, const std::u16string& key, const std::u16string& value);

    const Sections& GetSections() const { return sections_; }

private:
    Sections sections_;
};
