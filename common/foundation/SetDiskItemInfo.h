// Fills a directory-tree entry from the file system's record of it.
#pragma once

#include "common/foundation/DiskItem.h"

#include <sys/stat.h>

// Creation (birth time when `info` carries one, else the last write time), last access and last
// write times in UTC, to the second; the low 32 bits of the size.
void SetDiskItemInfo(DiskItem& item, const struct statx& info);
