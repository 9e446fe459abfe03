// The list of the files last opened or saved, kept in the program's profile.
#pragma once

#include <string>
#include <vector>

// Most recent first, at most `size` full paths, each once. Read from and written to the profile
// (ApplicationProfile) in `section` under the keys "File1" to "File<size>". User-interface thread
// only.
class RecentFileList final {
public:
    explicit RecentFileList(int size = 4, std::u16string section = u"Recent File List");

    // Replaces the list by the entries stored in the profile (missing and empty keys skipped).
    void ReadList();
    // Stores every entry, and an empty value for each unused key, in the profile; a profile that
    // cannot be written keeps its old content.
    void WriteList() const;

    // Puts `path` at the top, removing an equal entry and the oldest one past the size.
    void Add(const std::u16string& path);
    // Removes entry `index` (from 0); nothing when there is none.
    void Remove(int index);

    const std::vector<std::u16string>& GetEntries() const { return entries_; }
    int GetMaximumSize() const { return size_; }

private:
    int size_;
    std::u16string section_;
    std::vector<std::u16string> entries_;
};
