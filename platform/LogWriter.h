// The program's log: one writer per process behind g_logWriter, lines filtered by level.
#pragma once

#include "platform/SourceLocation.h"

#include <string>

// The levels of log lines; a line is written when its level is at or below the writer's threshold.
enum LogLevel : int {
    kLogFailure = 1, // a system, socket, HTTP or device call that failed, with its error code
    kLogStep = 2,    // start and end of operations, connections made, headers sent
    kLogDetail = 3,  // values received or chosen, hex dumps of data sent and received
    kLogTrace = 4,   // every peer-session message
};

class LogWriter {
public:
    LogWriter() = default;
    virtual ~LogWriter() = default;
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Appends one line when `level` <= threshold. Safe from any thread; never throws.
    virtual void Log(const std::u16string& sourceFile, int line, const std::u16string& text, int level) = 0;

    // The highest level written; 2 after construction. Set by the owner before other threads log.
    int threshold = 2;
};

// The process-wide writer; null in programs that do not log. Set once at start-up and never
// deleted.
extern LogWriter* g_logWriter;

// Logs bytes [begin, end) as "%02x " text, sixteen bytes a line, through `writer`. Formats
// nothing when `level` is above the writer's threshold; an empty range logs nothing.
void LogHexDump(const unsigned char* begin, const unsigned char* end, LogWriter* writer,
                const std::u16string& sourceFile, int line, int level);

// One line through g_logWriter when there is one.
void WriteLog(const std::u16string& sourceFile, int line, const std::u16string& text, int level);

// One line through g_logWriter, placed at `where`: a helper that logs for its caller passes the
// caller's place, so that the line names the code that failed rather than the helper.
void WriteLog(const platform::SourceLocation& where, const std::u16string& text, int level);

// A line from the calling source file (its path relative to the project, as compiled).
#define LOG_LINE(level, text) WriteLog(u"" __FILE__, __LINE__, (text), (level))

// Logs `text` at `level` as a line of the caller's place, then throws `error`: the one way a
// failure is both logged and thrown, so that the two never drift apart.
template <class Error>
[[noreturn]] void LogAndThrow(const std::u16string& text, const Error& error, LogLevel level = kLogFailure,
                              const platform::SourceLocation& where = platform::SourceLocation::current()) {
    WriteLog(where, text, level);
    throw error;
}
