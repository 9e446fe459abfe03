// The log writer that appends UTF-16LE lines to one file.
#include "common/foundation/LogWriterFile.h"

#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

// Pads with zeros on the left so that the date fields keep their width: 7 at width 2 gives 07. A
// longer number is not cut.
std::u16string Digits(int value, int width) {
    std::u16string text = IntToString(value);
    while (static_cast<int>(text.size()) < width) {
        text.insert(text.begin(), u'0');
    }
    return text;
}

// Loops because write may take just part of the data; an error stops it, and what was already
// written stays in the file.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

LogWriterFile::LogWriterFile(std::u16string path) : path_(std::move(path)) {
    ::unlink(ToSystemPath(path_).c_str());
}

void LogWriterFile::Log(const std::u16string& sourceFile, int line, const std::u16string& text, int level) {
    if (level > threshold) {
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // Fills this call's own struct, since the lock is not yet held and localtime would share one
    // between threads.
    localtime_r(&now, &t);
    std::u16string entry = Digits(t.tm_year + 1900, 4) + Digits(t.tm_mon + 1, 2) + Digits(t.tm_mday, 2) +
                           Digits(t.tm_hour, 2) + Digits(t.tm_min, 2) + Digits(t.tm_sec, 2) + u"[" +
                           IntToString(static_cast<int>(::getpid())) + u"][" +
                           IntToString(static_cast<int>(::syscall(SYS_gettid))) + u"]" + sourceFile + u"(" +
                           IntToString(line) + u") " + text + u"\r\n";
    std::string bytes;
    bytes.reserve(entry.size() * 2 + 2);
    // Low byte first, so U+3042 becomes 42 30.
    for (char16_t c : entry) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }

    // Taken after the line is built, so threads wait just for the file work; lines may therefore
    // land slightly out of time order.
    std::lock_guard<std::mutex> lock(mutex_);
    const int fd = ::open(ToSystemPath(path_).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    // Reached after a successful open, so a failed open leaves the mark to the next line.
    if (!bomWritten_) {
        bytes.insert(0, "\xFF\xFE", 2);
        bomWritten_ = true;
    }
    WriteAll(fd, bytes.data(), bytes.size());
    ::close(fd);
}
