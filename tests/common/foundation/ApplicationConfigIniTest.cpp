// The .ini settings store: values, sorted saves, the lock file and its waits, failed saves.
#include "common/foundation/ApplicationConfigIni.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/exec_error.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Counts the waits of a store instead of sleeping through them.
struct CountingWait {
    // One entry in milliseconds for each wait the store asked for, in order.
    std::vector<int> waits;
    ConfigLockWait Get() {
        // The function points back at this object, so a CountingWait must be declared before the
        // store that uses it and stay in place until that store is gone.
        return [this](int ms) { waits.push_back(ms); };
    }
};

// What a store asks for when the lock file stays in its way: 21 waits of 1000 ms, after which it
// opens all the same.
const std::vector<int> kTwentyOneSeconds(21, 1000);

// The base path has no extension. The store adds .ini for the settings, .lock while it is open and
// .tmp for a save in progress.
std::u16string Base(const TempDir& dir, const char* name) {
    return FromUtf8(dir / name);
}

} // namespace

TEST(ApplicationConfigIni, EveryValueTypeSurvivesASaveAndAReopen) {
    TempDir dir;
    const std::u16string base = Base(dir, "Quellan_u");
    CountingWait wait;
    {
        // The inner block matters: a writable store saves in its destructor, so the file can be
        // checked only after the closing brace.
        ApplicationConfigIni config(base, true, wait.Get());
        config.SetSection(u"Settings");
        config.SetInt(u"negative", -5);
        config.SetInt(u"min", INT_MIN);
        config.SetInt(u"max", INT_MAX);
        config.SetBool(u"on", true);
        config.SetBool(u"off", false);
        config.SetString(u"player", u"[abc]");
        // A semicolon would start a comment when read back, so the save puts this value in quotes.
        // The brackets in the player value need none, since a header is recognised only at the
        // start of a line.
        config.SetString(u"server", u"host;8080");
        config.SetString(u"japanese", u"ぱるむ 漢字");
        config.SetString(u"empty", u"");
        config.SetSection(u"DirectPlay");
        config.SetString(u"GameName", u"room");
        // Later keys go to the section with the empty name, which is saved as "[]" and sorts
        // before all others.
        config.ClearSection();
        config.SetInt(u"nameless", 3);
        EXPECT_EQ(config.GetType(), u"ini");
        EXPECT_TRUE(fs::exists(dir / "Quellan_u.lock"));
        EXPECT_FALSE(fs::exists(dir / "Quellan_u.ini"))
            << "nothing reaches the disk before the store is deleted";
    }
    EXPECT_FALSE(fs::exists(dir / "Quellan_u.lock"));
    EXPECT_FALSE(fs::exists(dir / "Quellan_u.tmp"));
    // Sections and the keys inside them come out in sorted order whatever the order of the calls,
    // and booleans are stored as 0 and 1.
    EXPECT_EQ(TempDir::ReadFile(dir / "Quellan_u.ini"),
              Utf16Le(u"[]\r\nnameless=3\r\n[DirectPlay]\r\nGameName=room\r\n"
                      u"[Settings]\r\nempty=\r\njapanese=ぱるむ 漢字\r\nmax=2147483647\r\nmin=-2147483648\r\n"
                      u"negative=-5\r\noff=0\r\non=1\r\nplayer=[abc]\r\nserver=\"host;8080\"\r\n"));

    // The defaults passed below differ from the stored values, so a key that was lost cannot pass
    // unnoticed.
    ApplicationConfigIni config(base, false, wait.Get());
    config.SetSection(u"Settings");
    EXPECT_EQ(config.GetInt(u"negative", 0), -5);
    EXPECT_EQ(config.GetInt(u"min", 0), INT_MIN);
    EXPECT_EQ(config.GetInt(u"max", 0), INT_MAX);
    EXPECT_TRUE(config.GetBool(u"on", false));
    EXPECT_FALSE(config.GetBool(u"off", true));
    EXPECT_EQ(config.GetString(u"player", u""), u"[abc]");
    EXPECT_EQ(config.GetString(u"server", u""), u"host;8080");
    EXPECT_EQ(config.GetString(u"japanese", u""), u"ぱるむ 漢字");
    // A key stored with no text is still present: the result is the empty string and not the
    // default.
    EXPECT_EQ(config.GetString(u"empty", u"default"), u"");
    config.SetSection(u"DirectPlay");
    EXPECT_EQ(config.GetString(u"GameName", u""), u"room");
    // The empty section cannot be read back: "[]" is not a section header.
    config.ClearSection();
    EXPECT_EQ(config.GetInt(u"nameless", 9), 9);
    // Neither opening had to wait, because the first store removed its lock when it closed.
    EXPECT_TRUE(wait.waits.empty());
}

