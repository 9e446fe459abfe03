// The log writer that appends UTF-16LE lines to one file.
#pragma once

#include "platform/LogWriter.h"

#include <mutex>
#include <string>

// Each line is "YYYYMMDDhhmmss[pid][tid]source(line) text\r\n" in UTF-16LE, the file starting
// with FF FE. The file is opened, written and closed for every line, so no handle is held
// between lines; a line that cannot be written is lost silently.
class LogWriterFile final : public LogWriter {
public:
    // Deletes any file at `path` (relative paths resolve at each write). Opens nothing.
    explicit LogWriterFile(std::u16string path);

    void Log(const std::u16string& sourceFile, int line, const std::u16string& text, int level) override;

private:
    std::u16string path_;
    // Serialises lines, so that two threads writing the first lines write one byte-order mark
    // and no two lines interleave.
    std::mutex mutex_;
    bool bomWritten_ = false;
};
