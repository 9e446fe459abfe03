// The program's profile: the older settings file of sections and key=value lines, read and written
// key by key.
#pragma once

#include <mutex>
#include <string>

// One per process (GetInstance). The file is Shift-JIS text, UTF-16LE when it starts with FF FE, or
// UTF-8 (SettingsText tells which), and is read afresh by every call, so it always shows what is on
// the disk. Lines end with CR LF, LF or a lone CR. Section and key names ignore case; blanks around
// names and values are dropped, and a value in matching quotes loses them.
// A write changes or adds that one line and keeps every other line byte for byte, saving through a
// temporary file (the path with ".tmp" appended). Safe from any thread.
class ApplicationProfile final {
public:
    static ApplicationProfile& GetInstance();

    // The profile file. Until a program sets it, the program's own folder (where its program file is)
    // and the program file's name with ".ini".
    void SetPath(std::u16string path);
    std::u16string GetPath() const;

    // The number the value starts with (blanks, a sign, decimal digits); `defaultValue` when the key
    // is missing or its value is empty.
    int GetProfileInt(const std::u16string& section, const std::u16string& key, int defaultValue);
    // The value, or `defaultValue` when the key is missing.
    std::u16string GetProfileString(const std::u16string& section, const std::u16string& key,
                                    const std::u16string& defaultValue);
    // Stores the decimal text of `value`; as WriteProfileString.
    bool WriteProfileInt(const std::u16string& section, const std::u16string& key, int value);
    // Replaces the key's line, or adds it at the end of its section (the section at the end of the
    // file when missing; the file is created when missing), in the file's own form (a new file is
    // Shift-JIS). False with errno telling why when the file cannot be read or saved (the file then
    // stays as it was), or EILSEQ when the text has a character a Shift-JIS file cannot hold.
    bool WriteProfileString(const std::u16string& section, const std::u16string& key,
                            const std::u16string& value);

private:
    ApplicationProfile();

    mutable std::mutex mutex_;
    std::u16string path_;
};
