// Tests, lists, makes, deletes and copies files and directory trees.
#include "common/foundation/DiskOperator.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/DiskFile.h"
#include "common/foundation/SetDiskItemInfo.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Path operations refuse wildcard paths through this test, before any system call could take "*"
// or "?" as ordinary name characters.
bool HasWildcard(const std::u16string& path) {
    return path.find_first_of(u"*?") != std::u16string::npos;
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// The path with a separator at its end, of the kind it already uses last ("\" when it has none).
std::u16string WithSeparator(const std::u16string& path) {
    if (!path.empty() && IsSeparator(path.back())) {
        return path;
    }
    // The last separator decides: "a/b\c" gets "\", "/home/a" gets "/", and "data" gets "\". An
    // empty path becomes a lone "\", so the result is non-empty.
    const size_t last = path.find_last_of(u"\\/");
    return path + (last == std::u16string::npos ? u'\\' : path[last]);
}

// Either pointer may be null, so callers can ask for the number, the text, both or neither.
void Report(int error, const std::u16string& text, int* code, std::u16string* message) {
    if (code != nullptr) {
        *code = error;
    }
    if (message != nullptr) {
        *message = text;
    }
}

// With `follow` false a symbolic link is described itself, with true its target is. On failure
// errno holds the reason, which callers pass on.
bool StatOf(const std::string& systemPath, bool follow, struct statx& info) {
    const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    return ::statx(AT_FDCWD, systemPath.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) == 0;
}

// "*" any run, "?" one character; case ignored. "*.*" matches every name, with a dot or without.
bool MatchPattern(const std::u16string& pattern, const std::u16string& name) {
    // The general loop would demand a real dot for "*.*" and so reject a name such as "README";
    // this shortcut accepts it.
    if (pattern == u"*.*" || pattern == u"*") {
        return true;
    }
    const std::u16string p = ToUpper(pattern);
    const std::u16string n = ToUpper(name);
    size_t pi = 0, ni = 0, starP = std::u16string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == u'*') {
            // Remembers the star and the name position where its run begins, taking the run as
            // empty at first.
            starP = pi++;
            starN = ni;
        } else if (starP != std::u16string::npos) {
            // On a mismatch the latest star takes one more character and matching resumes behind
            // it. For "a*c" and "abcbc", the star first covers "b", but text remains after "c", so
            // it grows to "bcb" and the last "c" matches.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "ab*" accepts "ab"; any other leftover pattern
    // character makes the match fail.
    while (pi < p.size() && p[pi] == u'*') {
        ++pi;
    }
    return pi == p.size();
}

// One name of a directory: as the programs show it, and as the system holds it.
struct ListedName {
    std::u16string name;
    std::string bytes;
};

// The names in a directory other than "." and "..", sorted by their shown form; false when it
// cannot be read.
bool ListNames(const std::string& systemPath, std::vector<ListedName>& names) {
    DIR* dir = ::opendir(systemPath.c_str());
    if (dir == nullptr) {
        return false;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // has to be zero beforehand.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.push_back(ListedName{FromUtf8(entry->d_name), entry->d_name});
        }
    }
    // Saved before closedir and the sort can change it, and put back below so that DeleteTree can
    // report why the listing failed.
    const int error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) {
        return DiskOperator::CompareNames(a.name, b.name) < 0;
    });
    errno = error;
    return error == 0;
}

