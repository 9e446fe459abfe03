// The one way the programs rewrite a file: a temporary file written whole, synced, then renamed over the old
// one.
#include "common/foundation/ReplaceFileSafely.h"

#include "common/foundation/SystemPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The folder part of a system path, for syncing the rename ("." when it has none).
std::string FolderOf(const std::string& systemPath) {
    const size_t slash = systemPath.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : systemPath.substr(0, slash);
}

// Removes the temporary file after a failure, keeping the errno of the failure.
bool Fail(const std::string& temp, int fd) {
    const int saved = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

} // namespace

bool ReplaceFileSafely(const std::u16string& path, const std::u16string& tempPath, std::string_view bytes) {
    const std::string target = ToSystemPath(path);
    const std::string temp = ToSystemPath(tempPath);

    // A temporary file left by an earlier failed save is replaced, never written through.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        return Fail(temp, fd);
    }
    if (::close(fd) != 0) {
        return Fail(temp, -1);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return Fail(temp, -1);
    }
    // Make the rename itself durable; the new contents are already in place, so a failure here is
    // not a failed save.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool ReplaceFileSafely(const std::u16string& path, const std::u16string& tempPath,
                       const std::function<void(std::ostream&)>& write) {
    std::ostringstream out(std::ios::binary);
    write(out);
    if (!out) {
        errno = EIO;
        return false;
    }
    return ReplaceFileSafely(path, tempPath, out.view());
}
