// The list of the files last opened or saved, kept in the program's profile.
#include "word_tools/shell/RecentFileList.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/StringHelper.h"

#include <algorithm>

namespace {

// Keeps a short list of paths in memory and copies it to and from numbered profile keys, entry 0
// under File1. Add and Remove change only the memory, so WriteList has to follow for a change to
// last, and ReadList discards what was not written.
std::u16string EntryKey(int index) {
    return u"File" + IntToString(index + 1);
}

} // namespace

RecentFileList::RecentFileList(int size, std::u16string section)
    : size_(size), section_(std::move(section)) {}

void RecentFileList::ReadList() {
    entries_.clear();
    ApplicationProfile& profile = ApplicationProfile::GetInstance();
    for (int i = 0; i < size_; ++i) {
        std::u16string path = profile.GetProfileString(section_, EntryKey(i), u"");
        // Gaps close up: with File1 and File3 filled and File2 empty, the path of File3 becomes
        // entry 1.
        if (!path.empty() && std::find(entries_.begin(), entries_.end(), path) == entries_.end()) {
            entries_.push_back(std::move(path));
        }
    }
}

void RecentFileList::WriteList() const {
    ApplicationProfile& profile = ApplicationProfile::GetInstance();
    for (int i = 0; i < size_; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        // Blanking the unused keys keeps a removed path from coming back with the next ReadList.
        profile.WriteProfileString(section_, EntryKey(i), index < entries_.size() ? entries_[index] : u"");
    }
}

void RecentFileList::Add(const std::u16string& path) {
    if (path.empty() || size_ <= 0) {
        return;
    }
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    // A new path on a full list of four makes five entries; the last is cut.
    if (entries_.size() > static_cast<std::size_t>(size_)) {
        entries_.resize(static_cast<std::size_t>(size_));
    }
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < entries_.size()) {
        entries_.erase(entries_.begin() + index);
    }
}