// GetLevel of the directory `path` whose true path is `system`. With `everyName`, entries are
// found by the names the system holds, so a name that is not valid UTF-8 is listed too (its shown
// form has U+FFFD, its item keeps the true path); without it, by their shown names, which leads
// to no entry for such a name.
int ListLevel(const std::u16string& path, const std::string& system, DiskDirectory& directory,
              const std::u16string& pattern, bool everyName) {
    struct statx info {};
    // The named directory itself may be reached through a link, so this check follows links,
    // unlike the first check of each entry below.
    if (path.empty() || !StatOf(system, true, info) || !S_ISDIR(info.stx_mode)) {
        return -1;
    }
    std::vector<ListedName> names;
    ListNames(system, names);
    const std::u16string prefix = WithSeparator(path);
    // A system path already ending in "/", such as the root, must not get a second one, because
    // the prefix becomes part of the stored true path.
    const std::string systemPrefix = !system.empty() && system.back() == '/' ? system : system + "/";
    for (const ListedName& listed : names) {
        if (!MatchPattern(pattern, listed.name)) {
            continue;
        }
        // A symbolic link is listed as what it points to, unless that is a directory: walking never
        // leaves the tree through a link.
        const std::u16string entryPath = prefix + listed.name;
        const std::string shownSystem = ToSystemPath(entryPath);
        const std::string entrySystem = everyName ? systemPrefix + listed.bytes : shownSystem;
        struct statx entry {};
        // The first call looks at the entry itself. For a link the second call overwrites `entry`
        // with the target's data, so a link to a file gets the target's kind, size and times.
        if (!StatOf(entrySystem, false, entry) ||
            (S_ISLNK(entry.stx_mode) && (!StatOf(entrySystem, true, entry) || S_ISDIR(entry.stx_mode)))) {
            continue; // gone meanwhile, a dangling link or a link to a directory
        }
        // Left empty when the shown name leads to the same path; DiskItem then derives the system
        // path from the name and counts the name as exact.
        std::string truePath = entrySystem != shownSystem ? entrySystem : std::string();
        std::unique_ptr<DiskItem> item;
        if (S_ISDIR(entry.stx_mode)) {
            item = std::make_unique<DiskDirectory>(entryPath, std::move(truePath));
        } else {
            item = std::make_unique<DiskFile>(entryPath, std::move(truePath));
        }
        SetDiskItemInfo(*item, entry);
        directory.children.push_back(std::move(item));
    }
    return 1;
}

