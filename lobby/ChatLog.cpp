// The lobby's daily chat logs: one UTF-16LE file a day in the chat log folder.
#include "lobby/ChatLog.h"

#include "common/foundation/SystemPath.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Writes chat lines to a file named after the day and moves a file of another format out of the
// way. SetAsideForeignLog looks at the first two bytes of the day's file and renames it if they
// are not the byte-order mark; Append creates or extends the file. Append does not check the
// format itself, so the set-aside step has to come before the first line is added.
std::u16string Digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string DayName(const DateTime& date) {
    return Digits(date.year, 4) + Digits(date.month, 2) + Digits(date.day, 2);
}

// Moves `from` to `to` unless `to` exists: one renameat2 with RENAME_NOREPLACE, or, where the
// file system does not offer it, a hard link (which refuses an existing name) and then the
// removal of the old name.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two errors mean the call or its flag is not supported, which the link can replace.
    // Others, such as an existing target, are final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

// write may take only part of the bytes, so the loop continues from where it stopped. An
// interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
// spinning.
bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// The low byte goes first whatever the machine's own byte order: 0x3042 becomes 42 30.
void AppendUtf16Le(std::string& bytes, const std::u16string& text) {
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}

} // namespace

std::u16string ChatLog::FileName(const std::u16string& folder, const DateTime& date) {
    return folder + DayName(date) + u".log";
}

std::u16string ChatLog::OldFileName(const std::u16string& folder, const DateTime& date) {
    return folder + DayName(date) + u"_old.log";
}

bool ChatLog::SetAsideForeignLog(const std::u16string& folder, const DateTime& date) {
    const std::string path = ToSystemPath(FileName(folder, date));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    unsigned char head[2] = {0, 0};
    ssize_t n;
    do {
        n = ::read(fd, head, sizeof head);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    // A file of fewer than two bytes, even an empty one, does not pass this test and is set aside
    // too.
    if (n == 2 && head[0] == 0xFF && head[1] == 0xFE) {
        return false;
    }
    return MoveWithoutReplacing(path, ToSystemPath(OldFileName(folder, date)));
}

bool ChatLog::Append(const std::u16string& folder, const DateTime& now, const std::u16string& text) {
    const std::string folderPath = ToSystemPath(folder);
    struct stat info {};
    // An empty folder text is skipped, as the file name is then relative to the working directory.
    if (!folderPath.empty() && (::stat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
        ::mkdir(folderPath.c_str(), 0777); // one level; a failure shows when the file is opened
    }
    const std::string path = ToSystemPath(FileName(folder, now));
    std::string bytes;
    // O_EXCL tells whether this call created the file, so the byte-order mark is written just
    // once; if the file exists, the second open only appends.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bytes = "\xFF\xFE";
    } else if (errno == EEXIST) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0) {
        return false;
    }
    // The mark, if any, and the line share one buffer, so a new file normally gets both in a
    // single write.
    AppendUtf16Le(bytes, Digits(now.hour, 2) + u":" + Digits(now.minute, 2) + u":" + Digits(now.second, 2) +
                             u" " + text + u"\r\n");
    const bool written = WriteAll(fd, bytes);
    ::close(fd);
    return written;
}