TEST(ApplicationConfigIni, StoredTextsReadAsNumbersAndBooleans) {
    TempDir dir;
    TempDir::WriteFile(dir / "t.ini", Utf16Le(u"[S]\r\ndigits=12abc\r\nletters=abc\r\nempty=\r\nblank=  7\r\n"
                                              u"plus=+4\r\ntrue=true\r\none=1\r\ntwo=2\r\n"));
    ApplicationConfigIni config(Base(dir, "t"), false);
    config.SetSection(u"S");
    // The default counts only for a missing key. Text that is present is read as far as it is a
    // number, so "12abc" gives 12 and "abc" gives 0 instead of 99. For booleans just the row with
    // 1 is true; 2, 12abc and even "true" are false.
    struct {
        const char16_t* key;
        int number;
        bool flag;
    } const cases[] = {
        {u"digits", 12, false}, {u"letters", 0, false}, {u"empty", 0, false}, {u"blank", 7, false},
        {u"plus", 4, false},    {u"true", 0, false},    {u"one", 1, true},    {u"two", 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.GetInt(c.key, 99), c.number) << ToUtf8(c.key);
        EXPECT_EQ(config.GetBool(c.key, true), c.flag) << ToUtf8(c.key);
    }
    EXPECT_EQ(config.GetInt(u"missing", -7), -7);
    EXPECT_TRUE(config.GetBool(u"missing", true));
    EXPECT_FALSE(config.GetBool(u"missing", false));
    EXPECT_EQ(config.GetString(u"missing", u"d"), u"d");
    config.SetSection(u"s");
    EXPECT_EQ(config.GetInt(u"one", 5), 5) << "sections are case-sensitive";
}

