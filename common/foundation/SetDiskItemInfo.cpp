// Fills a directory-tree entry from the file system's record of it.
#include "common/foundation/SetDiskItemInfo.h"

#include <ctime>

namespace {

// Turns the three statx times into UTC calendar fields and stores them in the entry with the size,
// dropping the nanoseconds of each stamp.
DateTime ToUtc(const struct statx_timestamp& stamp) {
    const std::time_t seconds = static_cast<std::time_t>(stamp.tv_sec);
    std::tm t{};
    if (gmtime_r(&seconds, &t) == nullptr) {
        return DateTime();
    }
    return DateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

} // namespace

void SetDiskItemInfo(DiskItem& item, const struct statx& info) {
    item.lastWriteTime = ToUtc(info.stx_mtime);
    item.lastAccessTime = ToUtc(info.stx_atime);
    // The fallback reads lastWriteTime, so that field must be assigned before this line.
    item.creationTime = (info.stx_mask & STATX_BTIME) != 0 ? ToUtc(info.stx_btime) : item.lastWriteTime;
    item.size = static_cast<uint32_t>(info.stx_size & 0xFFFFFFFFu);
}
