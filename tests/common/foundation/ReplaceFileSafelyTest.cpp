// Rewriting a file through a temporary file: the old file survives every failure.
#include "common/foundation/ReplaceFileSafely.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Files may grow to `limit` bytes only while this lives (a full disk, as far as writes can tell).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignoring it first
        // makes the write fail with an error instead.
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The handler comes back only after the limit has been lifted, so no write in between can
        // meet the default action.
        std::signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    void (*old_)(int);
};

} // namespace

TEST(ReplaceFileSafely, ReplacesTheFileAndKeepsItsPermissions) {
    TempDir dir;
    const std::string path = dir / "score.qk";
    TempDir::WriteFile(path, "old");
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(ReplaceFileSafely(FromUtf8(path), FromUtf8(path + ".tmp"), "new contents"));
    EXPECT_EQ(TempDir::ReadFile(path), "new contents");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 0777 masks off the file type bits, leaving the permissions. The replacement is a new file,
    // so its mode has to be carried over from the old one.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A new file, from a stream, through a path with "\" separators.
    const std::string fresh = dir / "history.qk";
    ASSERT_TRUE(ReplaceFileSafely(FromUtf8(dir.Path().string()) + u"\\history.qk",
                                  FromUtf8(dir.Path().string()) + u"\\history.qk.tmp", [](std::ostream& out) {
                                      out << "line 1\r\n"
                                          << "line 2\r\n";
                                  }));
    EXPECT_EQ(TempDir::ReadFile(fresh), "line 1\r\nline 2\r\n");
}

TEST(ReplaceFileSafely, AnOldTemporaryFileIsReplacedNotWrittenThrough) {
    TempDir dir;
    const std::string path = dir / "a.ini";
    const std::string other = dir / "elsewhere";
    TempDir::WriteFile(other, "must stay");
    // Opening the temporary name for writing without removing it first would follow this link and
    // overwrite "elsewhere".
    fs::create_symlink(other, path + ".tmp");
    ASSERT_TRUE(ReplaceFileSafely(FromUtf8(path), FromUtf8(path + ".tmp"), "new"));
    EXPECT_EQ(TempDir::ReadFile(path), "new");
    EXPECT_EQ(TempDir::ReadFile(other), "must stay");
    // symlink_status does not follow links; a plain status check would also accept a link that had
    // been renamed into place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

TEST(ReplaceFileSafely, AFailedSaveKeepsTheOldFile) {
    const std::string big(64 * 1024, 'x');
    struct Case {
        const char* what;
        std::function<void(TempDir&)> arrange;
        std::string bytes;
        // True only where the test itself put a folder at the temporary name, which the failed
        // save must leave alone.
        bool leavesTemp;
    } const cases[] = {
        {"the disk is full", [](TempDir&) {}, big, false},
        {"the temporary name is taken by a folder", [](TempDir& d) { fs::create_directory(d / "s.ini.tmp"); },
         "new", true},
        {"the file's name is taken by a folder",
         [](TempDir& d) {
             fs::remove(d / "s.ini");
             fs::create_directory(d / "s.ini");
             TempDir::WriteFile(d / "s.ini/inside", "old");
         },
         "new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "s.ini";
        TempDir::WriteFile(path, "old");
        c.arrange(dir);
        bool saved;
        {
            std::unique_ptr<FileSizeLimit> limit;
            // The size picks out the full-disk case: its 65,536 bytes exceed the 1024-byte limit,
            // while the other cases write 3 bytes and run without one.
            if (c.bytes.size() == big.size()) {
                limit = std::make_unique<FileSizeLimit>(1024);
            }
            // The result leaves this block so that the limit is lifted before the checks read
            // files and report failures.
            saved = ReplaceFileSafely(FromUtf8(path), FromUtf8(path + ".tmp"), c.bytes);
        }
        EXPECT_FALSE(saved);
        // In the last case the name belongs to a folder, so the old contents are looked for in the
        // file inside it.
        if (fs::is_directory(path)) {
            EXPECT_EQ(TempDir::ReadFile(path + "/inside"), "old");
        } else {
            EXPECT_EQ(TempDir::ReadFile(path), "old");
        }
        EXPECT_EQ(fs::exists(path + ".tmp"), c.leavesTemp);
    }
}

// The two failures reach the caller differently: a stream left in a bad state gives false, while
// an exception from the writer passes through unchanged. Either way the old file stays and no
// temporary file remains.
TEST(ReplaceFileSafely, AFailedStreamOrWriterTouchesNothing) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    TempDir::WriteFile(path, "old");
    EXPECT_FALSE(ReplaceFileSafely(FromUtf8(path), FromUtf8(path + ".tmp"),
                                   [](std::ostream& out) { out.setstate(std::ios::badbit); }));
    EXPECT_THROW(ReplaceFileSafely(FromUtf8(path), FromUtf8(path + ".tmp"),
                                   [](std::ostream&) { throw std::runtime_error("coder failed"); }),
                 std::runtime_error);
    EXPECT_EQ(TempDir::ReadFile(path), "old");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}
