// The one way the programs rewrite a file: a temporary file written whole, synced, then renamed over the old
// one.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// Replaces the file at `path` by `bytes`, going through `tempPath` (the settings store passes its base
// name with ".tmp", the score file and the history their name with ".tmp" appended):
//   1. any old file at `tempPath` is removed and `tempPath` is created anew (never followed if it is a
//      symbolic link), with the permission bits of the old file at `path` when there is one;
//   2. every byte is written, then the file is flushed to the disk (fsync) and closed;
//   3. it is renamed over `path` in one step, and the folder is synced.
// Returns true when `path` holds the new bytes. On any failure (folder not writable, disk full, rename
// refused) returns false with errno telling why; `path` is then exactly as it was and `tempPath` is gone.
// Paths are in the programs' form ("\" or "/"). Safe from any thread; two callers on the same paths at
// once must be kept apart by the caller.
bool ReplaceFileSafely(const std::u16string& path, const std::u16string& tempPath, std::string_view bytes);

// The same with the bytes that `write` puts into a stream (collected in memory first). A stream left in
// a failed state counts as a failure and touches nothing; an exception thrown by `write` propagates
// before any file is touched.
bool ReplaceFileSafely(const std::u16string& path, const std::u16string& tempPath,
                       const std::function<void(std::ostream&)>& write);