// Copies one file's bytes, permission bits and times; never overwrites. A half-made copy is removed.
// On failure errno tells why.
bool CopyOneFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    struct stat st {};
    int out = -1;
    // O_EXCL makes an existing destination fail with EEXIST instead of being truncated. fstat has
    // to run first because its mode is used to create the new file, where the process's umask
    // still applies.
    if (::fstat(in, &st) != 0 ||
        (out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777)) <
            0) {
        // close may change errno, so the original reason is kept across it.
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    int error = 0;
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            // A read interrupted by a signal is tried again; any other error ends the loop through
            // its condition.
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        // write may take fewer bytes than asked. If 4096 of 65536 are taken, the next call starts
        // at offset 4096 with 61440 left.
        for (ssize_t done = 0; done < n && error == 0;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w >= 0) {
                done += w;
            } else if (errno != EINTR) {
                error = errno;
            }
        }
    }
    if (error == 0) {
        // Set after the last write, since writing would move the modification time again. The
        // result is not checked, so a copy can succeed without its times.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    ::close(in);
    // close can report a write error that was held back until now. It counts only if nothing
    // failed earlier, which keeps the first cause.
    if (::close(out) != 0 && error == 0) {
        error = errno;
    }
    // Reaching this point means the O_EXCL open created the file, so the unlink removes this
    // call's own output and not a file that was there before.
    if (error != 0) {
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

// Lists the entries below `directory` (`pattern` at its own level, every entry deeper down).
void FillTree(DiskOperator& disk, DiskDirectory& directory, const std::u16string& pattern) {
    // The call goes through the virtual GetLevel, so a derived class that replaces it also changes
    // what trees contain. The pattern filters directories too: with "*.txt" a folder "sub" is
    // dropped together with its contents.
    disk.GetLevel(directory.GetName(), directory, pattern);
    for (const auto& child : directory.children) {
        if (child->kind == DiskItem::kDirectory) {
            FillTree(disk, static_cast<DiskDirectory&>(*child), u"*.*");
        }
    }
}

} // namespace

int DiskOperator::CompareNames(const std::u16string& a, const std::u16string& b) {
    // "a" comes before "B" because the folded texts decide. "a" and "A" fold alike, so the exact
    // text puts "A" first, which gives names differing only in case a fixed order.
    const int folded = ToUpper(a).compare(ToUpper(b));
    return folded != 0 ? folded : a.compare(b);
}

bool DiskOperator::IsDirectory(const std::u16string& path) {
    if (path.empty() || HasWildcard(path)) {
        return false;
    }
    std::u16string copy = path;
    // One trailing separator is dropped, but a path that is a single separator stays whole, since
    // removing it would leave an empty path.
    if (copy.size() > 1 && IsSeparator(copy.back())) {
        copy.pop_back();
    }
    struct statx info {};
    return StatOf(ToSystemPath(copy), true, info) && S_ISDIR(info.stx_mode);
}

bool DiskOperator::IsFile(const std::u16string& path) {
    if (path.empty() || HasWildcard(path)) {
        return false;
    }
    struct statx info {};
    // Links are followed and everything but a directory counts, so devices and pipes are files
    // here as well.
    return StatOf(ToSystemPath(path), true, info) && !S_ISDIR(info.stx_mode);
}

bool DiskOperator::MakeDirectory(const std::u16string& path, int* code, std::u16string* message) {
    if (HasWildcard(path)) {
        return false;
    }
    if (path.find_first_of(u":,;\"<>|") != std::u16string::npos) {
        Report(EINVAL, GetCommonMessage(139) + u"\n\t\\/:,;*?\"<>|", code, message);
        return false;
    }
    // Each level is made by its path from the start, so the current directory is never changed.
    const std::string full = ToSystemPath(path);
    // Stops at each "/" and at the end: "a/b" makes "a", then "a/b". Starting at 1 skips a leading
    // "/", and the check of the preceding character skips the empty levels of doubled or trailing
    // separators.
    for (size_t i = 1; i <= full.size(); ++i) {
        if (i < full.size() && full[i] != '/') {
            continue;
        }
        if (full[i - 1] == '/') {
            continue;
        }
        const std::string level = full.substr(0, i);
        struct statx info {};
        if (StatOf(level, true, info) && S_ISDIR(info.stx_mode)) {
            continue;
        }
        // Another process may create the level between the check and mkdir. EEXIST is therefore
        // accepted when a directory is there now.
        if (::mkdir(level.c_str(), 0777) != 0 &&
            !(errno == EEXIST && StatOf(level, true, info) && S_ISDIR(info.stx_mode))) {
            // EEXIST still set here means something other than a directory occupies the name, so
            // ENOTDIR is reported. errno is set to match because GetLastErrorMessage reads it.
            const int error = errno == EEXIST ? ENOTDIR : errno;
            errno = error;
            Report(error, GetLastErrorMessage(), code, message);
            return false;
        }
    }
    return true;
}

bool DiskOperator::DeleteDirectory(const std::u16string& path, int* code, std::u16string* message) {
    if (HasWildcard(path)) {
        return false;
    }
    // IsDirectory can return false without a failed system call, for an empty path or a file.
    // Clearing errno keeps an old error out of the report, and ENOTDIR stands in when it is still
    // 0.
    errno = 0;
    if (!IsDirectory(path)) {
        Report(errno != 0 ? errno : ENOTDIR, path + GetCommonMessage(140), code, message);
        return false;
    }
    std::u16string full = WithSeparator(path);
    // A relative path is put behind the current directory: "data" becomes "data\" and, in
    // "/home/a", "/home/a/data\". If getcwd fails, the path stays relative.
    if (!IsSeparator(full.front())) {
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd != nullptr) {
            full = WithSeparator(FromUtf8(cwd)) + full;
            std::free(cwd);
        }
    }
    return DeleteTree(full, code, message);
}

bool DiskOperator::DeleteTree(const std::u16string& path, int* code, std::u16string* message) {
    std::u16string self = path;
    // A trailing separator would make the system resolve a link instead of naming it, so the link
    // test and unlink below need the bare name. A lone separator is kept.
    while (self.size() > 1 && IsSeparator(self.back())) {
        self.pop_back();
    }
    const std::string selfSystem = ToSystemPath(self);
    // Returns false so that it can follow "||" after a system call; it must run before anything
    // else changes errno.
    auto fail = [&] {
        const int error = errno;
        Report(error, GetLastErrorMessage(), code, message);
        return false;
    };
    struct statx info {};
    if (StatOf(selfSystem, false, info) && S_ISLNK(info.stx_mode)) {
        return ::unlink(selfSystem.c_str()) == 0 || fail();
    }
    std::vector<ListedName> names;
    if (!ListNames(selfSystem, names)) {
        return fail();
    }
    const std::u16string prefix = WithSeparator(path);
    for (const ListedName& listed : names) {
        const std::u16string entry = prefix + listed.name;
        const std::string entrySystem = ToSystemPath(entry);
        if (!StatOf(entrySystem, false, info)) {
            return fail();
        }
        if (S_ISDIR(info.stx_mode)) {
            // Subdirectories are emptied and removed first, because rmdir takes only empty
            // directories. The nested call has already reported its failure, and the first failure
            // stops the whole deletion with earlier removals kept.
            if (!DeleteTree(WithSeparator(entry), code, message)) {
                return false;
            }
        } else if (::unlink(entrySystem.c_str()) != 0) {
            return fail();
        }
    }
    return ::rmdir(selfSystem.c_str()) == 0 || fail();
}

