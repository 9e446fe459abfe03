// The program's log: one writer per process behind g_logWriter, lines filtered by level.
#include "platform/LogWriter.h"

#include "platform/Utf8.h"

// Callers reach the log through this pointer, and while it is null their lines are dropped without
// being converted. The WriteLog functions leave the level filter to the writer's Log, whereas
// LogHexDump compares the threshold itself, to save formatting bytes nobody will see.
LogWriter* g_logWriter = nullptr;

namespace {

void AppendHexByte(std::u16string& text, unsigned char byte) {
    static const char16_t digits[] = u"0123456789abcdef";
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0F]);
}

} // namespace

void WriteLog(const std::u16string& sourceFile, int line, const std::u16string& text, int level) {
    if (g_logWriter != nullptr) {
        g_logWriter->Log(sourceFile, line, text, level);
    }
}

void WriteLog(const platform::SourceLocation& where, const std::u16string& text, int level) {
    if (g_logWriter != nullptr) {
        g_logWriter->Log(FromUtf8(where.file_name()), static_cast<int>(where.line()), text, level);
    }
}

void LogHexDump(const unsigned char* begin, const unsigned char* end, LogWriter* writer,
                const std::u16string& sourceFile, int line, int level) {
    if (writer == nullptr || level > writer->threshold) {
        return;
    }
    std::u16string text;
    int count = 0;
    for (const unsigned char* p = begin; p < end; ++p) {
        AppendHexByte(text, *p);
        text.push_back(u' ');
        // A full row is written at once and the rest after the loop: 20 bytes give one line of 16
        // and one of 4, and exactly 16 give a single line.
        if (++count == 16) {
            writer->Log(sourceFile, line, text, level);
            text.clear();
            count = 0;
        }
    }
    if (!text.empty()) {
        writer->Log(sourceFile, line, text, level);
    }
}