TEST(ApplicationConfigIni, AReadOnlyStoreNeverWritesAndAnUnchangedWritableOneRewritesSorted) {
    TempDir dir;
    const std::string original = Utf16Le(u"; hand-written\r\n[b]\r\nz = 1\r\n[A]\r\ny=2\r\n");
    TempDir::WriteFile(dir / "s.ini", original);
    {
        ApplicationConfigIni config(Base(dir, "s"), false);
        config.SetSection(u"b");
        // The change is accepted in memory and dropped at the closing brace, since this store was
        // opened for reading.
        config.SetInt(u"z", 5);
    }
    EXPECT_EQ(TempDir::ReadFile(dir / "s.ini"), original);
    { ApplicationConfigIni config(Base(dir, "s"), true); }
    // Opening for writing and closing is enough to rewrite the file: the comment line is gone, the
    // spaces around the equals sign too, and section A now stands before b.
    EXPECT_EQ(TempDir::ReadFile(dir / "s.ini"), Utf16Le(u"[A]\r\ny=2\r\n[b]\r\nz=1\r\n"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << "only s.ini is left";
}

// A file written by hand in a text editor (UTF-8, LF) is read, and the next save writes it in the
// programs' own form with every section and key it held, those of no program included.
TEST(ApplicationConfigIni, AHandWrittenUtf8FileIsReadAndSavedWithEveryLine) {
    TempDir dir;
    TempDir::WriteFile(dir / "Quellan_u.ini", "[Settings]\n"
                                              "PlayerName=たろう\n"
                                              "WordLocationURL=http://example.org/word_location.pl\n"
                                              "[Mine]\n"
                                              "note=mine\n");
    {
        // Opened for reading, so the file is still UTF-8 when the writable store below opens it.
        ApplicationConfigIni config(Base(dir, "Quellan_u"), false);
        config.SetSection(u"Settings");
        EXPECT_EQ(config.GetString(u"PlayerName", u"Player"), u"たろう");
    }
    {
        ApplicationConfigIni config(Base(dir, "Quellan_u"), true);
        config.SetSection(u"Settings");
        config.SetInt(u"WinPoint", 3000);
    }
    // The new key is sorted in among the old ones: WinPoint lands between PlayerName and
    // WordLocationURL, as "Wi" sorts before "Wo".
    EXPECT_EQ(TempDir::ReadFile(dir / "Quellan_u.ini"),
              Utf16Le(u"[Mine]\r\nnote=mine\r\n"
                      u"[Settings]\r\nPlayerName=たろう\r\nWinPoint=3000\r\n"
                      u"WordLocationURL=http://example.org/word_location.pl\r\n"));
}

TEST(ApplicationConfigIni, AMalformedHeaderFailsTheOpeningAndGivesTheLockBack) {
    TempDir dir;
    TempDir::WriteFile(dir / "bad.ini", Utf16Le(u"[S]\r\nk=v\r\n[oops\r\n"));
    try {
        // The constructor throws, so the destructor never runs. The lock already taken must be
        // given back on the constructor's own way out, or the next opening would wait 21 seconds.
        ApplicationConfigIni config(Base(dir, "bad"), true);
        ADD_FAILURE() << "opened";
    } catch (const exec_error& e) {
        // The message ends with the offending line in brackets, so "[oops" becomes "[[oops]".
        EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(104) + u"[[oops]");
    }
    EXPECT_FALSE(fs::exists(dir / "bad.lock"));
    // The store was writable, yet a file it could not read is not overwritten.
    EXPECT_EQ(TempDir::ReadFile(dir / "bad.ini"), Utf16Le(u"[S]\r\nk=v\r\n[oops\r\n"));
}

TEST(ApplicationConfigIni, AFailedSaveKeepsTheOldSettings) {
    TempDir dir;
    const std::string old = Utf16Le(u"[Settings]\r\nPlayerName=keep me\r\n");
    struct Case {
        const char* what;
        bool diskFull;
    } const cases[] = {{"the temporary name is taken", false}, {"the disk is full", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::WriteFile(dir / "s.ini", old);
        // The first case leaves a folder under this name, which would also block the save of the
        // second.
        fs::remove_all(dir / "s.tmp");
        if (!c.diskFull) {
            // A folder cannot be opened as a file, so the save fails before it writes a byte.
            fs::create_directory(dir / "s.tmp");
        }
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Passing the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
        // it makes the write fail with an error, much as a full disk does.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        {
            ApplicationConfigIni config(Base(dir, "s"), true);
            config.SetSection(u"Settings");
            // 4000 characters are 8000 bytes in UTF-16, far above the limit of 512 set below.
            config.SetString(u"PlayerName", std::u16string(4000, u'x'));
            if (c.diskFull) {
                rlimit small = saved;
                // Only the soft limit is lowered, so the process may raise it again afterwards. It
                // is set after the store has opened, so just the save at the closing brace runs
                // into it.
                small.rlim_cur = 512;
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        // The save goes to the temporary file first, so a failure there leaves the settings
        // untouched. No exception leaves the destructor either.
        EXPECT_EQ(TempDir::ReadFile(dir / "s.ini"), old);
        EXPECT_FALSE(fs::exists(dir / "s.lock"));
        // A partly written temporary file is removed, while the folder that was there before
        // stays.
        EXPECT_EQ(fs::exists(dir / "s.tmp"), !c.diskFull);
    }
}

TEST(ApplicationConfigIni, AStaleLockDelaysTheOpeningByTwentyOneTriesAndIsCleanedUp) {
    TempDir dir;
    TempDir::WriteFile(dir / "s.ini", Utf16Le(u"[S]\r\nk=v\r\n"));
    TempDir::WriteFile(dir / "s.lock", ""); // left by a program that crashed
    CountingWait wait;
    {
        ApplicationConfigIni config(Base(dir, "s"), true, wait.Get());
        // After the last wait the store opens without having made the lock itself, and it can
        // still read and save.
        EXPECT_EQ(wait.waits, kTwentyOneSeconds);
        config.SetSection(u"S");
        EXPECT_EQ(config.GetString(u"k", u""), u"v");
        config.SetString(u"k", u"w");
    }
    EXPECT_EQ(TempDir::ReadFile(dir / "s.ini"), Utf16Le(u"[S]\r\nk=w\r\n"));
    EXPECT_FALSE(fs::exists(dir / "s.lock")) << "nobody held it, so the store that waited removed it";

    CountingWait next;
    { ApplicationConfigIni config(Base(dir, "s"), false, next.Get()); }
    // The cleanup above is what spares this opening the 21 seconds.
    EXPECT_TRUE(next.waits.empty());
}

TEST(ApplicationConfigIni, ALiveLockIsLeftToTheStoreThatMadeIt) {
    TempDir dir;
    CountingWait first, second, third;
    // Held by pointer so that the test can close this store in the middle, while the checks go on.
    auto holder = std::make_unique<ApplicationConfigIni>(Base(dir, "s"), false, first.Get());
    EXPECT_TRUE(first.waits.empty());
    {
        ApplicationConfigIni late(Base(dir, "s"), false, second.Get());
        // The late store works without the lock instead of failing.
        EXPECT_EQ(second.waits, kTwentyOneSeconds);
    }
    EXPECT_TRUE(fs::exists(dir / "s.lock")) << "the store that waited must not remove another's lock";
    holder.reset();
    // Only closing the store that made the lock removes it, and the next opening is free at once.
    EXPECT_FALSE(fs::exists(dir / "s.lock"));
    { ApplicationConfigIni again(Base(dir, "s"), false, third.Get()); }
    EXPECT_TRUE(third.waits.empty());
}

TEST(ApplicationConfigIni, ALockOfAnotherProcessIsKeptWhileItRunsAndCleanedUpAfterItCrashed) {
    TempDir dir;
    const std::u16string base = Base(dir, "s");
    // The child writes to ready when its store is open and leaves when something arrives on go, so
    // the order of steps does not depend on timing.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never deleted: the destructor would remove the lock, and the test needs it left behind.
        auto* config = new ApplicationConfigIni(base, false);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        (void)config;
        ::_exit(0); // ends without closing its store, as a crash would
    }
    char c = 0;
    // Blocks until the child has the lock; otherwise the parent could open first and find nothing
    // to wait for.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    CountingWait whileRunning;
    { ApplicationConfigIni config(base, false, whileRunning.Get()); }
    EXPECT_EQ(whileRunning.waits, kTwentyOneSeconds);
    EXPECT_TRUE(fs::exists(dir / "s.lock"));

    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    // The child must have ended before the next opening, or its lock would still count as held.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) {
        ::close(fd);
    }
    // The lock file outlives the process that made it, so its presence alone does not say that
    // somebody holds it.
    EXPECT_TRUE(fs::exists(dir / "s.lock"));

    CountingWait afterCrash;
    { ApplicationConfigIni config(base, false, afterCrash.Get()); }
    // The full wait is spent even though the holder is dead. The difference shows only on closing,
    // when the abandoned file is removed.
    EXPECT_EQ(afterCrash.waits, kTwentyOneSeconds);
    EXPECT_FALSE(fs::exists(dir / "s.lock"));
}

TEST(ApplicationConfigIni, ALockThatCannotBeMadeIsNotWaitedFor) {
    TempDir dir;
    CountingWait wait;
    // Another try helps only when somebody else's lock is in the way, and here the folder itself
    // is missing. The store opens empty, and its save at the end of the test has nowhere to go and
    // must not throw.
    ApplicationConfigIni config(Base(dir, "missing-folder/s"), true, wait.Get());
    EXPECT_TRUE(wait.waits.empty());
    config.SetSection(u"S");
    EXPECT_EQ(config.GetInt(u"k", 4), 4);
}