bool DiskOperator::CopyDirectory(const std::u16string& source, const std::u16string& destination, int* code,
                                 std::u16string* message) {
    if (HasWildcard(source) || HasWildcard(destination)) {
        return false;
    }
    errno = 0;
    if (!IsDirectory(source)) {
        Report(errno != 0 ? errno : ENOTDIR, source + GetCommonMessage(140), code, message);
        return false;
    }
    DiskDirectory listing;
    // The whole tree is listed before anything is copied, so a destination inside the source is
    // not picked up as part of it. `listing` is only a holder: its one child is the source
    // directory.
    GetTree(source, listing, u"*.*");
    return CopyTree(source, destination, listing, code, message);
}

bool DiskOperator::CopyTree(const std::u16string& sourceRoot, const std::u16string& destinationRoot,
                            const DiskDirectory& directory, int* code, std::u16string* message) {
    for (const auto& child : directory.children) {
        const std::u16string name = child->GetName();
        if (name.compare(0, sourceRoot.size(), sourceRoot) != 0) {
            Report(0, GetCommonMessage(141), code, message);
            return false;
        }
        // From "src" to "dst", the top child "src" gives an empty rest and so creates "dst"; below
        // it "src\a.txt" gives "\a.txt" and goes to "dst\a.txt".
        const std::u16string relative = name.substr(sourceRoot.size());
        if (child->kind == DiskItem::kFile) {
            if (!CopyOneFile(ToSystemPath(sourceRoot + relative), ToSystemPath(destinationRoot + relative))) {
                const int error = errno;
                Report(error, GetLastErrorMessage(), code, message);
                return false;
            }
        } else if (child->kind == DiskItem::kDirectory) {
            // The directory must exist before its children are copied, since CopyOneFile creates
            // no folders. MakeDirectory accepts an existing one, so the copy can merge into it.
            if (!MakeDirectory(destinationRoot + relative, code, message) ||
                !CopyTree(sourceRoot + relative, destinationRoot + relative,
                          static_cast<const DiskDirectory&>(*child), code, message)) {
                return false;
            }
        }
    }
    return true;
}

int DiskOperator::GetTree(const std::u16string& path, DiskDirectory& parent, const std::u16string& pattern) {
    struct statx info {};
    const std::string system = ToSystemPath(path);
    if (path.empty() || !StatOf(system, true, info)) {
        return -1;
    }
    // A path naming a file is added whatever `pattern` says.
    if (!S_ISDIR(info.stx_mode)) {
        auto file = std::make_unique<DiskFile>(path);
        SetDiskItemInfo(*file, info);
        parent.children.push_back(std::move(file));
        return 1;
    }
    auto owned = std::make_unique<DiskDirectory>(path);
    // The reference stays valid after the move below, because moving the unique_ptr passes on
    // ownership without moving the directory object.
    DiskDirectory& directory = *owned;
    SetDiskItemInfo(directory, info);
    parent.children.push_back(std::move(owned));
    FillTree(*this, directory, pattern);
    return 1;
}

int DiskOperator::GetLevel(const std::u16string& path, DiskDirectory& directory,
                           const std::u16string& pattern) {
    return ListLevel(path, ToSystemPath(path), directory, pattern, false);
}

int DiskOperator::GetLevelOfEveryName(const DiskItem& folder, DiskDirectory& directory,
                                      const std::u16string& pattern) {
    return ListLevel(folder.GetName(), folder.GetSystemPath(), directory, pattern, true);
}

std::u16string DiskOperator::GetLastErrorMessage() {
    const int error = errno;
    if (error == 0) {
        return {};
    }
    char buffer[256];
    // This form of strerror_r may return a fixed text and leave `buffer` unused, so only the
    // returned pointer is read. errno is restored afterwards for callers that still need it.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    errno = error;
    return FromUtf8(text);
}
