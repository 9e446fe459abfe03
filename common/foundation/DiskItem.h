// One entry of a listed directory tree: its kind, full path, times and size.
#pragma once

#include "common/foundation/DateTime.h"
#include "common/foundation/SystemPath.h"

#include <cstdint>
#include <string>

class DiskItem {
public:
    static constexpr int kDirectory = 0;
    static constexpr int kFile = 1;

    // `itemSystemPath`: the entry's path as the system names it, when it differs from the name's
    // own system form (see GetSystemPath); empty when it does not.
    DiskItem(int itemKind, std::u16string itemName, std::string itemSystemPath = {})
        : kind(itemKind), name_(std::move(itemName)), systemPath_(std::move(itemSystemPath)) {}
    virtual ~DiskItem() = default;
    DiskItem(const DiskItem&) = delete;
    DiskItem& operator=(const DiskItem&) = delete;

    // The entry's full path as built while listing: the listed root exactly as the caller gave it,
    // entries below it their parent's path, a separator and their own name.
    std::u16string GetName() const { return name_; }
    // The entry's path as the system names it, byte for byte: ToSystemPath(GetName()), except for
    // an entry listed with a name that is not valid UTF-8 (DiskOperator::GetLevelOfEveryName),
    // whose GetName shows such bytes as U+FFFD and leads to no file.
    std::string GetSystemPath() const { return systemPath_.empty() ? ToSystemPath(name_) : systemPath_; }
    // True when GetName leads to the entry itself (its system form is the entry's true path).
    bool IsNameExact() const { return systemPath_.empty() || systemPath_ == ToSystemPath(name_); }

    // 0 for a directory, 1 for a file.
    int kind;
    // In UTC, to the second; zero until filled by SetDiskItemInfo. The creation time is the file
    // system's birth time where it keeps one, else the last write time.
    DateTime creationTime;
    DateTime lastAccessTime;
    DateTime lastWriteTime;
    // The low 32 bits of the size in bytes.
    uint32_t size = 0;

private:
    std::u16string name_;
    std::string systemPath_;
};
